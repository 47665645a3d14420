// The time-of-day field: hour, minutes and an AM/PM letter typed separately and stored
// as the six characters of DueTime ("A 9:05"), or empty for no time.
#pragma once
#include <cstdint>

#include "shared/platform/pstring.h"

// Placement 1 is the entry form's field (47, 14); placement 2 the one other features put
// into their windows (38, 5).
enum class TimePlacement { EntryForm = 1, Window = 2 };

// Edits the time in place; leaves the key that ended it (5, 9, 13, 24, 26 or 27) in key.
// Esc keeps the time as it came in. A finished time is always complete: parts the user
// never reached are filled in (minutes "00", the proposed letter).
void EnterTime(PString<6>& time, uint8_t& key, TimePlacement placement);
