// The Docket Entry Form: the full screen on which one docket entry is typed or changed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "desk/forms/form_pieces.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_entry.h"
#include "shared/platform/charset.h"
#include "shared/platform/pstring.h"

// Replaces "Due Date" on the form while HelpContext is M or Z (the date-only modes), or
// V, J or K (the response forms).
extern PString<14> DateLabel;

// The response forms (HelpContext V, J or K): the date field is the date served, taken as
// typed however long ago (an empty entry is today), never moved; there is no time field.
bool ServedDateMode();

// Fields a form puts below the action lines, visited after them in order. `edit` edits
// field `index` (0-based) and leaves the key that ended it; a field it passes over keeps
// the key it came with, so the form goes on in the same direction.
struct FormExtras {
  int count = 0;
  std::function<void(int index, uint8_t& key)> edit;
};

// Clears the screen and draws the fixed texts and the key bar without the code item.
void DrawEntryForm();
// Writes every value of the entry into the form.
void ShowEntry(const DocketEntry& entry);
// Blanks the value areas, leaving the labels.
void ClearEntryValues();

// The form driver. Changes the entry field by field and leaves the key that ended the
// form in key: 26 or 13 for Done, 27 for Quit.
void EditEntry(DocketEntry& entry, uint8_t& key, const FormExtras* extras = nullptr);

// The check before an entry is stored: ok false (and the reason shown) when the client,
// the date or every attorney is missing, or two attorneys are the same.
void CheckEntry(const DocketEntry& entry, bool& ok);

// F9 in the client field hands the entry to the client/matter code pick, which may fill
// client, matter, attorneys and reference, and leaves a key code: LookUpCodeForEntry
// unless a test installs its own. The stand-in changes nothing and answers 27.
using CodePickFunction = void (*)(DocketEntry& entry, uint8_t& key);
void SetCodePickFunction(CodePickFunction pick);  // nullptr: the stand-in
// The pick in force, for other screens that offer F9 as the form does.
void RunCodePick(DocketEntry& entry, uint8_t& key);
// The form's state back to start-up (DateLabel, the code pick).
void ResetEntryForm();
