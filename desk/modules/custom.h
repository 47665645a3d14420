// Customization's keeping of the reserved dates.
#pragma once
#include "shared/dates/date_entry.h"

// The filled dates first, in date order and each once, then the empty entries.
ReservedDateTable SortedReservedDates(const ReservedDateTable& dates);
