/*
 * Turns the text of a help page into 2000 cells of a character and an attribute byte. A first pass
 * over the source takes in the settings and collects the body lines, so a setting holds for the
 * whole page wherever it stands. The image is then painted in the body colours, the bars go on top
 * unless the page is raw, and a second pass decodes the body lines into their rows, following the
 * colour tags. The first mistake ends the work with its reason.
 */
#include "help/page_source.h"

#include <cstdio>
#include <vector>

#include "shared/platform/cp437.h"

namespace {

constexpr int kCols = 80, kRows = 25;
constexpr const char* kColorNames[16] = {"black",    "blue",         "green",      "cyan",
                                         "red",      "magenta",      "brown",      "lightgrey",
                                         "darkgrey", "lightblue",    "lightgreen", "lightcyan",
                                         "lightred", "lightmagenta", "yellow",     "white"};

// Title bar and key line: black on cyan, the keys standing out in red.
constexpr uint8_t kBarAttr = 0x30, kBarKeyAttr = 0x34;

// The background takes the high four bits and the text colour the low four: lightgrey (7) on blue
// (1) gives 0x17.
uint8_t Attr(int fg, int bg) {
  return static_cast<uint8_t>(bg << 4 | fg);
}

int ColorByName(std::string_view name) {
  for (int i = 0; i < 16; ++i)
    if (name == kColorNames[i]) return i;
  return -1;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "FG" or "FG on BG"; bg stays as it is when not given.
bool ParseColors(std::string_view text, int& fg, int& bg) {
  text = Trim(text);
  size_t on = text.find(" on ");
  // Without " on " the position is npos and substr takes the whole text as the text colour. fg and
  // bg are set only once the names have passed, so a refused text changes neither.
  int f = ColorByName(Trim(text.substr(0, on)));
  if (f < 0) return false;
  if (on != std::string_view::npos) {
    int b = ColorByName(Trim(text.substr(on + 4)));
    if (b < 0 || b > 7) return false;  // backgrounds above 7 would blink
    bg = b;
  }
  fg = f;
  return true;
}

// Next code point of UTF-8 text, or -1 when the bytes are not UTF-8.
long NextCodePoint(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra > s.size()) return -1;
  // The mask drops the length bits of the first byte. E2 96 88 has extra = 2, so the mask 0x0F
  // leaves 2, and the two bytes after it make that 0x96 and then 0x2588.
  long cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = cp << 6 | (c & 0x3F);
  }
  return cp;
}

void PutText(HelpImage& image, int col, int row, std::string_view text, uint8_t attr) {
  for (char ch : text) {
    if (col > kCols) break;
    // Columns and rows count from 1: column 1 of row 1 is at byte 0, and column 80 of row 25 takes
    // bytes 3998 and 3999, the last of the image.
    size_t at = static_cast<size_t>(((row - 1) * kCols + col - 1) * 2);
    image[at] = static_cast<uint8_t>(ch);
    image[at + 1] = attr;
    ++col;
  }
}

void FillRow(HelpImage& image, int row, int fromCol, uint8_t attr) {
  for (int col = fromCol; col <= kCols; ++col) PutText(image, col, row, " ", attr);
}

void DrawBars(HelpImage& image, int page, const std::string& title) {
  FillRow(image, 1, 1, kBarAttr);
  PutText(image, 2, 1, "Wexlarbourne Help", kBarAttr);
  // A title of 10 characters starts at column 36. Column 20 is the least, since the name on the
  // left ends at column 18. The page number is drawn after the title and so wins where a long one
  // reaches it.
  int titleCol = 41 - static_cast<int>(title.size()) / 2;
  PutText(image, titleCol < 20 ? 20 : titleCol, 1, title, kBarAttr);
  char number[16];
  std::snprintf(number, sizeof number, "Page %d", page);
  PutText(image, kCols - static_cast<int>(std::string_view(number).size()), 1, number, kBarAttr);

  FillRow(image, kRows, 1, kBarAttr);
  int col = 3;
  for (auto [key, text] : {std::pair{"N", " Next page"},
                           {"P", " Previous page"},
                           {"Any other key", " back to where you were"}}) {
    PutText(image, col, kRows, key, kBarKeyAttr);
    col += static_cast<int>(std::string_view(key).size());
    PutText(image, col, kRows, text, kBarAttr);
    col += static_cast<int>(std::string_view(text).size()) + 5;
  }
}

}  // namespace

bool RenderHelpSource(std::string_view source, int page, HelpImage& image, std::string& error) {
  int fg = 7, bg = 1;
  bool raw = false;
  std::string title;
  // The views point into the caller's source. The line number goes along because settings take up
  // lines but no rows, so a row alone couldn't say where a mistake is.
  std::vector<std::pair<int, std::string_view>> body;  // source line number, text

  int lineNo = 0;
  while (!source.empty()) {
    size_t nl = source.find('\n');
    std::string_view line = source.substr(0, nl);
    source.remove_prefix(nl == std::string_view::npos ? source.size() : nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '@') {
      std::string_view rest = line.substr(1);
      if (rest.starts_with("title ")) {
        title = std::string(Trim(rest.substr(6)));
      } else if (rest.starts_with("colors ")) {
        int b = bg;
        if (!ParseColors(rest.substr(7), fg, b)) {
          error = "line " + std::to_string(lineNo) + ": unknown colours";
          return false;
        }
        bg = b;
      } else if (Trim(rest) == "raw") {
        raw = true;
      } else {
        error = "line " + std::to_string(lineNo) + ": unknown setting";
        return false;
      }
      continue;
    }
    body.emplace_back(lineNo, line);
  }
  // A source ends with a newline; it makes no row of its own.
  const int firstRow = raw ? 1 : 2, lastRow = raw ? kRows : kRows - 1;
  // Blank lines count as rows too: 23 fit between the bars, 25 when raw. A shorter body leaves the
  // rows below it blank in the body colours.
  if (static_cast<int>(body.size()) > lastRow - firstRow + 1) {
    error = "more rows than the page holds";
    return false;
  }

  const uint8_t bodyAttr = Attr(fg, bg);
  for (int row = 1; row <= kRows; ++row) FillRow(image, row, 1, bodyAttr);
  if (!raw) DrawBars(image, page, title);

  int row = firstRow;
  for (auto [no, line] : body) {
    auto fail = [&, no = no](const std::string& why) {
      error = "line " + std::to_string(no) + ": " + why;
      return false;
    };
    // Tag colours last to the end of their row at most; the next row starts again from the body
    // colours.
    int f = fg, b = bg, col = 1;
    size_t i = 0;
    while (i < line.size()) {
      if (line[i] == '{' && !(i + 1 < line.size() && line[i + 1] == '{')) {
        size_t close = line.find('}', i);
        if (close == std::string_view::npos) return fail("a colour tag is not closed");
        std::string_view tag = line.substr(i + 1, close - i - 1);
        // A tag with a single name keeps the background in force, not the body's: after {black on
        // cyan}, {yellow} gives yellow on cyan.
        if (Trim(tag).empty()) {
          f = fg;
          b = bg;
        } else if (!ParseColors(tag, f, b)) {
          return fail("unknown colours in {" + std::string(tag) + "}");
        }
        i = close + 1;
        continue;
      }
      if (line[i] == '{') ++i;  // "{{"
      long cp = NextCodePoint(line, i);
      if (cp == '\t') return fail("a tab; use spaces");
      if (cp >= 0 && cp < 0x20) return fail("a control character");
      int ch = cp < 0      ? -1
               : cp < 0x80 ? static_cast<int>(cp)
                           : UnicodeToCp437(static_cast<char32_t>(cp));
      if (ch < 0) return fail("a character outside the PC character set");
      if (col > kCols) return fail("longer than 80 columns");
      size_t at = static_cast<size_t>(((row - 1) * kCols + col - 1) * 2);
      image[at] = static_cast<uint8_t>(ch);
      image[at + 1] = Attr(f, b);
      ++col;
    }
    // After 80 characters col is 81 and nothing is filled; an empty line fills its whole row.
    FillRow(image, row, col, Attr(f, b));
    ++row;
  }
  return true;
}
