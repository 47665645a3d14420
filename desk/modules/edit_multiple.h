// Edit E: many entries changed at once. The entries of a range of one order are collected
// as record numbers first (a changed key would lose a walk's place), then ticked, then
// changed by one operation after one look at every change it makes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/docket/docket_entry.h"

// Keys from `from` on, while the key's first to.size() characters are not above `to`
// (empty: to the end of the order).
struct KeyRange {
  std::string from, to;
};

// The ranges of each order. Client and matter are cut and upper-cased as in the client
// key; an empty start is the first entry, an empty end the last. Dates are six digits or
// empty; a range across 2079/2080 is two ranges, as the century digit sorts 2080-2083
// first.
std::vector<KeyRange> ClientRanges(std::string_view fromClient, std::string_view fromMatter,
                                   std::string_view toClient, std::string_view toMatter);
std::vector<KeyRange> DateRanges(std::string_view from, std::string_view to);
std::vector<KeyRange> AttorneyRanges(std::string_view initials);
std::vector<KeyRange> RefNoRanges(std::string_view from, std::string_view to);

// Record numbers of the entries in the ranges of the order's index, each once, in the
// order's order. Nothing is changed while walking.
std::vector<int32_t> CollectRecords(char order, const std::vector<KeyRange>& ranges);

// Initials `from` become `to` in every attorney field; where `to` is then named twice the
// first field keeps it and the later one is emptied. Answers whether the entry changed.
bool ReplaceAttorney(DocketEntry& entry, std::string_view from, std::string_view to);

// Adds the time to the due date and moves it off closed days in the configured
// direction; a chained entry is marked as changed by hand. False (entry unchanged, reason
// in `note`) when the date would leave the calendar's window; otherwise `note` names the
// closed day moved off, or is empty.
bool ShiftDueDate(DocketEntry& entry, char unit, int32_t amount, std::string& note);

// One planned change: the entry as read and as it is to be stored (`remove`: deleted).
struct PlannedChange {
  int32_t record = 0;
  DocketEntry before, after;
  std::string text;  // old -> new, for the preview
  bool remove = false;
};

// Stores every change, one entry at a time, each only where its entry still reads as
// `before`. Where someone else changed or deleted it meanwhile, the person is shown what
// stands there now and chooses: leave it, store this change over it (a deleted one: add it
// anew), or stop here. A stop request is served between two entries. Answers how many
// were changed.
int ApplyChanges(const std::vector<PlannedChange>& changes);
