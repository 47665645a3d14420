/*
 * Draws the framed program banner at the top centre of the screen.
 */
#include "desk/forms/banner.h"

#include <cstdint>
#include <string_view>

#include "shared/platform/crt.h"
#include "shared/screen/colors.h"

namespace {
void PutAt(int col, int row, uint8_t ch) {
  Crt::GotoXY(col, row);
  Crt::WriteChar(ch);
}
}  // namespace

void ShowBanner() {
  SetColors(Color::kRed, Color::kCyan);
  // The window limits the clearing to the banner's area; the full screen must be back before the
  // frame is drawn in screen columns.
  Crt::SetWindow(25, 1, 55, 7);
  Crt::ClrScr();
  Crt::FullScreen();
  PutAt(25, 1, 218);
  for (int i = 0; i < 29; ++i) Crt::WriteChar(196);
  Crt::WriteChar(191);
  for (int row = 2; row <= 6; ++row) {
    PutAt(25, row, 179);
    PutAt(55, row, 179);
  }
  PutAt(25, 7, 192);
  for (int i = 0; i < 29; ++i) Crt::WriteChar(196);
  Crt::WriteChar(217);
  Crt::WriteAt(34, 2, "Wexlarbourne");
  constexpr std::string_view kTagline = "The Deadline Keeper";
  // Column 40 is the middle of 25 to 55: 19 characters start at 40 - 9 = 31.
  Crt::WriteAt(40 - static_cast<int>(kTagline.size()) / 2, 4, kTagline);
  Crt::WriteAt(35, 6, "Release 2.2");
}
