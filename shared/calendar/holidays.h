// Closed days: every Saturday and Sunday and ten fixed legal holidays (no observed days).
#pragma once
#include <string_view>

#include "shared/platform/pstring.h"

// True when the date is closed; `name` is then "Sat", "Sun" or the holiday's name, and is
// left untouched on a business day. Weekends are named before holidays. A text that is not
// a calendar date is never closed.
bool FindHoliday(std::string_view date, PString<255>& name);
