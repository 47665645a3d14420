// Docket Clean-Up: the entries due before a cut-off date taken off the docket, each with
// its keys in all four orders, after the user has seen how many there are.
#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "desk/forms/docket_open.h"
#include "desk/forms/progress.h"
#include "desk/modules/modules.h"
#include "desk/modules/rebuild.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kCutOffWindow = 11;
constexpr uint8_t kCutOffHelp = 'I';
constexpr int kRemoveStep = 25;  // entries between two updates of the count

// The cut-off date, or false when the user leaves with Esc.
bool AskCutOff(DateText& cutOff) {
  DefineWindow(kCutOffWindow, 15, 6, 65, 12, 2, 1, 14);
  OpenWindow(kCutOffWindow);
  SetColors(15, 1);
  Crt::WriteAt(17, 1, "Docket Clean-Up");
  SetColors(7, 1);
  Crt::WriteAt(3, 3, "Take off the entries due before:");
  Crt::WriteAt(3, 5, "Esc goes back, F1 help");
  const uint8_t savedContext = HelpContext;
  HelpContext = kCutOffHelp;
  uint8_t key = 0;
  SetCursor(true);
  do {
    // The cut-off lies behind: a month and day still to come this year mean last year's,
    // never entries not yet due.
    EnterDate(cutOff, 37, 3, 11, 1, "CDT", key, {YearGuess::OnOrBefore, {}});
  } while (key != 27 && cutOff.empty());
  SetCursor(false);
  HelpContext = savedContext;
  CloseWindow();
  return key != 27;
}

// Live entries with a real due date before the cut-off, in file order. Entries whose date
// is no date at all are left for the scrub.
std::vector<int32_t> EntriesDueBefore(const DateText& cutOff) {
  std::vector<int32_t> found;
  const int32_t count = FileRecordCount(DocketFile);
  DocketEntry entry;
  for (int32_t r = 1; r < count; ++r) {
    if (RecordIsFree(DocketFile, r)) continue;
    GetEntry(r, entry);
    if (IsCalendarDate(entry.DueDate.view()) && DateBefore(entry.DueDate.view(), cutOff.view()))
      found.push_back(r);
  }
  return found;
}

std::string Entries(size_t n) {
  return std::to_string(n) + (n == 1 ? " entry" : " entries");
}
}  // namespace

void DocketCleanUpModule() {
  DateText cutOff;
  if (!AskCutOff(cutOff)) return;
  OpenDocketFilesStep();
  const std::vector<int32_t> due = EntriesDueBefore(cutOff);
  const std::string when(LongDateText(cutOff.view()).view());
  if (due.empty()) {
    CloseDocket();
    MessageBox("Nothing on the docket is due before " + when + ".");
    return;
  }
  uint8_t key = 0;
  PromptBar(Entries(due.size()) + " due before " + when + ". Take them off? (Y/N)",
            CharSet::Of("YN\x1b"), key);
  if (key != 'Y') {
    CloseDocket();
    return;
  }
  OpenProgress("Cleaning up the docket");
  DocketEntry entry;
  size_t removed = 0;
  for (int32_t r : due) {
    GetEntry(r, entry);
    DeleteEntry(entry, r);
    ++removed;
    if (removed % kRemoveStep == 0 || removed == due.size())
      ShowProgress(2, "Removed " + std::to_string(removed) + " of " + std::to_string(due.size()));
  }
  CloseProgress();
  FlushDocketFiles();
  CloseDocket();
  MessageBox(Entries(removed) + " taken off the docket.");
}
