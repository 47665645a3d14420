/*
 * Holds the shared date settings; the reset must repeat the same values as the definitions.
 */
#include "shared/calendar/date_settings.h"

char MoveDirection = 'B';
PString<1> DateSeparator = "/";
HolidayCalendar CourtCalendar = HolidayCalendar::FixedTen;
std::vector<ExtraClosedDay> ExtraClosedDays;

void ResetDateSettings() {
  MoveDirection = 'B';
  DateSeparator = "/";
  CourtCalendar = HolidayCalendar::FixedTen;
  ExtraClosedDays.clear();
}
