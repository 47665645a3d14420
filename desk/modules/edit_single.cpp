// Edit S: find an entry by one of the four orders, then change it, delete it or step
// through the order from it.
#include "desk/modules/edit_single.h"

#include <string>

#include "desk/entry/entry_conflict.h"
#include "desk/entry/entry_form.h"
#include "desk/entry/entry_ops.h"
#include "desk/forms/form_pieces.h"
#include "desk/modules/autochain.h"
#include "desk/modules/modules.h"
#include "shared/dates/search_prompt.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
constexpr int kOrderRow = 20;
constexpr int kStatusRow = 21;
constexpr int kKeyBarRow = 23;
// An entry is in the attorney order once for each of its (up to three) attorneys.
constexpr int kMostKeysOfOneEntry = 3;

void DrawFoundKeyBar(bool chained) {
  const struct {
    int col;
    const char* name;
    const char* word;
  } items[] = {{2, "E", " Edit"},     {11, "D", " Delete"}, {22, "PgDn", " Next"},
               {34, "PgUp", " Prev"}, {46, "F1", " Help"},  {72, "Esc", " Quit"}};
  SetColors(Color::kYellow, Color::kBlack);
  Crt::GotoXY(2, kKeyBarRow);
  Crt::ClrEol();
  for (const auto& item : items) DrawKeyItem(item.col, kKeyBarRow, item.name, item.word);
  if (chained) DrawKeyItem(56, kKeyBarRow, "V", " Chain");
}

void ShowStatus(std::string_view text) {
  SetColors(Color::kYellow, Color::kBlack);
  Crt::GotoXY(13, kStatusRow);
  Crt::ClrEol();
  Crt::Write(text);
}

void DrawFound(char order, int32_t recordNumber, const DocketEntry& entry) {
  DrawEntryForm();
  ShowEntry(entry);
  PString<8> name;
  SearchOrderName(order, name);
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(13, kOrderRow, "In " + name.str() + " order");
  Crt::WriteAt(61, kOrderRow, "Rec.: " + std::to_string(recordNumber));
  DrawFoundKeyBar(ReadChainLink(entry).has_value());
}

bool AskYes(std::string_view question) {
  uint8_t key = 0;
  PromptBar(question, CharSet::Of("NY").Add(KeyCode::Esc), key);
  return key == 'Y';
}

// The form on `edited` (a copy of the entry, or the edit gone back to) until it passes
// the check (true) or the user quits (false, nothing changed).
bool EditCopy(const DocketEntry& entry, DocketEntry& edited) {
  while (true) {
    uint8_t key = 0;
    EditEntry(edited, key);
    if (key == KeyCode::Esc) {
      if (SameEntryValues(edited, entry) || AskYes("Leave without storing the changes? (Y/N)"))
        return false;
      continue;
    }
    bool ok = false;
    CheckEntry(edited, ok);
    if (ok) return true;
  }
}

enum class AfterDelete { Next, Kept, NoneLeft };

// Deletes the entry shown (asking first where someone changed it meanwhile) and puts the
// position on the one that followed it. Kept: their version stays, in `held`.
AfterDelete DeleteShown(char order, HeldEntry& held) {
  int32_t next = held.record;
  for (int i = 0; i <= kMostKeysOfOneEntry && next == held.record; ++i) {
    StepForward(order, next);
    if (!AccessOk) break;
  }
  const bool others = AccessOk && next != held.record;
  if (DeleteHeldEntryAsked(held) == DeleteOutcome::KeptTheirs) return AfterDelete::Kept;
  if (!others) return AfterDelete::NoneLeft;
  HoldEntry(next, held);
  LocateEntry(held.entry, order, next);
  return AfterDelete::Next;
}

// After the entry shown was deleted by someone else: the position on the entry at or
// after its place in the order; false when the order holds none.
bool StandAfterGone(char order, HeldEntry& held) {
  int32_t next = 0;
  SearchFromEntry(held.entry, order, next);
  if (!AccessOk) return false;
  HoldEntry(next, held);
  LocateEntry(held.entry, order, next);
  return true;
}
}  // namespace

bool ShowFoundEntries(char order, int32_t& recordNumber) {
  const uint8_t savedContext = HelpContext;
  const CharSet keys = CharSet::Of("DEHQV")
                           .Add(KeyCode::F1)
                           .Add(KeyCode::Esc)
                           .Add(KeyCode::Enter)
                           .Add(KeyCode::PgDn)
                           .Add(KeyCode::PgUp)
                           .Add(KeyCode::Down)
                           .Add(KeyCode::Up);
  // The entry as read: a store checks that nobody changed its record since.
  HeldEntry held;
  HoldEntry(recordNumber, held);
  const DocketEntry& entry = held.entry;
  std::string status;
  while (true) {
    recordNumber = held.record;
    HelpContext = HelpTopic::kEditingEntry;
    DrawFound(order, recordNumber, entry);
    if (!status.empty()) ShowStatus(status);
    status.clear();
    uint8_t key = 0;
    ReadChoice(keys, key);
    if (key == KeyCode::Esc || key == 'Q') break;
    switch (key) {
      case KeyCode::F1:
      case 'H':
        CallHelp(HelpPage::kEditingASingleEntry);
        break;
      case 'E':
      case KeyCode::Enter: {
        // The word about an earlier change must not stand by what is being typed now.
        ShowStatus("");
        DocketEntry typed = entry;
        StoreOutcome outcome = StoreOutcome::GoBack;
        DocketEntry edited;
        const DocketEntry before = entry;
        bool unchanged = false;
        while (outcome == StoreOutcome::GoBack) {
          if (!EditCopy(before, typed)) break;
          unchanged = SameEntryValues(typed, before);
          if (unchanged) break;
          edited = typed;
          const std::optional<ChainLink> link = ReadChainLink(before);
          const bool dateMoved = !(edited.DueDate == before.DueDate);
          // A step's date set on the form is the user's: a recount of the chain keeps it.
          if (link && link->Step > 0 && dateMoved) MarkChainDateByHand(edited);
          if (link && link->Step == 0 && dateMoved && edited.Action[1] == before.Action[1]) {
            FollowTriggerInLine(edited, before.DueDate, edited.DueDate);
          }
          outcome = StoreEditedEntry(held, edited);
          if (outcome == StoreOutcome::Stored && link && link->Step == 0 && dateMoved) {
            OfferChainRecount(link->Chain, before.DueDate, edited.DueDate);
          }
        }
        if (outcome == StoreOutcome::GoBack) {
          if (unchanged) status = "Nothing changed.";
          break;
        }
        if (outcome == StoreOutcome::LeftDeleted) {
          if (!StandAfterGone(order, held)) {
            MessageBox("That was the last entry on the docket.");
            HelpContext = savedContext;
            return false;
          }
          status = "That entry was deleted.  This is the next one.";
          break;
        }
        // Changed keys lose the order's position; it goes back onto this entry.
        recordNumber = held.record;
        LocateEntry(entry, order, recordNumber);
        status = outcome == StoreOutcome::KeptTheirs   ? "Their version kept."
                 : outcome == StoreOutcome::StoredAnew ? "Yours was added as a new entry."
                                                       : "Changes stored.";
        break;
      }
      case 'V':
        if (!ReadChainLink(entry)) {
          MessageBox("This entry isn't part of an AutoChain.");
          break;
        }
        ShowChainOf(recordNumber);
        // The chain view may have moved this entry (its trigger) and the order with it.
        HoldEntry(recordNumber, held);
        LocateEntry(entry, order, recordNumber);
        break;
      case 'D': {
        if (!AskYes("Delete this entry? (Y/N)")) break;
        if (ReadChainLink(entry)) {
          AskToDeleteChainRest(entry, recordNumber);
          LocateEntry(entry, order, recordNumber);
        }
        const AfterDelete after = DeleteShown(order, held);
        if (after == AfterDelete::NoneLeft) {
          MessageBox("That was the last entry on the docket.");
          HelpContext = savedContext;
          return false;
        }
        if (after == AfterDelete::Kept) {
          recordNumber = held.record;
          LocateEntry(entry, order, recordNumber);
          status = "Their version kept.";
          break;
        }
        status = "Entry deleted.  This is the next one.";
        break;
      }
      case KeyCode::PgDn:
      case KeyCode::Down:
        StepForward(order, recordNumber);
        HoldEntry(recordNumber, held);
        break;
      default:  // PgUp, Up
        StepBack(order, recordNumber);
        HoldEntry(recordNumber, held);
        break;
    }
  }
  recordNumber = held.record;
  HelpContext = savedContext;
  return true;
}

bool FindStartEntry(char& order, int32_t& recordNumber) {
  while (true) {
    uint8_t letter = 0;
    AskSearchOrder(letter);
    if (letter == KeyCode::Esc || letter == 'Q') return false;
    PString<8> name;
    SearchOrderName(static_cast<char>(letter), name);
    PString<255> text;
    uint8_t key = 0;
    SearchPrompt(text, static_cast<char>(letter), name.str() + ":", key);
    if (key == KeyCode::Esc) continue;
    SearchInOrder(text.view(), static_cast<char>(letter), recordNumber);
    if (!AccessOk) {
      MessageBox("Record not found.");
      continue;
    }
    order = static_cast<char>(letter);
    return true;
  }
}

void EditSingleEntryModule() {
  char order = 0;
  int32_t recordNumber = 0;
  while (true) {
    SetColors(Color::kLightGreen, Color::kBlack);
    Crt::ClrScr();
    if (!FindStartEntry(order, recordNumber)) return;
    ShowFoundEntries(order, recordNumber);
  }
}
