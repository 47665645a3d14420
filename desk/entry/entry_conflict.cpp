/*
 * Stores or deletes an entry that may have changed on the docket since it was read. Each attempt
 * hands in the held copy and gets back a state and the record as it is now; anything but Unchanged
 * leads to a question. Agreeing to go over a changed version makes that version the held copy and
 * tries again, so a further change in between is caught and asked about anew. The loops end only
 * with success or an answer that gives up the attempt.
 */
#include "desk/entry/entry_conflict.h"

#include <string>
#include <string_view>

#include "shared/calendar/date_text.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/platform/keys.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {

void Line(int row, std::string_view label, std::string_view value) {
  SetColors(Color::kLightGrey, Color::kBlue);
  Crt::WriteAt(5, row, std::string(label));
  SetColors(Color::kWhite, Color::kBlue);
  Crt::WriteAt(16, row, std::string(value));
}

void ShowTheirs(const DocketEntry& e) {
  SetColors(Color::kYellow, Color::kBlue);
  Crt::WriteAt(3, 4, "Their version:");
  Line(5, "Client:", e.Client.view());
  Line(6, "Matter:", e.Matter.view());
  PString<8> time;
  TimeText(e.DueTime, time);
  std::string due = PaddedDateText(e.DueDate.view()).str() + "  " + time.str();
  Line(7, "Due:", due);
  std::string attorneys;
  // Empty slots are skipped and the gap goes only between names: AB, blank, CD gives "AB  CD".
  for (const auto& a : e.Attorneys) {
    if (a.empty()) continue;
    if (!attorneys.empty()) attorneys += "  ";
    attorneys += a.str();
  }
  Line(8, "Attorneys:", attorneys);
  Line(9, "Ref. No.:", e.RefNo.view());
  for (int i = 0; i < 3; ++i) Line(10 + i, i == 0 ? "Action:" : "", e.Action[i].view());
}

// Called only for states other than Changed. The line chosen by the state is the first half of a
// sentence that the two lines after it finish.
void ShowGone(HeldEntryState state) {
  SetColors(Color::kYellow, Color::kBlue);
  Crt::WriteAt(3, 4, "It was deleted.");
  SetColors(Color::kWhite, Color::kBlue);
  if (state == HeldEntryState::Replaced)
    Crt::WriteAt(3, 6, "Its place on the docket now holds another entry,");
  else
    Crt::WriteAt(3, 6, "Its place on the docket is free,");
  Crt::WriteAt(3, 7, "so yours can't be stored there.  You can add yours");
  Crt::WriteAt(3, 8, "as a new entry, or leave it deleted.");
}
}  // namespace

ConflictChoice AskAboutConflict(HeldEntryState state, const DocketEntry& theirs, bool deleting) {
  const bool gone = state != HeldEntryState::Changed;
  const uint8_t savedContext = HelpContext;
  // Just one of A, D and S is accepted, the one that fits the menu shown. A missing entry gives A,
  // whatever deleting says.
  const uint8_t storeLetter = gone ? 'A' : deleting ? 'D' : 'S';
  const CharSet keys = CharSet::Of("GHK").Add(storeLetter).Add(KeyCode::F1).Add(KeyCode::Esc);
  uint8_t key = 0;
  while (true) {
    DefineWindow(WindowSlot::kEntryChanged, 3, 4, 78, 21, kSingleFrame, Color::kBlue,
                 Color::kYellow);
    OpenWindow(WindowSlot::kEntryChanged);
    SetColors(Color::kWhite, Color::kBlue);
    Crt::WriteAt(3, 2, kEntryChangedText);
    if (gone)
      ShowGone(state);
    else
      ShowTheirs(theirs);
    if (gone) {
      DrawMenuItem(3, 14, Color::kLightRed, Color::kLightGrey, "Keep it deleted");
      DrawMenuItem(22, 14, Color::kLightRed, Color::kLightGrey, "Add yours as a new entry");
    } else {
      DrawMenuItem(3, 14, Color::kLightRed, Color::kLightGrey, "Keep theirs");
      DrawMenuItem(22, 14, Color::kLightRed, Color::kLightGrey,
                   deleting ? "Delete theirs all the same" : "Store yours over theirs");
    }
    DrawMenuItem(52, 14, Color::kLightRed, Color::kLightGrey,
                 deleting ? "Go back" : "Go back to yours");
    DrawMenuItem(3, 16, Color::kLightRed, Color::kLightGrey, "Help");
    ReadChoice(keys, key);
    // Closed before help is called, and drawn again from the start when the loop comes round.
    CloseWindow();
    if (key != KeyCode::F1 && key != 'H') break;
    HelpContext = HelpTopic::kEditingEntry;
    CallHelp(HelpPage::kEntryChanged);
    HelpContext = savedContext;
  }
  if (key == 'K') return ConflictChoice::KeepTheirs;
  if (key == storeLetter) return ConflictChoice::StoreYours;
  // Reached by G and by Esc, so Esc never stores or deletes anything.
  return ConflictChoice::GoBack;
}

StoreOutcome StoreEditedEntry(HeldEntry& held, const DocketEntry& edited) {
  while (true) {
    HeldEntry now;
    const HeldEntryState state = StoreHeldEntry(held, edited, now);
    if (state == HeldEntryState::Unchanged) return StoreOutcome::Stored;
    switch (AskAboutConflict(state, now.entry)) {
      case ConflictChoice::KeepTheirs:
        if (state != HeldEntryState::Changed) return StoreOutcome::LeftDeleted;
        // The caller goes on with their version as the held copy. For a deleted entry there is
        // none to take over, so held stays as it was.
        held = now;
        return StoreOutcome::KeptTheirs;
      case ConflictChoice::StoreYours:
        if (state != HeldEntryState::Changed) {
          AddHeldEntryAnew(held, edited);
          return StoreOutcome::StoredAnew;
        }
        // Over theirs, as it stands now: stored only if it has not changed again.
        held = now;
        // Leaves the switch, not the loop. Say version 1 was held and 2 is on the docket: the next
        // try compares with 2, and if 3 has come meanwhile the question is put again.
        break;
      case ConflictChoice::GoBack:
        return StoreOutcome::GoBack;
    }
  }
}

DeleteOutcome DeleteHeldEntryAsked(HeldEntry& held) {
  while (true) {
    HeldEntry now;
    const HeldEntryState state = DeleteHeldEntry(held, now);
    if (state == HeldEntryState::Unchanged) return DeleteOutcome::Deleted;
    if (state != HeldEntryState::Changed) {
      MessageBox("Someone else deleted this entry meanwhile.");
      return DeleteOutcome::WasDeleted;
    }
    // Done before asking because both answers need it: keeping theirs hands the caller their
    // version, and deleting it makes the next try compare with that version.
    held = now;
    if (AskAboutConflict(state, now.entry, true) != ConflictChoice::StoreYours)
      return DeleteOutcome::KeptTheirs;
    // "Yours" is the delete: of their version, if it still stands.
  }
}
