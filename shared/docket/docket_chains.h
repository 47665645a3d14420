// The chains of the open docket: finding the entries of one chain, a number for a new
// one, and the note kept while a chain is being stored, so that a program stopped in the
// middle of the store can tell at its next start which steps made it to the docket.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "shared/calendar/date_text.h"
#include "shared/docket/docket_entry.h"
#include "shared/platform/pstring.h"

struct ChainMember {
  int32_t Record = 0;
  DocketEntry Entry;
  ChainLink Link;
};

// Every live entry of DocketFile in the chain, in date order (time, then step, within a
// day). Walks the data file, not an index, so a damaged index hides no step.
std::vector<ChainMember> ChainMembers(uint32_t chain);
// One above the highest chain number in the docket (1 in a docket with none).
uint32_t NewChainNumber();

// Sort key of a date and time across the years of the window (century digit, date,
// time with "A00:00" for none), as the due-date order has it.
std::string ChainDateOrderKey(const DateText& date, const PString<6>& time);

// The note of a chain store in progress: WXBCHAIN.PND, written and synced before the
// first entry is stored and erased after the last.
inline constexpr const char* kPendingChainFile = "WXBCHAIN.PND";
struct PendingStep {
  uint8_t Step = 0;
  DateText Due;
  PString<50> Action;
};
struct PendingChain {
  uint32_t Chain = 0;
  PString<50> Client;
  std::vector<PendingStep> Steps;  // at most 10: the trigger and nine steps
};
// 0 or the DOS code of the failure.
int WritePendingChain(const PendingChain& pending);
// Nothing when there is no note or its bytes are not a sound note.
std::optional<PendingChain> ReadPendingChain();
void ErasePendingChain();
