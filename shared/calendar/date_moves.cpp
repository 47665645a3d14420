/*
 * Moves dates by signed periods or off closed days, relying on the calendar's day arithmetic and
 * the closed-day lookup.
 */
#include "shared/calendar/date_moves.h"

#include <cstdint>

#include "shared/calendar/holidays.h"

bool MoveOffClosedDays(DateText& date, int step, PString<255>* closedName) {
  PString<255> name;
  if (!FindHoliday(date.view(), name)) return false;
  // Copied before the loop, whose lookups reuse the same buffer.
  if (closedName != nullptr) *closedName = name;
  do {
    AddDays(date, step);
  } while (FindHoliday(date.view(), name));
  return true;
}

bool AddTimeUnits(DateText& date, char unit, int32_t amount) {
  int32_t n = amount;
  if (unit == 'W') {
    n *= 7;
    unit = 'D';
  }
  // Applied once weeks have become days: 4285 weeks back is 29995 days and passes, 4286 is 30002
  // and is refused.
  const int32_t limit = unit == 'Y' ? 99 : unit == 'M' ? 1188 : unit == 'D' ? 30000 : INT32_MAX;
  if (n < 0 && -n > limit) return false;
  switch (unit) {
    case 'Y':
      AddYears(date, n);
      break;
    case 'M':
      if (n < 0)
        SubtractMonths(date, n);
      else
        AddMonths(date, n);
      break;
    case 'D':
      AddDays(date, n);
      break;
    default:
      break;
  }
  return true;
}
