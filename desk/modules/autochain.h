// AutoChain: forms of chained deadlines, entries added by a chain or several at once,
// and chains that follow their trigger. AutoChainModule (modules.h) is the menus' way in;
// these are the pieces other screens call.
#pragma once
#include <cstdint>

#include "shared/calendar/date_text.h"
#include "shared/docket/autochain.h"
#include "shared/docket/docket_entry.h"

// Mode E: the list of forms, with keys to open, add and delete one.
void EditChainForms();
// Mode A's first screen: the list of forms to pick one from. False when the user left.
bool PickChainForm(ChainForm& form);
// The form editor on a copy; true (and the form changed) when F10 stored it. The caller
// writes it.
bool EditChainFormFields(ChainForm& form, const char* title);
// Writes the form at the end of WXBCHAIN.DAT, telling the user what went wrong if it
// cannot. True when written.
bool AppendChainForm(const ChainForm& form);

// Modes A and M.
void AddEntriesByChain();
void AddMultipleEntries();

// The chain of a stored entry, all its entries in date order, with the "Move trigger" key.
// `recordNumber` is the entry it was opened from.
void ShowChainOf(int32_t recordNumber);
// After the trigger's date was changed from oldDate (the trigger is already stored with
// its new date): offers to count the chain's steps again.
void OfferChainRecount(uint32_t chain, const DateText& oldDate, const DateText& newDate);
// The second line of a chained entry names the trigger's date ("Trial 9/14/27 -30D"); it
// follows the trigger. A line that does not name it stays as it is.
void FollowTriggerInLine(DocketEntry& entry, const DateText& oldDate, const DateText& newDate);
// Before the trigger is deleted: asks about the chain's other entries and deletes them
// when told to. Does nothing for an entry that is no trigger or a chain of one.
void AskToDeleteChainRest(const DocketEntry& trigger, int32_t triggerRecord);

// At start-up: a chain store that was stopped half way is shown, step by step, as stored
// or missing; the note is then removed.
void ReportUnfinishedChainStore();
