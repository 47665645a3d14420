#include "shared/platform/crt.h"

#include <cstring>

#include "shared/platform/console.h"

namespace Crt {
namespace {
int x1 = 1, y1 = 1, x2 = Console::kCols, y2 = Console::kRows;
uint8_t attr = 0x07;

void ScrollUp() {
  Console& c = Con();
  for (int r = y1; r < y2; ++r)
    for (int col = x1; col <= x2; ++col)
      c.PutCell(col, r, c.CharAt(col, r + 1), c.AttrAt(col, r + 1));
  for (int col = x1; col <= x2; ++col) c.PutCell(col, y2, ' ', attr);
}
}  // namespace

void SetWindow(int ax1, int ay1, int ax2, int ay2) {
  if (ax1 < 1 || ay1 < 1 || ax2 > Console::kCols || ay2 > Console::kRows || ax1 > ax2 || ay1 > ay2)
    return;
  x1 = ax1;
  y1 = ay1;
  x2 = ax2;
  y2 = ay2;
  Con().SetCursorPos(x1, y1);
}
void FullScreen() {
  SetWindow(1, 1, Console::kCols, Console::kRows);
}
int WinX1() {
  return x1;
}
int WinY1() {
  return y1;
}
int WinX2() {
  return x2;
}
int WinY2() {
  return y2;
}

void TextColor(int c) {
  attr = static_cast<uint8_t>((attr & 0x70) | (c & 0x0F));
  if (c & 0xF0) attr |= 0x80;
}
void TextBackground(int c) {
  attr = static_cast<uint8_t>((attr & 0x8F) | ((c & 7) << 4));
}
void LowVideo() {
  attr &= static_cast<uint8_t>(~0x08);
}
uint8_t TextAttr() {
  return attr;
}
void SetTextAttr(uint8_t a) {
  attr = a;
}

void GotoXY(int x, int y) {
  int ax = x1 + x - 1, ay = y1 + y - 1;
  if (x < 1 || y < 1 || ax > x2 || ay > y2) return;
  Con().SetCursorPos(ax, ay);
}
int WhereX() {
  return Con().CursorCol() - x1 + 1;
}
int WhereY() {
  return Con().CursorRow() - y1 + 1;
}

void WriteChar(uint8_t ch) {
  Console& c = Con();
  int col = c.CursorCol(), row = c.CursorRow();
  // A cursor left outside the window (the window changed) starts at its corner.
  if (col < x1 || col > x2 || row < y1 || row > y2) {
    col = x1;
    row = y1;
  }
  // Every byte is its glyph: a stored text's BS, BEL, CR or LF is drawn, never obeyed (the
  // bell is Console::Bell's, a new line NewLine's).
  c.PutCell(col, row, ch, attr);
  if (++col > x2) {
    col = x1;
    if (row < y2)
      ++row;
    else
      ScrollUp();
  }
  c.SetCursorPos(col, row);
}

void NewLine() {
  Console& c = Con();
  int row = c.CursorRow();
  if (row < y1 || row > y2) row = y1;
  if (row < y2)
    ++row;
  else
    ScrollUp();
  c.SetCursorPos(x1, row);
}

void Write(std::string_view text) {
  for (char ch : text) WriteChar(static_cast<uint8_t>(ch));
}
void WriteAt(int x, int y, std::string_view text) {
  GotoXY(x, y);
  Write(text);
}

void ClrScr() {
  Console& c = Con();
  for (int r = y1; r <= y2; ++r)
    for (int col = x1; col <= x2; ++col) c.PutCell(col, r, ' ', attr);
  c.SetCursorPos(x1, y1);
}

void ClrEol() {
  Console& c = Con();
  int row = c.CursorRow();
  for (int col = c.CursorCol(); col <= x2; ++col) c.PutCell(col, row, ' ', attr);
}

void Teletype(uint8_t ch) {
  Console& c = Con();
  int col = c.CursorCol(), row = c.CursorRow();
  c.PutCell(col, row, ch, c.AttrAt(col, row));
  // The bottom-right cell is the end of the screen: the cursor stays there rather than
  // scrolling everything drawn so far.
  if (++col > Console::kCols) {
    if (row < Console::kRows) {
      col = 1;
      ++row;
    } else {
      col = Console::kCols;
    }
  }
  c.SetCursorPos(col, row);
}

uint8_t AttrUnderCursor() {
  return Con().AttrAt(Con().CursorCol(), Con().CursorRow());
}

void Reset() {
  x1 = 1;
  y1 = 1;
  x2 = Console::kCols;
  y2 = Console::kRows;
  attr = 0x07;
}
}  // namespace Crt
