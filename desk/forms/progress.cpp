#include "desk/forms/progress.h"

#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kProgressWindow = 10;
}  // namespace

void OpenProgress(std::string_view title) {
  DefineWindow(kProgressWindow, 20, 8, 60, 16, 2, 1, 14);
  OpenWindow(kProgressWindow);
  SetColors(15, 1);
  Crt::WriteAt(static_cast<int>(20 - title.size() / 2), 1, title);
}

void ShowProgress(int line, std::string_view text) {
  SetColors(14, 1);
  Crt::GotoXY(3, line + 1);
  Crt::ClrEol();
  Crt::WriteAt(3, line + 1, text.substr(0, 35));
  Con().Present();
}

void CloseProgress() {
  CloseWindow();
}
