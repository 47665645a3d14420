// Closed days: every Saturday and Sunday, the holidays of the chosen calendar
// (CourtCalendar: the fixed ten by default, with no observed days) and the office's extra
// closed days.
#pragma once
#include <string_view>

#include "shared/calendar/date_settings.h"
#include "shared/platform/pstring.h"

// True when the date is closed; `name` is then "Sat", "Sun" or the holiday's name, and is
// left untouched on a business day. Weekends are named before holidays, the office's own
// closed days before the calendar's. A text that is not a calendar date is never closed.
bool FindHoliday(std::string_view date, PString<255>& name);

// The holiday of one calendar on the date, or nullptr; weekends and the office's closed
// days are not looked at. Observed days are named "<holiday> (observed)".
const char* CalendarHoliday(HolidayCalendar calendar, std::string_view date);

// The name the customization screens and Calculate Date show for a calendar.
const char* HolidayCalendarName(HolidayCalendar calendar);

// With the fixed ten, a due date moved forward off one of these holidays may land a day
// late where the court is open that day (many state courts are on Columbus Day and
// Veterans Day).
bool SomeStateCourtsOpenOn(std::string_view holidayName);
