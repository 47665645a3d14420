// The listing engine: a range of the due-date index (the lister's: from its first entry up
// to today plus DaysAhead), walked circularly, shown four entries a screen with paging keys. The
// printed report walks the same range.
#pragma once
#include <cstdint>
#include <string>

#include "shared/docket/docket_entry.h"
#include "shared/records/index_file.h"

// A position in the due-date index.
struct IndexMarker {
  IndexKey key;
  int32_t record = 0;
  friend bool operator==(const IndexMarker&, const IndexMarker&) = default;
};

struct ListingState {
  char outputKind = 'S';  // 'S' screen, 'P' printer
  std::string RangeTitle;
  PString<7> StartKey;      // century digit and the start date; empty: the first entry
  PString<7> EndKey;        // century digit and the end date
  IndexMarker FirstMarker;  // the entry just before the first of the range, circularly
  IndexMarker LastMarker;   // the last entry of the range
  IndexMarker current;      // the index position
  DocketEntry entry;        // the entry read last
  int shown = 0;            // entries on the current screen (page)
  int linesLeft = 0;
  bool MoreEntries = false;
  bool printWanted = false;
};

// Lines an entry takes on the screen: 5, plus one for each of its second and third action
// lines that is not empty (its extra lines).
int ExtraLines(const DocketEntry& e);
int EntryLines(const DocketEntry& e);

// The end of the range: RangeTitle and EndKey from today plus DaysAhead.
void SetRangeEnd(ListingState& st);
// A range of the caller's: from the start date (empty: the first entry) to the end date.
void SetRange(ListingState& st, std::string_view startDate, std::string_view endDate);
// Finds the range in DueDateIndex and puts the position on FirstMarker; false when the
// range is empty (nothing is shown).
bool FindRange(ListingState& st);

// One step forward or back that continues at the other end of the index.
void StepForward(ListingState& st);
void StepBack(ListingState& st);
// Reads the entry at the position; MoreEntries tells whether it is not the last of the
// range.
void ReadCurrentEntry(ListingState& st);

// The screen list from range set-up to the print question; sets printWanted.
void ShowListing(ListingState& st);
