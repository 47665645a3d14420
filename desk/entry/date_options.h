// The options behind a due date that is already filled in: advance it by one unit, type
// it anew, or add a chosen amount of time in the Add Time window.
#pragma once
#include <cstdint>

#include "desk/forms/menu_key.h"
#include "shared/platform/pstring.h"

// The options window for a filled-in due date. May change the date; leaves a key code in
// key (13 after a change, Esc and the form's moving keys passed through). The entry form
// calls it with the legend of those moving keys.
void DateEditingOptions(PString<6>& date, uint8_t& key, bool withLegend);

// Adds days, weeks, months or years to the date, asking for confirmation. Leaves its last
// key in MenuKey; Esc or N at the question puts the date back.
void AddTimeWindow(PString<6>& date);
