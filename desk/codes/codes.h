// Client/matter codes as the user sees them: typing a code, picking one from the list,
// the code data entry form, adding, looking a code up for a docket entry, editing,
// renaming and deleting codes, giving the docket's clients codes, and the rebuild
// (EditCodes, AddCodesFromDocket and RebuildCodeFiles, as System Maintenance calls them). Every
// function that opens the code files closes them before it returns.
#pragma once
#include <cstdint>

#include "desk/codes/code_files.h"
#include "shared/docket/docket_entry.h"

// Asks for a code into EnteredCode, upper-cased. withList: F9 or an empty code open the
// code list. key 27 when nothing was given.
void EnterCode(bool withList, uint8_t& key);
// The scrolling list of every code. Enter picks one (key 13): code, SelectedIndex and
// CodeBuffer are set and the list window stays open for the caller to close. Esc or Q:
// the window is closed and key is 27; with no codes at all the user is told, key 27.
void PickCode(CodeText& code, uint8_t& key);
// The code data entry form, on the cleared screen, with the entry's six fields.
void ShowCodeForm(const DocketEntry& entry);
// Edits the six fields on the form until F10, Esc, or Enter on the last field.
void CodeForm(DocketEntry& entry, uint8_t& key);
// Adds EnteredCode with the entry's fields as its details, at CodePosition from a FindCode
// just made; an entry without a client is filled on the code form first. Answers whether
// the code was added (refused at 500 codes, without a code, or on Esc in the form).
bool AddCode(DocketEntry& entry, uint8_t& key);
// F9 in the docket entry form's client field: a code picked, or typed and found or
// added, fills the entry's client, matter, attorneys and reference number. key: 27 when
// nothing was chosen, 'N' when the user did not add a code not on file, else the last key.
void LookUpCodeForEntry(DocketEntry& entry, uint8_t& key);
// The details, and on request the code, of the code just picked (SelectedIndex).
void ChangeCode(uint8_t& key);

// Client/matter code functions of System Maintenance.
void AddCodesFromDocket();
void EditCodes();
void RebuildCodeFiles();
