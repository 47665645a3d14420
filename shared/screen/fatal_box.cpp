#include "shared/screen/fatal_box.h"

#include <cstdint>
#include <string>

#include "shared/platform/console.h"
#include "shared/platform/crt.h"

namespace {
void DrawBox(std::string_view codeLine, std::string_view info, std::string_view fileName) {
  Console& con = Con();
  constexpr int kLeft = 80 / 2 - 70 / 2, kTop = 25 / 2 - 5 / 2 + 8;
  constexpr int kRight = kLeft + 70, kBottom = kTop + 5;
  Crt::SetWindow(kLeft, kTop, kRight, kBottom);
  Crt::TextColor(Color::kWhite);
  Crt::TextBackground(Color::kBlack);
  Crt::ClrScr();
  // Cells are put directly so that the bottom-right corner does not scroll the window.
  uint8_t a = Crt::TextAttr();
  for (int c = kLeft + 1; c < kRight; ++c) {
    con.PutCell(c, kTop, 205, a);
    con.PutCell(c, kBottom, 205, a);
  }
  for (int r = kTop + 1; r < kBottom; ++r) {
    con.PutCell(kLeft, r, 186, a);
    con.PutCell(kRight, r, 186, a);
  }
  con.PutCell(kLeft, kTop, 201, a);
  con.PutCell(kRight, kTop, 187, a);
  con.PutCell(kLeft, kBottom, 200, a);
  con.PutCell(kRight, kBottom, 188, a);
  constexpr std::string_view kTitle = " Rozav Everir Error ";
  int titleCol = kLeft + (35 - (18 + 2) / 2) - 1;
  for (size_t i = 0; i < kTitle.size(); ++i)
    con.PutCell(titleCol + static_cast<int>(i), kTop, static_cast<uint8_t>(kTitle[i]), a);

  Crt::SetWindow(kLeft + 2, kTop + 1, kRight - 2, kBottom - 1);
  Crt::WriteAt(2, 2, codeLine);
  // Which file it is: what the user must know to act on it (DIVURIR.ERR has it too).
  if (!fileName.empty()) Crt::WriteAt(2, 3, "in " + std::string(fileName));
  Crt::WriteAt(33 - static_cast<int>(info.size()) / 2, 4, info);
}
}  // namespace

void ShowFatalBox(std::string_view codeLine, std::string_view info, std::string_view fileName) {
  if (!HaveConsole()) return;
  Con().Tone(220, 200);
  DrawBox(codeLine, info, fileName);
  if (Con().ReadKey() == 0) Con().ReadKey();  // an extended key brings its scan code too
  Crt::FullScreen();
  Crt::GotoXY(1, 24);
  Crt::LowVideo();
  Crt::ClrEol();
}
