/*
 * Shows the progress of long work in a framed window, one line at a time.
 */
#include "desk/forms/progress.h"

#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

void OpenProgress(std::string_view title) {
  DefineWindow(WindowSlot::kProgress, 20, 8, 60, 16, kDoubleFrame, Color::kBlue, Color::kYellow);
  OpenWindow(WindowSlot::kProgress);
  SetColors(Color::kWhite, Color::kBlue);
  // Centred about column 20: a title of 10 characters starts at 15.
  Crt::WriteAt(static_cast<int>(20 - title.size() / 2), 1, title);
}

void ShowProgress(int line, std::string_view text) {
  SetColors(Color::kYellow, Color::kBlue);
  Crt::GotoXY(3, line + 1);
  Crt::ClrEol();
  Crt::WriteAt(3, line + 1, text.substr(0, 35));
  Con().Present();
}

void CloseProgress() {
  CloseWindow();
}
