// The code data entry form, adding a code, and the docket entry form's code look-up.
#include <string>

#include "desk/codes/codes.h"
#include "desk/forms/form_pieces.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
// Table entries are 16-bit: a record number beyond this could not be listed.
constexpr int32_t kMaxPointerRecord = INT16_MAX;

// The value of field 1..6 written back after editing.
void RewriteField(const DocketEntry& e, int field) {
  switch (field) {
    case 1:
      WriteLineValue(25, 8, e.Client.view());
      break;
    case 2:
      Crt::WriteAt(25, 10, Padded(e.Matter.view(), 50));
      break;
    case 3:
    case 4:
    case 5:
      Crt::WriteAt(kAttorneyColumns[field - 3], 12, Padded(e.Attorneys[field - 3].view(), 3));
      break;
    default:
      WriteLineValue(61, 12, e.RefNo.view());
  }
}
}  // namespace

void ShowCodeForm(const DocketEntry& entry) {
  DrawFormHeading(27, "Code Data Entry Form");
  SetColors(Color::kLightCyan, Color::kBlack);
  WriteLineValue(25, 8, entry.Client.view());
  WriteLineValue(25, 10, entry.Matter.view());
  for (int i = 0; i < 3; ++i) {
    Crt::WriteAt(kAttorneyColumns[i], 12, Padded(entry.Attorneys[i].view(), 3));
  }
  WriteLineValue(61, 12, entry.RefNo.view());
  Crt::GotoXY(1, 23);
  Crt::ClrEol();
  ShowKeyBar(false);  // the same keys as the docket entry form's bar without F9
}

void CodeForm(DocketEntry& entry, uint8_t& key) {
  const uint8_t savedContext = HelpContext;
  HelpContext = HelpTopic::kCodes;
  ShowCodeForm(entry);
  const EntryFormOptions opt = EntryFormOptionsFrom(CurrentConfig);
  int field = 1;
  for (;;) {
    const bool visited = field <= 2 || field == 6 || field - 2 <= opt.AttorneyFields;
    if (visited) {
      SetReverseColors(Color::kLightCyan, Color::kBlue);
      switch (field) {
        case 1:
          EditField(entry.Client, 50, 25, 8, kFormFieldExits, key);
          break;
        case 2:
          EditField(entry.Matter, 50, 25, 10, kFormFieldExits, key);
          break;
        case 3:
        case 4:
        case 5:
          EditAttorneyField(entry.Attorneys[field - 3], field - 3, opt, kFormFieldExits, key);
          break;
        default:
          EditField(entry.RefNo, 15, 61, 12, kFormFieldExits, key);
      }
      SetColors(Color::kLightCyan, Color::kBlack);
      RewriteField(entry, field);
    }
    bool wrapped = false;
    if (IsNextFieldKey(key)) {
      wrapped = field == 6;
      field = wrapped ? 1 : field + 1;
    } else if (key == FieldKey::ShiftTab) {
      field = field == 1 ? 6 : field - 1;
    }
    if (key == FieldKey::F10 || key == FieldKey::Esc || (key == FieldKey::Enter && wrapped)) break;
  }
  HelpContext = savedContext;
}

bool AddCode(DocketEntry& entry, uint8_t& key) {
  if (CodeCount >= kMaxCodes) {
    MessageBox("I can't add another code -- you've got to give me some room.");
    return false;
  }
  if (EnteredCode.empty()) {
    MessageBox("You didn't give me a code, so I didn't add one.");
    return false;
  }
  if (CodePointerCount() > kMaxPointerRecord) {
    MessageBox("No room for more codes until the code files are rebuilt.");
    return false;
  }
  if (entry.Client.empty()) {
    CodeForm(entry, key);
    if (key == FieldKey::Esc) return false;
  }
  // Stored as one change; another program may have added the code meanwhile.
  DocketChange change;
  uint8_t found = 0;
  FindCode(found);
  if (found || CodeCount >= kMaxCodes) {
    MessageBox("Someone else changed the codes meanwhile, so I didn't add this one.");
    return false;
  }
  int32_t offset = 0;
  AppendCodeDetail(entry, offset);
  // The details and the code's record first, then the table that names it: stopped in
  // between, the files hold an unused record, never a table entry pointing past the end.
  const int32_t r = CodePointerCount();
  CodeBuffer.Code = CodeText(EnteredCode.view());  // nothing of an earlier code behind it
  CodeBuffer.Offset = offset;
  WriteCodePointer(r);
  InsertCodeAt(CodePosition);
  CodeTable[CodePosition] = static_cast<int16_t>(r);
  SaveCodeFiles();
  return true;
}

void LookUpCodeForEntry(DocketEntry& entry, uint8_t& key) {
  if (!OpenCodeFiles()) {
    key = FieldKey::Esc;
    return;
  }
  EnterCode(true, key);
  if (key == FieldKey::Esc) {
    CloseCodeFiles();
    return;
  }
  uint8_t found = 0;
  FindCode(found);
  bool have = found == 1;
  if (!have) {
    do {
      PromptBar("No code found.  Add this code? (Y/N/Help)",
                CharSet{KeyCode::F1, KeyCode::Esc} + CharSet::Of("HNY"), key);
      if (key == KeyCode::F1 || key == 'H') CallHelp(HelpPage::kNoCodeFound);
    } while (key != KeyCode::Esc && key != 'N' && key != 'Y');
    if (key != 'Y') {
      CloseCodeFiles();
      return;
    }
    have = AddCode(entry, key);
  }
  if (have) ReadCodeDetail(entry);
  CloseCodeFiles();
}
