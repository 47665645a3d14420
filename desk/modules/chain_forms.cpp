// AutoChain forms: the list of WXBCHAIN.DAT's forms and the editor of one form.
#include <string>
#include <vector>

#include "desk/modules/autochain.h"
#include "desk/modules/chain_screens.h"
#include "shared/docket/chain_file.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
constexpr int kListRow = 7, kListRows = 14;
const std::string kEnter = std::string{'\x11', static_cast<char>(217)};

// A result of 0 shows nothing, so callers hand over what a write or delete returned without
// testing it first.
void ShowWriteProblem(int rc) {
  if (rc == kChainFileWrongSize) {
    MessageBox("WXBCHAIN.DAT isn't in the current layout.  Run the converter first.");
  } else if (rc != 0) {
    MessageBox("Couldn't write WXBCHAIN.DAT (error " + std::to_string(rc) + ").");
  }
}

void DrawList(const ChainForms& forms, int top, int bar, bool editing) {
  DrawChainTitle(editing ? "AutoChain Forms" : "Add Entries with AutoChain: Pick a Form");
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(4, 6, "Form name                      Tag           Steps");
  const int count = static_cast<int>(forms.Forms.size());
  // Only the forms from `top` on that fit in the window are drawn. RunList makes sure that the bar
  // is among them.
  for (int i = 0; i < kListRows && top + i < count; ++i) {
    const ChainForm& f = forms.Forms[static_cast<size_t>(top + i)];
    if (top + i == bar)
      SetReverseColors(Color::kLightCyan, Color::kBlue);
    else
      SetColors(Color::kLightCyan, Color::kBlack);
    // resize both pads and cuts, so the columns line up whatever the lengths: the name part fills
    // 32 characters, the tag ends at 46 and the step count at 74. The blanks at the end also let
    // the bar run across the whole row.
    std::string line = " " + std::string(f.FormName.view());
    line.resize(32, ' ');
    line += std::string(f.FormTag.view());
    line.resize(46, ' ');
    line += std::to_string(f.StepCount);
    line.resize(74, ' ');
    Crt::WriteAt(3, kListRow + i, line);
  }
  SetColors(Color::kYellow, Color::kBlack);
  // For a file in another layout the red lines below explain the state, and saying that there are
  // no forms would mislead.
  if (count == 0 && forms.State != ChainFileState::WrongSize) {
    Crt::WriteAt(4, kListRow, editing ? "No forms yet.  Press A to add one." : "No forms yet.");
  }
  if (forms.State == ChainFileState::WrongSize) {
    SetColors(Color::kLightRed, Color::kBlack);
    Crt::WriteAt(4, 20, "WXBCHAIN.DAT isn't in the current layout, so it is left as it is.");
    Crt::WriteAt(4, 21, "Run the converter (wxbconv) to bring its forms up to date.");
  }
  std::vector<ChainKeyItem> keys = {{std::string{'\x18', '\x19'}, " Move"},
                                    {kEnter, editing ? " Open" : " Use"}};
  if (editing) {
    keys.push_back({"A", " Add"});
    keys.push_back({"D", " Delete"});
  }
  keys.push_back({"F1", " Help"});
  keys.push_back({"Esc", " Quit"});
  DrawChainKeys(keys);
}

// The list until Enter on a form (true, its position in `chosen`), A or D (E only; the
// key in `key`), or Esc (false).
bool RunList(const ChainForms& forms, bool editing, int& bar, uint8_t& key) {
  CharSet keys =
      CharSet::Of("HQ") + CharSet{KeyCode::F1, KeyCode::Esc, KeyCode::Enter} + kListMoveKeys;
  if (editing) keys.Add('A').Add('D');
  const int count = static_cast<int>(forms.Forms.size());
  // The caller keeps `bar` from one call to the next, while the list may have become shorter.
  // After the last of 5 forms is deleted, bar 4 becomes 3; an empty list gives 0.
  if (bar >= count) bar = count > 0 ? count - 1 : 0;
  int top = 0;
  while (true) {
    // The window moves only as far as needed to show the bar. With 14 rows and `top` at 0, bar 20
    // gives a `top` of 7, which puts the bar on the last row.
    if (bar < top) top = bar;
    if (bar >= top + kListRows) top = bar - kListRows + 1;
    DrawList(forms, top, bar, editing);
    ReadChoice(keys, key);
    if (key == KeyCode::Esc || key == 'Q') return false;
    if (key == KeyCode::F1 || key == 'H') {
      CallHelp(editing ? HelpPage::kChainForms : HelpPage::kChainAdding);
    } else if (MoveBar(key, count, kListRows, bar)) {
    } else if (key == 'A') {
      // Adding needs no existing form, so A is accepted on an empty list. Enter and D below
      // require one, and the caller can then use `bar` as a position without checking it.
      return true;
    } else if (count > 0) {  // Enter, D
      return true;
    }
  }
}

// Fields of the editor: 0 name, 1 tag, then four per step row (action, amount, unit,
// direction).
constexpr int kNameRow = 6, kTagRow = 7, kFirstStepRow = 10;
constexpr int kActionCol = 6, kAmountCol = 58, kUnitCol = 65, kDirectionCol = 71;
constexpr int kFields = 2 + 4 * kChainSteps;

void DrawEditor(const ChainForm& f, const char* title) {
  DrawChainTitle(title);
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(4, kNameRow, "Name:");
  Crt::WriteAt(4, kTagRow, "Tag:");
  Crt::WriteAt(2, kFirstStepRow - 1, "Step Action");
  Crt::WriteAt(kAmountCol - 2, kFirstStepRow - 1, "Amount Unit  F/B");
  for (int i = 0; i < kChainSteps; ++i) {
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, kFirstStepRow + i, std::to_string(i + 1) + ".");
  }
  SetColors(Color::kLightCyan, Color::kBlack);
  WriteCell(10, kNameRow, f.FormName.view(), 30);
  WriteCell(10, kTagRow, f.FormTag.view(), 12);
  for (int i = 0; i < kChainSteps; ++i) {
    const int row = kFirstStepRow + i;
    WriteCell(kActionCol, row, f.StepAction[i].view(), 50);
    WriteCell(kAmountCol, row, f.StepAmount[i].view(), 3);
    WriteCell(kUnitCol, row, f.StepUnit[i].view(), 1);
    WriteCell(kDirectionCol, row, f.StepDirection[i].view(), 1);
  }
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(4, 20, "Unit: D days, W weeks, M months, Y years.  F counts forward from the");
  Crt::WriteAt(4, 21, "trigger date, B back from it.");
  DrawChainKeys({{"F1", " Help"},
                 {"F10", " Save"},
                 {kEnter + ", TAB", " Next"},
                 {"Shift-TAB", " Back"},
                 {"Esc", " Quit"}});
}

// A template because the form's texts differ in capacity. The field is shown in reverse while it
// is edited and rewritten in plain colors afterwards. Raising to capitals happens after the edit,
// so a typed d is stored as D, the only spelling TidyForm accepts.
template <size_t N>
void EditAt(PString<N>& text, int width, int col, int row, uint8_t& key, bool upper) {
  SetReverseColors(Color::kLightCyan, Color::kBlue);
  EditField(text, width, col, row, kFormFieldExits, key);
  if (upper) text = UpperCaseText(text.view()).view();
  SetColors(Color::kLightCyan, Color::kBlack);
  WriteCell(col, row, text.view(), static_cast<size_t>(width));
}

void EditOneField(ChainForm& f, int field, uint8_t& key) {
  if (field == 0) return EditAt(f.FormName, 30, 10, kNameRow, key, false);
  if (field == 1) return EditAt(f.FormTag, 12, 10, kTagRow, key, false);
  // The first two numbers are the name and tag, so 2 is taken off before dividing. Field 12 gives
  // 10, hence step index 2 and part 2: the unit of the third step.
  const int step = (field - 2) / 4, part = (field - 2) % 4, row = kFirstStepRow + step;
  switch (part) {
    case 0:
      return EditAt(f.StepAction[step], 50, kActionCol, row, key, false);
    case 1: {
      SetReverseColors(Color::kLightCyan, Color::kBlue);
      // The number editor works on a std::string, so the amount is copied out, cleaned up and then
      // stored back.
      std::string amount(f.StepAmount[step].view());
      EditNumberText(amount, 3, kAmountCol, row, Color::kLightCyan, Color::kBlue, kFormFieldExits,
                     key);
      // Digits only are stored; an empty or zero amount keeps the trigger's own date.
      if (!amount.empty() && amount[0] == '-') amount.erase(0, 1);
      // A 0 in a field that was blank is taken as nothing entered. Passing through an unused row
      // therefore doesn't count as a change when SameForm compares the forms on Esc.
      if (amount == "0" && f.StepAmount[step].empty()) amount.clear();
      f.StepAmount[step] = amount;
      SetColors(Color::kLightCyan, Color::kBlack);
      WriteCell(kAmountCol, row, f.StepAmount[step].view(), 3);
      return;
    }
    case 2:
      return EditAt(f.StepUnit[step], 1, kUnitCol, row, key, true);
    default:
      return EditAt(f.StepDirection[step], 1, kDirectionCol, row, key, true);
  }
}

bool IsAmount(std::string_view s) {
  // The loop alone would accept an empty text, and a step with an action must have an amount typed
  // in.
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Steps with an action are moved up so that they are steps 1..StepCount; false (and the
// reason shown) when the form is not complete.
bool TidyForm(ChainForm& f) {
  if (f.FormName.empty()) {
    MessageBox("The form needs a name.");
    return false;
  }
  // The result is built in a fresh form and copied to `f` only after the last check, so a refusal
  // leaves the user's rows where they were. Actions in rows 1 and 3 become steps 1 and 2 with a
  // StepCount of 2, and the unused steps stay blank.
  ChainForm tidy;
  tidy.FormName = f.FormName;
  tidy.FormTag = f.FormTag;
  tidy.FormFlag = 1;
  int n = 0;
  for (int i = 0; i < kChainSteps; ++i) {
    // A row without an action is dropped, along with any amount or unit typed in it, and is not
    // checked.
    if (f.StepAction[i].empty()) continue;
    const std::string_view unit = f.StepUnit[i].view(), dir = f.StepDirection[i].view();
    // The length tests stand before the character tests, so an empty unit or direction is refused
    // before its first character is looked at.
    if (!IsAmount(f.StepAmount[i].view()) || unit.size() != 1 ||
        std::string_view("DWMY").find(unit[0]) == std::string_view::npos || dir.size() != 1 ||
        (dir[0] != 'F' && dir[0] != 'B')) {
      // The message names the row on the screen, `i + 1`, and not the place the step would move up
      // to.
      MessageBox("Step " + std::to_string(i + 1) +
                 " needs an amount, a unit (D, W, M or Y) and F or B.");
      return false;
    }
    tidy.StepAction[n] = f.StepAction[i];
    tidy.StepAmount[n] = f.StepAmount[i];
    tidy.StepUnit[n] = f.StepUnit[i];
    tidy.StepDirection[n] = f.StepDirection[i];
    ++n;
  }
  if (n == 0) {
    MessageBox("The form needs at least one step with an action.");
    return false;
  }
  tidy.StepCount = static_cast<int16_t>(n);
  f = tidy;
  return true;
}

// Declared ahead because EditChainFormFields, which other modules call, has to stand outside the
// unnamed namespace, while the function it calls is defined inside it further down.
bool EditFormFields(ChainForm& form, const char* title);

bool SameForm(const ChainForm& a, const ChainForm& b) {
  // The forms are compared as they would be stored, so a field that Encode writes can't be
  // forgotten here. Encode has to fill all kSize bytes, because the two buffers start out
  // uninitialized.
  uint8_t x[ChainForm::kSize], y[ChainForm::kSize];
  a.Encode(x);
  b.Encode(y);
  return std::equal(x, x + sizeof x, y);
}
}  // namespace

bool EditChainFormFields(ChainForm& form, const char* title) {
  // The help topic is saved and restored here, around the call, so that none of the returns inside
  // EditFormFields has to take care of it.
  const uint8_t savedContext = HelpContext;
  HelpContext = HelpTopic::kChainForm;
  const bool saved = EditFormFields(form, title);
  HelpContext = savedContext;
  return saved;
}

namespace {
bool EditFormFields(ChainForm& form, const char* title) {
  // All typing goes into a copy. The caller's form changes only when F10 finds the copy complete,
  // so after false it is still what was passed in, and SameForm can use it to look for changes.
  ChainForm edited = form;
  int field = 0;
  DrawEditor(edited, title);
  while (true) {
    uint8_t key = 0;
    EditOneField(edited, field, key);
    if (key == FieldKey::F10) {
      ChainForm tidy = edited;
      if (TidyForm(tidy)) {
        form = tidy;
        return true;
      }
      // Drawn again because a message has been shown over the editor. The field number is kept, so
      // the user continues where F10 was pressed.
      DrawEditor(edited, title);
      continue;
    }
    if (key == FieldKey::Esc) {
      // An unchanged form is left without a question, since the comparison comes first and
      // AskChainYes is then not called.
      if (SameForm(edited, form) || AskChainYes("Leave without saving the changes? (Y/N)")) {
        return false;
      }
      DrawEditor(edited, title);
      continue;
    }
    if (key == FieldKey::ShiftTab) {
      field = field == 0 ? kFields - 1 : field - 1;
    } else if (IsNextFieldKey(key)) {
      field = field + 1 == kFields ? 0 : field + 1;
    }
  }
}

}  // namespace

bool AppendChainForm(const ChainForm& form) {
  const ChainForms forms = ReadChainForms();
  // Positions count from 0, so the number of forms is the first place after the last one: with 3
  // forms the new one goes to position 3. The file is read afresh for this count.
  const int rc = WriteChainForm(static_cast<int>(forms.Forms.size()), form);
  ShowWriteProblem(rc);
  return rc == 0;
}

void EditChainForms() {
  int bar = 0;
  while (true) {
    // Read again on every round, so the list shows what the last add, change or delete left in the
    // file. `bar` lives outside the loop to keep the user's place.
    const ChainForms forms = ReadChainForms();
    if (forms.State == ChainFileState::NotAFile) {
      MessageBox(NotAFileText(kChainFileName));
      return;
    }
    uint8_t key = 0;
    if (!RunList(forms, true, bar, key)) return;
    const bool writable = forms.State != ChainFileState::WrongSize;
    if (key == 'A') {
      if (!writable) {
        ShowWriteProblem(kChainFileWrongSize);
        continue;
      }
      ChainForm form;
      if (EditChainFormFields(form, "New AutoChain Form") && AppendChainForm(form)) {
        // `forms` was read before the form was added, so its size is the position of the new form
        // and the bar lands on it.
        bar = static_cast<int>(forms.Forms.size());
      }
    } else if (key == 'D') {
      const ChainForm& f = forms.Forms[static_cast<size_t>(bar)];
      if (!writable) {
        ShowWriteProblem(kChainFileWrongSize);
      } else if (AskChainYes("Delete the form " + std::string(f.FormName.view()) + "? (Y/N)")) {
        // The bar may now point past the end; RunList brings it back at the start of the next
        // round.
        ShowWriteProblem(DeleteChainForm(bar));
      }
    } else {
      // A copy, because the editor changes what it is given while the list is const. It is written
      // back to the same position.
      ChainForm form = forms.Forms[static_cast<size_t>(bar)];
      if (!EditChainFormFields(form, "AutoChain Form")) continue;
      if (!writable) {
        ShowWriteProblem(kChainFileWrongSize);
        continue;
      }
      ShowWriteProblem(WriteChainForm(bar, form));
    }
  }
}

bool PickChainForm(ChainForm& form) {
  const ChainForms forms = ReadChainForms();
  if (forms.State == ChainFileState::NotAFile) {
    MessageBox(NotAFileText(kChainFileName));
    return false;
  }
  // A file in another layout ends the choice here, whereas the list in EditChainForms still opens
  // and shows the warning.
  if (forms.State == ChainFileState::WrongSize) {
    MessageBox("WXBCHAIN.DAT isn't in the current layout.  Run the converter first.");
    return false;
  }
  if (forms.Forms.empty()) {
    MessageBox("There are no AutoChain forms yet.  Make one with Edit AutoChain Forms.");
    return false;
  }
  int bar = 0;
  uint8_t key = 0;
  // A and D are not offered when the list isn't for editing, so true means Enter on an existing
  // form. The caller's form is set only then.
  if (!RunList(forms, false, bar, key)) return false;
  form = forms.Forms[static_cast<size_t>(bar)];
  return true;
}
