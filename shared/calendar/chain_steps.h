// The date of one step of a chain of deadlines. Every step counts from the trigger date,
// never from the step before it, so that one moved step cannot drag the others along.
#pragma once
#include <cstdint>

#include "shared/calendar/date_text.h"
#include "shared/platform/pstring.h"

struct StepRule {
  int32_t Amount = 0;    // 0..999
  char Unit = 'D';       // 'D', 'W', 'M' or 'Y'
  char Direction = 'F';  // 'F' counts forward from the trigger, 'B' back
};

struct StepDate {
  bool Ok = false;  // false: the rule is not one of D/W/M/Y and F/B, or the count
                    // leaves the calendar (1984-2083); the dates are then empty
  DateText Raw;     // trigger plus or minus the amount, before any move
  DateText Due;     // Raw moved off closed days
  bool Moved = false;
  PString<255> ClosedName;  // what Raw fell on, when it moved
  // Counted back and moved back although closed days are moved forward elsewhere: a
  // period measured before an event must not shrink by moving the date towards it.
  bool BackAgainstSetting = false;
};

// Trigger plus or minus amount x unit (months and years as AddMonths/AddYears, the day
// clamped to the month), then off weekends and holidays: back for a step counted back,
// in the direction of `moveDirection` ('F' forward, anything else back) for a step
// counted forward.
StepDate ComputeStepDate(const DateText& trigger, const StepRule& rule, char moveDirection);
