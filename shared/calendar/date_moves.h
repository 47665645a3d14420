// Moving dates by periods and off closed days, without a word to the user: the screens
// show what these did.
#pragma once
#include <cstdint>

#include "shared/calendar/date_text.h"
#include "shared/platform/pstring.h"

// Steps the date one day at a time in direction `step` (+1 forward, -1 back) until it is a
// business day. Answers whether it moved; `closedName` (if given) gets the name of the
// closed day it started on.
bool MoveOffClosedDays(DateText& date, int step, PString<255>* closedName = nullptr);

// Adds `amount` of unit "D", "W", "M" or "Y" to the date. Answers false, leaving the date
// as it is, for a subtraction beyond 30000 days, 1188 months or 99 years. Other units
// leave the date as it is and answer true. No move off closed days.
bool AddTimeUnits(DateText& date, char unit, int32_t amount);
