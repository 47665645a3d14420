#include "desk/entry/entry_form.h"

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

const CharSet kClientExits = kFormFieldExits + CharSet{FieldKey::F9};
const CharSet kFieldExits = kFormFieldExits;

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

bool Visited(int field, const EntryFormOptions& opt) {
  const bool dateOnly = DateOnlyMode();
  switch (field) {
    case 3:
    case 4:
    case 5:
      return opt.AttorneyFields >= field - 2;
    case 8:
      return opt.UseTimeField && !dateOnly && !ServedDateMode();
    case 9:
      return !dateOnly;
    case 10:
    case 11:
      return opt.ActionLines >= field - 8 && !dateOnly;
    default:
      return true;
  }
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
  const int last = 11 + (extras ? extras->count : 0);
  int field = 1;
  while (true) {
    if (field > 11) {
      extras->edit(field - 12, key);
    } else if (Visited(field, opt)) {
      switch (field) {
        case 1:
          ShowKeyBar(true);
          SetReverseColors(11, 1);
          EditField(entry.Client, 50, 25, 8, kClientExits, key);
          SetColors(11, 0);
          WriteLineValue(25, 8, entry.Client.view());
          ShowKeyBar(false);
          if (key == 17) {
            codePick(entry, key);
            DrawEntryForm();
            // Leaving the code pick (Esc, or no codes on file) goes back to the client
            // field; it is no request to leave the form.
            if (entry.Client.empty() || key == 27) {
              if (!entry.Client.empty()) ShowEntry(entry);
              key = 9;
              field = last;  // the move below brings the cursor back to the client
            } else {
              ShowEntry(entry);
              field = entry.Matter.empty() ? 1 : 6;
            }
            if (key != 9 && key != 27) key = 13;
          }
          break;
        case 2:
          SetReverseColors(11, 1);
          EditField(entry.Matter, 50, 25, 10, kFieldExits, key);
          SetColors(11, 0);
          Crt::WriteAt(25, 10, Padded(entry.Matter, 50));
          break;
        case 3:
        case 4:
        case 5: {
          PString<3>& initials = entry.Attorneys[field - 3];
          const int col = kAttorneyColumns[field - 3];
          SetReverseColors(11, 1);
          EditAttorneyField(initials, field - 3, opt, kFieldExits, key);
          SetColors(11, 0);
          Crt::WriteAt(col, 12, Padded(initials, 3));
          break;
        }
        case 6:
          SetReverseColors(11, 1);
          EditField(entry.RefNo, 15, 61, 12, kFieldExits, key);
          SetColors(11, 0);
          WriteLineValue(61, 12, entry.RefNo.view());
          break;
        case 7: {
          const int col = DateColumn();
          if (ServedDateMode()) {
            // Service lies in the past as a rule: no question about it, and no move.
            EnterDate(entry.DueDate, col, 14, 11, 1, "LDT", key);
          } else if (!entry.DueDate.empty()) {
            DateEditingOptions(entry.DueDate, key, true);
          } else {
            EnterDate(entry.DueDate, col, 14, 11, 1, "DDT", key);
          }
          SetColors(11, 0);
          Crt::WriteAt(col, 14, Padded(ShortDateText(entry.DueDate.view()).view(), 8));
          break;
        }
        case 8:
          EnterTime(entry.DueTime, key, TimePlacement::EntryForm);
          break;
        default: {
          const int row = 16 + (field - 9);
          PString<50>& line = entry.Action[field - 9];
          SetReverseColors(11, 1);
          EditField(line, 50, 25, row, kFieldExits, key);
          SetColors(11, 0);
          WriteLineValue(25, row, line.view());
          break;
        }
      }
    }
    // A field passed over keeps the key that brought the driver there, so the driver goes
    // on in the same direction.
    if (key == 9 || key == 13 || key == 24) {
      field = field == last ? 1 : field + 1;
    } else if (key == 5) {
      field = field == 1 ? last : field - 1;
    }
    if (key == 26 || key == 27 || (key == 13 && field == 1)) return;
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
