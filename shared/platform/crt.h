// Text output onto the console image inside a current output window, with a current
// text attribute: what the screen kit, the lister and the converter write with.
// Positions are 1-based and relative to the current window.
#pragma once
#include <cstdint>
#include <string_view>

#include "shared/platform/pc_colors.h"

namespace Crt {
// Output window in absolute screen coordinates.
void SetWindow(int x1, int y1, int x2, int y2);
void FullScreen();
int WinX1();
int WinY1();
int WinX2();
int WinY2();

// Text colour above 15 blinks (colour & 15 with the blink bit); background uses c & 7.
void TextColor(int c);
void TextBackground(int c);
void LowVideo();  // clears the bright bit of the text colour
uint8_t TextAttr();
void SetTextAttr(uint8_t attr);

void GotoXY(int x, int y);  // relative to the window; ignored when outside it
int WhereX();
int WhereY();

// Writes at the cursor in the text attribute, wrapping at the window's right edge and
// scrolling the window at its bottom. Every byte is drawn as its glyph, control bytes
// included: text read from a file never moves the cursor or rings.
void Write(std::string_view text);
void WriteChar(uint8_t ch);
// The cursor to the start of the next line of the window, scrolling it at its bottom.
void NewLine();
void WriteAt(int x, int y, std::string_view text);
void ClrScr();  // the window filled with spaces in the text attribute, cursor to 1,1
void ClrEol();  // from the cursor to the window's right edge

// The video BIOS teletype output: writes the character at the hardware cursor keeping
// the cell's attribute and advances the cursor across the whole screen (no window).
void Teletype(uint8_t ch);
// The attribute of the cell under the hardware cursor.
uint8_t AttrUnderCursor();

// Back to the start-up state: full screen, light grey on black.
void Reset();
}  // namespace Crt
