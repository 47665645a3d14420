// Rebuilding the code files, with the panel that shows the old and new sizes.
#include <string>

#include "desk/codes/codes.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
// Runs the rebuild of the code files and reports on it in a panel. RebuildCodeFileSet does the
// work and calls back at its stages; the callbacks draw the panel and fill in its numbers, and the
// result decides the closing message. The DocketJob lasts for the whole function.
constexpr int kBlinkingLightCyan = 27;

// Right-aligned in five columns (wider numbers take the room they need).
void Number(int row, int64_t value) {
  // 42 becomes three blanks and the digits. The size test also keeps the unsigned 5 - size from
  // wrapping for longer numbers.
  std::string s = std::to_string(value);
  if (s.size() < 5) s.insert(0, 5 - s.size(), ' ');
  SetLetterColor(Color::kYellow, false);
  Crt::WriteAt(25, row, s);
}

void DrawPanel(int count, int32_t oldRecords, int64_t oldBytes) {
  Crt::ClrScr();
  DefineWindow(WindowSlot::kCodeRebuild, 24, 2, 56, 20, kDoubleFrame, Color::kBlue, Color::kRed);
  OpenWindow(WindowSlot::kCodeRebuild);
  SetLetterColor(Color::kYellow, false);
  Crt::WriteAt(7, 2, "Rebuild Client Codes");
  SetColors(Color::kLightCyan, Color::kBlue);
  Crt::WriteAt(3, 5, "Total active codes:  ");
  Crt::WriteAt(3, 7, "Old data: ");
  Crt::WriteAt(5, 8, "Total codes:");
  Crt::WriteAt(5, 9, "Bytes of data:");
  Crt::WriteAt(3, 11, "Records read:        ");
  Crt::WriteAt(3, 13, "New data: ");
  Crt::WriteAt(5, 14, "Total codes:");
  Crt::WriteAt(5, 15, "Bytes of data:");
  Number(5, count);
  Number(8, oldRecords);
  Number(9, oldBytes);
}

// Both texts shown here are 29 characters long, so the second covers the first; a shorter one
// would leave a tail behind.
void PanelLine(std::string_view text) {
  SetColors(Color::kLightCyan, Color::kRed);
  Crt::WriteAt(2, 17, text);
}
}  // namespace

void RebuildCodeFiles() {
  DocketJob job("Rebuild Codes");
  Crt::TextColor(kBlinkingLightCyan);
  Crt::WriteAt(30, 12, "Setting up code files");
  bool panelOpen = false;
  CodeRebuildSteps steps;
  // The captured flag records that the panel window was opened, so that the end of the function
  // knows whether there is one to close.
  steps.started = [&panelOpen](int count, int32_t oldRecords, int64_t oldBytes) {
    DrawPanel(count, oldRecords, oldBytes);
    panelOpen = true;
  };
  steps.copying = [](int i) { Number(11, i); };
  steps.copied = [](int32_t newRecords, int64_t newBytes) {
    Number(14, newRecords);
    Number(15, newBytes);
  };
  steps.finishing = [] { PanelLine(" Working now.  Hang loose... "); };
  switch (RebuildCodeFileSet(steps)) {
    case CodeRebuildResult::Done:
      PanelLine("  Press any key to continue  ");
      // A first read of 0 may have a second code waiting, which is taken too so that it doesn't
      // answer a later prompt. KeyPressed keeps this from waiting for another key.
      if (Con().ReadKey() == 0 && Con().KeyPressed()) Con().ReadKey();
      break;
    case CodeRebuildResult::FilesMissing:
      MessageBox("All files not present.  I'm bailing out.");
      break;
    case CodeRebuildResult::Damaged:
      break;  // the user has been told
  }
  if (panelOpen) CloseWindow();
}
