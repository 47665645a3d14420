// Add S: one blank Docket Entry Form after another, each checked and stored.
#include "desk/entry/entry_form.h"
#include "desk/entry/entry_ops.h"
#include "desk/forms/menu_key.h"
#include "desk/modules/modules.h"
#include "shared/platform/charset.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
// The form's help while adding: the Docket Entry Form page.

bool Blank(const DocketEntry& e) {
  return SameEntryValues(e, DocketEntry{});
}

// Typed work is not thrown away on one stray Esc.
bool LeaveWithoutStoring(const DocketEntry& e) {
  if (Blank(e)) return true;
  uint8_t key = 0;
  PromptBar("Leave without storing this entry? (Y/N)", CharSet::Of("NY"), key);
  return key == 'Y';
}

// The form until the entry passes the check (true) or the user quits (false).
bool FillIn(DocketEntry& entry) {
  DrawEntryForm();
  while (true) {
    uint8_t key = 0;
    EditEntry(entry, key);
    if (key == KeyCode::Esc) {
      if (LeaveWithoutStoring(entry)) return false;
      continue;
    }
    bool ok = false;
    CheckEntry(entry, ok);
    if (ok) return true;
  }
}
}  // namespace

void SingleShotEntryModule() {
  const uint8_t savedContext = HelpContext;
  // The Add Time window leaves its last key in MenuKey; an Esc there must not end the
  // Add menu once the entries are stored.
  const uint8_t savedMenuKey = MenuKey;
  while (true) {
    HelpContext = HelpTopic::kEntryForm;
    DocketEntry entry;
    if (!FillIn(entry)) break;
    int32_t recordNumber = 0;
    AddEntry(entry, recordNumber);
    uint8_t key = 0;
    PromptBar("Entry stored.  Add another one? (Y/N)", CharSet::Of("NY").Add(KeyCode::Esc), key);
    if (key != 'Y') break;
  }
  HelpContext = savedContext;
  MenuKey = savedMenuKey;
}
