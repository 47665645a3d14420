// The configuration values the date engine reads. The docket layer fills them from the
// configuration record (the extra closed days from their own file); until then they hold
// the desk program's built-in values.
#pragma once
#include <vector>

#include "shared/platform/pstring.h"

// "F": a due date on a closed day moves forward to the next business day; anything
// else moves it back (an empty item from a blank configuration included).
extern char MoveDirection;
// Between month, day and year in typed and shown dates; empty in a blank
// configuration, where dates then show without separators.
extern PString<1> DateSeparator;

// Which days besides weekends a court is closed on.
enum class HolidayCalendar {
  FixedTen,       // ten holidays on their own days, no observed days (the shipped table)
  Federal,        // the federal courts: eleven holidays, each with its observed day
  FederalWithDC,  // the same and Inauguration Day, as the District of Columbia's courts
};
extern HolidayCalendar CourtCalendar;

// A day the office has marked closed (a court closure, a declared or a state holiday).
struct ExtraClosedDay {
  PString<6> date;  // the date text of the calendar
  PString<30> name;
};
// Consulted by every move, in addition to the calendar; dates in any order.
extern std::vector<ExtraClosedDay> ExtraClosedDays;

// Back to the built-in values: "B", "/", the fixed ten and no extra closed days.
void ResetDateSettings();
