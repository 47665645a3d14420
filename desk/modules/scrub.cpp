// Scrub data files: every live entry checked for what the entry form could never have
// stored; each one found is shown on the form to be fixed or deleted, and the indexes are
// made anew at the end, since a damaged entry's keys cannot be trusted either.
#include "desk/modules/scrub.h"

#include <array>

#include "desk/entry/entry_form.h"
#include "desk/forms/docket_open.h"
#include "desk/modules/modules.h"
#include "desk/modules/rebuild.h"
#include "shared/calendar/date_text.h"
#include "shared/docket/docket_archive.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/crt.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
bool Digit(char c) {
  return c >= '0' && c <= '9';
}

void ShowFault(const std::string& fault, int32_t recordNumber) {
  SetColors(Color::kYellow, Color::kBlack);
  Crt::GotoXY(1, 6);
  Crt::ClrEol();
  Crt::WriteAt(13, 6, "Entry " + std::to_string(recordNumber) + ": " + fault);
}

// The form until the entry passes both the form's own check and the scrub's. False (the
// entry as it was) when the user leaves the form with Esc.
bool FixOnForm(DocketEntry& stored, int32_t recordNumber) {
  DocketEntry entry = stored;
  // F1 in a field: the page on changing an entry that is on the docket.
  const uint8_t savedContext = HelpContext;
  HelpContext = HelpTopic::kEditingEntry;
  bool fixed = false;
  for (;;) {
    uint8_t key = 0;
    EditEntry(entry, key);
    if (key == FieldKey::Esc) break;
    bool ok = false;
    CheckEntry(entry, ok);
    if (!ok) continue;
    std::string fault = EntryFault(entry, true);
    if (fault.empty()) {
      stored = entry;
      fixed = true;
      break;
    }
    MessageBox(fault);
    ShowFault(fault, recordNumber);
  }
  HelpContext = savedContext;
  return fixed;
}
}  // namespace

bool IsStoredTime(std::string_view t) {
  if (t.empty()) return true;
  if (t.size() != 6 || (t[0] != 'A' && t[0] != 'P') || t[3] != ':') return false;
  if (!(t[1] == ' ' || Digit(t[1])) || !Digit(t[2]) || !Digit(t[4]) || !Digit(t[5])) return false;
  const int hour = (t[1] == ' ' ? 0 : t[1] - '0') * 10 + (t[2] - '0');
  const int minutes = (t[4] - '0') * 10 + (t[5] - '0');
  return hour <= 12 && minutes <= 59;
}

std::string EntryFault(const DocketEntry& e, bool lengthsOk) {
  if (!lengthsOk) return "a field is longer than its room on the form.";
  if (e.Client.empty()) return "there's no client.";
  if (e.DueDate.empty()) return "there's no due date.";
  if (!IsCalendarDate(e.DueDate.view())) return "the due date isn't a date.";
  if (!IsStoredTime(e.DueTime.view())) return "the time isn't a time.";
  return {};
}

void ScrubDataFilesModule() {
  uint8_t key = 0;
  PromptBar("Check every entry, then rebuild the indexes? (Y/N)",
            CharSet::Of("YN").Add(KeyCode::Esc), key);
  if (key != 'Y') return;
  DocketJob job("Scrub");
  if (DocketFile.open) CloseDocket();
  if (!OpenDocketDataOnly()) return;

  int fixed = 0, deleted = 0;
  bool stopped = false;
  const int32_t count = FileRecordCount(DocketFile);
  std::array<uint8_t, kDocketEntrySize> bytes{};
  for (int32_t r = 1; r < count && !stopped; ++r) {
    if (RecordIsFree(DocketFile, r)) continue;
    GetRec(DocketFile, r, bytes.data());
    DocketEntry entry;
    const bool lengthsOk = DecodeDocketEntry(bytes.data(), entry);
    const std::string fault = EntryFault(entry, lengthsOk);
    if (fault.empty()) continue;
    DrawEntryForm();
    ShowEntry(entry);
    for (;;) {
      ShowFault(fault, r);
      PromptBar("F fix it on the form, D delete it, Esc stop checking",
                CharSet::Of("FD").Add(KeyCode::Esc), key);
      if (key == KeyCode::Esc) {
        stopped = true;
        break;
      }
      if (key == 'D') {
        // Kept in the archive like every entry taken off the docket, damage and all.
        PString<6> today;
        TodayText(today);
        ArchiveRemovedEntry(entry, today.view());
        DeleteRec(DocketFile, r);
        ++deleted;
        break;
      }
      if (FixOnForm(entry, r)) {
        entry.RecordLink = 0;
        PutEntry(r, entry);
        ++fixed;
        break;
      }
      DrawEntryForm();
      ShowEntry(entry);
    }
  }
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
  RebuildAllDocketIndexes();
  CloseDocket();
  std::string summary = "Fixed " + std::to_string(fixed) + ", deleted " + std::to_string(deleted) +
                        "; the indexes are rebuilt.";
  if (stopped) summary = "Stopped early. " + summary;
  MessageBox(summary);
}
