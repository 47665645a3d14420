// The scrub's test of a stored docket record.
#pragma once
#include <cstdint>
#include <string>

#include "shared/docket/docket_entry.h"

// Why the entry could never have come from the entry form, or empty when it could:
// a length byte beyond its field (lengthsOk false), no client, no due date, a due date
// that is not a date, a time that is not a time.
std::string EntryFault(const DocketEntry& entry, bool lengthsOk);
// True for an empty time and for the stored form of a time, e.g. "A 9:05", "P12:30".
bool IsStoredTime(std::string_view time);
