#include "desk/entry/entry_form.h"

#include <iterator>
#include <string>

#include "desk/codes/codes.h"
#include "desk/entry/date_options.h"
#include "desk/entry/time_entry.h"
#include "desk/forms/form_pieces.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/config.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

PString<14> DateLabel;

namespace {
void NoCodePick(DocketEntry&, uint8_t& key) {
  key = FieldKey::Esc;
}
CodePickFunction codePick = LookUpCodeForEntry;

constexpr CharSet kFieldExits = kFormFieldExits;
constexpr CharSet kClientExits = kFormFieldExits + CharSet{FieldKey::F9};

bool DateOnlyMode() {
  return HelpContext == HelpTopic::kDatesOnly || HelpContext == HelpTopic::kDatesOnlyShifted;
}
bool LabelledDate() {
  return DateOnlyMode() || ServedDateMode();
}
int DateColumn() {
  return HelpContext == HelpTopic::kDatesOnlyShifted ? 28 : 25;
}

void ClearRowFrom(int col, int row) {
  Crt::GotoXY(col, row);
  Crt::ClrEol();
}

// When the form visits a field: always, while the configured attorney fields or action
// lines reach its slot, or (the time) when the time field is in use.
enum class FieldShown : uint8_t { kAlways, kAttorney, kTime, kActionLine };

struct EntryField;
using FieldEditor = void (*)(DocketEntry& entry, const EntryField& field,
                             const EntryFormOptions& opt, uint8_t& key);

// One field of the form, in the order the form visits them.
struct EntryField {
  FieldEditor edit;
  int col, row, width;  // where the value stands
  int slot;             // which attorney or action line, 0-2
  FieldShown shown;
  bool codeKey;  // F9 leaves the field for the code pick, and the key bar shows it
  bool padded;   // written back padded to its width; otherwise clearing the rest of the row
};

bool Visited(const EntryField& f, const EntryFormOptions& opt) {
  const bool dateOnly = DateOnlyMode();
  switch (f.shown) {
    case FieldShown::kAlways:
      return true;
    case FieldShown::kAttorney:
      return opt.AttorneyFields > f.slot;
    case FieldShown::kTime:
      return opt.UseTimeField && !dateOnly && !ServedDateMode();
    case FieldShown::kActionLine:
      return opt.ActionLines > f.slot && !dateOnly;  // the options hold one line at least
  }
  return true;
}

// A text typed on one line in the field colours, then shown again in the value colour.
template <size_t N>
void EditLine(PString<N>& text, const EntryField& f, uint8_t& key) {
  if (f.codeKey) ShowKeyBar(true);
  SetReverseColors(11, 1);
  EditField(text, f.width, f.col, f.row, f.codeKey ? kClientExits : kFieldExits, key);
  SetColors(11, 0);
  if (f.padded) {
    Crt::WriteAt(f.col, f.row, Padded(text, static_cast<size_t>(f.width)));
  } else {
    WriteLineValue(f.col, f.row, text.view());
  }
  if (f.codeKey) ShowKeyBar(false);
}

template <auto kText>
void EditMember(DocketEntry& entry, const EntryField& f, const EntryFormOptions&, uint8_t& key) {
  EditLine(entry.*kText, f, key);
}

void EditActionLine(DocketEntry& entry, const EntryField& f, const EntryFormOptions&,
                    uint8_t& key) {
  EditLine(entry.Action[f.slot], f, key);
}

void EditAttorney(DocketEntry& entry, const EntryField& f, const EntryFormOptions& opt,
                  uint8_t& key) {
  PString<3>& initials = entry.Attorneys[f.slot];
  SetReverseColors(11, 1);
  EditAttorneyField(initials, f.slot, opt, kFieldExits, key);
  SetColors(11, 0);
  Crt::WriteAt(f.col, f.row, Padded(initials, static_cast<size_t>(f.width)));
}

// The date stands at DateColumn(): the table's column moves in mode Z.
void EditDate(DocketEntry& entry, const EntryField& f, const EntryFormOptions&, uint8_t& key) {
  const int col = DateColumn();
  if (ServedDateMode()) {
    // Service lies in the past as a rule: no question about it, and no move.
    EnterDate(entry.DueDate, col, f.row, 11, 1, "LDT", key);
  } else if (!entry.DueDate.empty()) {
    DateEditingOptions(entry.DueDate, key, true);
  } else {
    EnterDate(entry.DueDate, col, f.row, 11, 1, "DDT", key);
  }
  SetColors(11, 0);
  Crt::WriteAt(col, f.row, Padded(ShortDateText(entry.DueDate.view()).view(), f.width));
}

// EnterTime places and colours the time itself, at the place the table gives.
void EditTime(DocketEntry& entry, const EntryField&, const EntryFormOptions&, uint8_t& key) {
  EnterTime(entry.DueTime, key, TimePlacement::EntryForm);
}

constexpr EntryField kFields[] = {
    // editor, column, row, width, slot, when visited, code key, written back padded
    {EditMember<&DocketEntry::Client>, 25, 8, 50, 0, FieldShown::kAlways, true, false},
    {EditMember<&DocketEntry::Matter>, 25, 10, 50, 0, FieldShown::kAlways, false, true},
    {EditAttorney, kAttorneyColumns[0], 12, 3, 0, FieldShown::kAttorney, false, true},
    {EditAttorney, kAttorneyColumns[1], 12, 3, 1, FieldShown::kAttorney, false, true},
    {EditAttorney, kAttorneyColumns[2], 12, 3, 2, FieldShown::kAttorney, false, true},
    {EditMember<&DocketEntry::RefNo>, 61, 12, 15, 0, FieldShown::kAlways, false, false},
    {EditDate, 25, 14, 8, 0, FieldShown::kAlways, false, true},
    {EditTime, 47, 14, 8, 0, FieldShown::kTime, false, false},
    {EditActionLine, 25, 16, 50, 0, FieldShown::kActionLine, false, false},
    {EditActionLine, 25, 17, 50, 1, FieldShown::kActionLine, false, false},
    {EditActionLine, 25, 18, 50, 2, FieldShown::kActionLine, false, false},
};
constexpr int kFieldCount = static_cast<int>(std::size(kFields));
constexpr int kRefNoField = 5;  // the last field the code pick fills in
static_assert(kFields[kRefNoField].col == 61 && kFields[kRefNoField].row == 12);

// Back from the code pick (F9 in the client field): where the form goes on, given as the
// field before it, since the key left is one that moves forward.
int AfterCodePick(DocketEntry& entry, uint8_t& key, int last) {
  RunCodePick(entry, key);
  DrawEntryForm();
  int at;
  // Leaving the code pick (Esc, or no codes on file) goes back to the client field; it is
  // no request to leave the form.
  if (entry.Client.empty() || key == FieldKey::Esc) {
    if (!entry.Client.empty()) ShowEntry(entry);
    key = FieldKey::Tab;
    at = last;  // the move forward brings the cursor back to the client
  } else {
    ShowEntry(entry);
    at = entry.Matter.empty() ? 0 : kRefNoField;  // on to the matter, or to the date
  }
  if (key != FieldKey::Tab && key != FieldKey::Esc) key = FieldKey::Enter;
  return at;
}

// Where the form goes from field `at` for the key that left it: Tab, Enter and Ctrl-X
// forward, Shift-Tab back, both going round; any other key stays. A field passed over
// keeps the key that brought the form there, so the form goes on in the same direction.
int NextField(int at, int last, uint8_t key) {
  if (key == FieldKey::Tab || key == FieldKey::Enter || key == FieldKey::CtrlX) {
    return at == last ? 0 : at + 1;
  }
  if (key == FieldKey::ShiftTab) return at == 0 ? last : at - 1;
  return at;
}
}  // namespace

bool ServedDateMode() {
  return HelpContext == HelpTopic::kServed || HelpContext == HelpTopic::kSpecialServed ||
         HelpContext == HelpTopic::kTexasServed;
}

void SetCodePickFunction(CodePickFunction pick) {
  codePick = pick ? pick : NoCodePick;
}

void RunCodePick(DocketEntry& entry, uint8_t& key) {
  codePick(entry, key);
}

void ResetEntryForm() {
  DateLabel = "";
  codePick = LookUpCodeForEntry;
}

void DrawEntryForm() {
  const EntryFormOptions opt = EntryFormOptionsFrom(CurrentConfig);
  DrawFormHeading(31, "Docket Entry Form");
  Crt::WriteAt(13, 14, LabelledDate() ? DateLabel.str() + ":" : std::string("Due Date:"));
  if (opt.UseTimeField && !ServedDateMode()) Crt::WriteAt(40, 14, "Time:");
  if (!DateOnlyMode()) Crt::WriteAt(13, 16, "Action:");
  ShowKeyBar(false);
}

void ShowEntry(const DocketEntry& e) {
  const EntryFormOptions opt = EntryFormOptionsFrom(CurrentConfig);
  SetLetterColor(11, false);
  WriteLineValue(25, 8, e.Client.view());
  WriteLineValue(25, 10, e.Matter.view());
  for (int i = 0; i < 3; ++i) Crt::WriteAt(kAttorneyColumns[i], 12, Padded(e.Attorneys[i], 3));
  WriteLineValue(61, 12, e.RefNo.view());
  if (!e.DueDate.empty()) {
    Crt::WriteAt(DateColumn(), 14, Padded(ShortDateText(e.DueDate.view()).view(), 8));
  }
  if (opt.UseTimeField && !ServedDateMode()) {
    PString<8> shown;
    TimeText(e.DueTime, shown);
    Crt::WriteAt(47, 14, Padded(shown.view(), 8));
  }
  for (int i = 0; i < 3; ++i) WriteLineValue(25, 16 + i, e.Action[i].view());
}

void ClearEntryValues() {
  SetColors(11, 0);
  ClearRowFrom(25, 8);
  ClearRowFrom(25, 10);
  for (int col : kAttorneyColumns) Crt::WriteAt(col, 12, "   ");
  ClearRowFrom(61, 12);
  Crt::WriteAt(DateColumn(), 14, std::string(8, ' '));
  ClearRowFrom(47, 14);
  for (int row = 16; row <= 18; ++row) ClearRowFrom(25, row);
}

void EditEntry(DocketEntry& entry, uint8_t& key, const FormExtras* extras) {
  const EntryFormOptions opt = EntryFormOptionsFrom(CurrentConfig);
  const int last = kFieldCount - 1 + (extras ? extras->count : 0);
  int at = 0;
  while (true) {
    if (at >= kFieldCount) {
      extras->edit(at - kFieldCount, key);
    } else if (const EntryField& f = kFields[at]; Visited(f, opt)) {
      f.edit(entry, f, opt, key);
      if (f.codeKey && key == FieldKey::F9) at = AfterCodePick(entry, key, last);
    }
    at = NextField(at, last, key);
    if (key == FieldKey::F10 || key == FieldKey::Esc || (key == FieldKey::Enter && at == 0)) {
      return;
    }
  }
}

void CheckEntry(const DocketEntry& e, bool& ok) {
  const EntryFormOptions opt = EntryFormOptionsFrom(CurrentConfig);
  const auto& a = e.Attorneys;
  ok = false;
  if (e.Client.empty() || e.DueDate.empty()) {
    MessageBox("I need a Client and Date.");
  } else if (opt.AttorneyFields > 0 && a[0].empty() && a[1].empty() && a[2].empty()) {
    MessageBox("I need at least one Attorney.");
  } else if ((!a[0].empty() && (a[0] == a[1] || a[0] == a[2])) || (!a[1].empty() && a[1] == a[2])) {
    MessageBox("Let's have different Attorneys, please.");
  } else {
    ok = true;
  }
}
