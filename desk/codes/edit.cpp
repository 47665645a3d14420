// Editing, renaming and deleting codes, and giving the docket's clients codes.
#include <string>

#include "desk/codes/codes.h"
#include "desk/forms/docket_open.h"
#include "shared/dates/search_prompt.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/records/access.h"
#include "shared/records/index_file.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {

bool IsHelp(uint8_t key) {
  return key == KeyCode::F1 || key == 'H';
}

// A prompt asked again after each help page, until another accepted key.
void Ask(std::string_view text, const CharSet& accepted, int helpPage, uint8_t& key) {
  do {
    PromptBar(text, accepted, key);
    if (IsHelp(key)) CallHelp(helpPage);
  } while (IsHelp(key));
}

bool AskedToLeave(uint8_t key) {
  return key == KeyCode::Esc || key == 'Q';
}

// On from the current entry to the first with another client or matter. At the end of
// the client index the entry last read stays.
void NextClient(DocketEntry& entry) {
  // Copies, because GetEntry overwrites entry on each round. The walk goes on from where SearchKey
  // in AddCodesFromDocket, or the last NextKey, left the client index. A client with three entries
  // for one matter is passed in a single call, and the first entry that differs in either field
  // ends it.
  const PString<50> client = entry.Client, matter = entry.Matter;
  for (;;) {
    int32_t r = 0;
    IndexKey key;
    NextKey(ClientIndex, r, key);
    // End of the index: r names no entry here, so it must not be read.
    if (!AccessOk) return;
    GetEntry(r, entry);
    if (!(entry.Client == client) || !(entry.Matter == matter)) return;
  }
}

enum class Next { NextClient, TryAgain, Leave };

// Ask keeps F1 and H to itself, so what falls through to Leave is Esc or Q.
Next AskWhatNext(std::string_view text) {
  uint8_t key = 0;
  Ask(text, CharSet{KeyCode::Enter, KeyCode::F1, KeyCode::Esc} + CharSet::Of("HNQT"),
      HelpPage::kCodesFromDocket, key);
  if (key == KeyCode::Enter || key == 'N') return Next::NextClient;
  if (key == 'T') return Next::TryAgain;
  return Next::Leave;
}

// Codes for the entries from the one found on, until the user leaves.
void OfferCodes(DocketEntry& entry) {
  uint8_t key = 0;
  for (;;) {
    ShowCodeForm(entry);
    EnterCode(false, key);
    if (key == KeyCode::Esc) {
      const Next next = AskWhatNext("Next client  Try again  Quit/Esc  Help");
      if (next == Next::Leave) return;
      if (next == Next::NextClient) NextClient(entry);
      continue;
    }
    // Any other key that ends the code entry draws the form again and asks afresh.
    if (key != KeyCode::Enter && key != KeyCode::F10) continue;
    uint8_t found = 0;
    // Besides answering whether the code exists, this leaves in CodePosition the place where a new
    // one belongs.
    FindCode(found);
    if (found) {
      const Next next = AskWhatNext("Code already in use.  Next client  Try again  Quit/Esc  Help");
      if (next == Next::Leave) return;
      if (next == Next::NextClient) NextClient(entry);
      continue;
    }
    const bool added = AddCode(entry, key);
    // Esc can only come from the code form inside AddCode. The other refusals leave key as
    // EnterCode set it, so the user is still asked about the next client.
    if (key == KeyCode::Esc) return;
    if (added) {
      SetColors(Color::kLightCyan, Color::kBlack);
      Crt::WriteAt(25, 15, "Client / Matter Code:  ");
      SetColors(Color::kLightGreen, Color::kBlack);
      Crt::Write(EnteredCode.view());
    }
    PromptBar("Call up next client? (Y/N/Esc)",
              CharSet{KeyCode::Enter, KeyCode::Esc} + CharSet::Of("NY"), key);
    if (key != KeyCode::Enter && key != 'Y') return;
    NextClient(entry);
  }
}
}  // namespace

// Within a change: whether the code chosen from the list (its record r at position
// `at`) is still there, as another program may have changed the codes meanwhile; the
// user is told when it is not.
bool StillThere(int at, int16_t r) {
  if (at >= 1 && at <= CodeCount && CodeTable[at] == r) return true;
  MessageBox("Someone else changed the codes meanwhile, so I stored nothing.");
  return false;
}

// Nothing is written until both the form and the code prompts are done, so Esc at either drops the
// edited details too. SelectedIndex must come from a PickCode just made.
void ChangeCode(uint8_t& key) {
  const int16_t r = CodeTable[SelectedIndex];
  const int16_t chosenAt = SelectedIndex;
  ReadCodePointer(r);
  DocketEntry entry;
  ReadCodeDetail(entry);
  CodeForm(entry, key);
  if (key == KeyCode::Esc) return;
  uint8_t answer = 0;
  PromptBar("Change Code? (Y/N)", CharSet::Of("NY"), answer);
  if (answer == 'Y') {
    for (;;) {
      EnterCode(false, key);
      if (key == KeyCode::Esc) return;
      uint8_t found = 0;
      // The code being edited is still in the table, so typing it again unchanged also counts as
      // in use.
      FindCode(found);
      if (!found) break;
      Ask("Code already in use.  Try again  Quit/Esc  Help",
          CharSet{KeyCode::F1, KeyCode::Esc} + CharSet::Of("HQT"), HelpPage::kEditingCodes, key);
      if (AskedToLeave(key)) return;
    }
  }
  // The table and the code's record in one change; another program may have changed the
  // codes since the list was drawn.
  DocketChange change;
  if (!StillThere(chosenAt, r)) return;
  ReadCodePointer(r);
  if (answer == 'Y') {
    uint8_t found = 0;
    // The search before the change may be out of date by now, so it is made again inside it.
    FindCode(found);
    if (found) {
      MessageBox("Someone else changed the codes meanwhile, so I stored nothing.");
      return;
    }
    // Removal comes first because it shifts the later positions. A code moving from 2 to just
    // before the one at 5 belongs at 4 once its own place is closed; the position found earlier
    // would put it one too far on.
    RemoveCodeAt(chosenAt);
    FindCode(found);
    InsertCodeAt(CodePosition);
    // The record number stays the same; only its place in the code order moves.
    CodeTable[CodePosition] = r;
    // FindCode has left the record it probed last in CodeBuffer, so the code is set here and the
    // offset below before the record is written.
    CodeBuffer.Code = CodeText(EnteredCode.view());
  }
  int32_t offset = 0;
  // The edited details go to the end of the file and the record is pointed at them. The old string
  // stays behind, unused, until a rebuild copies only what the table names.
  AppendCodeDetail(entry, offset);
  CodeBuffer.Offset = offset;
  WriteCodePointer(r);
  SaveCodeFiles();
  Crt::ClrScr();
}

void EditCodes() {
  if (!OpenCodeFiles()) return;
  uint8_t key = 0;
  for (;;) {
    Crt::ClrScr();
    Crt::TextColor(ColorTable[Color::kLightCyan]);
    Crt::WriteAt(20, 8, "Select a code:");
    PickCode(EnteredCode, key);
    if (key != KeyCode::Esc) {
      Ask("Edit   Delete   Quit   Help", CharSet{KeyCode::F1, KeyCode::Esc} + CharSet::Of("DEHQ"),
          HelpPage::kEditingCodes, key);
      // PickCode leaves the list open after a choice but closes it on Esc, so only this way out
      // has to close it.
      if (AskedToLeave(key)) CloseWindow();
    }
    if (AskedToLeave(key)) break;
    CloseWindow();  // the list
    if (key == 'D') {
      Crt::WriteAt(20, 8, std::string(14, ' '));
      DefineWindow(WindowSlot::kCodeDelete, 28, 12, 52, 16, kDoubleFrame, Color::kRed,
                   Color::kWhite);
      OpenWindow(WindowSlot::kCodeDelete);
      SetLetterColor(Color::kYellow, true);
      Crt::WriteAt(3, 2, "Are you sure? (Y/N)");
      uint8_t answer = 0;
      ReadChoice(CharSet{KeyCode::Esc} + CharSet::Of("NY"), answer);
      CloseWindow();
      if (answer == 'Y') {
        DocketChange change;
        if (!StillThere(SelectedIndex, CodeTable[SelectedIndex])) continue;
        // Only the table entry goes. The code's record and details stay in their files until a
        // rebuild.
        RemoveCodeAt(SelectedIndex);
        SaveCodeFiles();
        if (CodeCount == 0) {
          MessageBox("You have just deleted the last code. Back to menu now.");
          break;
        }
      }
    } else {
      ChangeCode(key);
    }
    PromptBar("Continue editing? (Y/N)", CharSet{KeyCode::Enter, KeyCode::Esc} + CharSet::Of("NY"),
              key);
    if (key == KeyCode::Esc || key == 'N') break;
  }
  // Reached from every break above, so the table and header are written back however the loop
  // ends.
  CloseCodeFiles();
}

void AddCodesFromDocket() {
  Crt::ClrScr();
  OpenDocketFilesStep();
  // When the code files can't be opened they are already closed, and only the docket is left to
  // close.
  if (OpenCodeFiles()) {
    PString<255> text;
    uint8_t key = 0;
    for (;;) {
      SearchPrompt(text, 'C', "First Client:  ", key);
      if (key == KeyCode::Esc) break;
      IndexKey search(text.view());
      int32_t r = 0;
      SearchKey(ClientIndex, r, search);
      // Without a match r is not usable. N or Esc gives up, and Y asks again with text still
      // holding what was typed.
      if (!AccessOk) {
        PromptBar("Record not found.  Try again? (Y/N)", CharSet{KeyCode::Esc} + CharSet::Of("NY"),
                  key);
        if (key != 'Y') break;
        continue;
      }
      DocketEntry entry;
      GetEntry(r, entry);
      OfferCodes(entry);
      break;
    }
    CloseCodeFiles();
  }
  CloseDocket();
}
