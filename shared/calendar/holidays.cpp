#include "shared/calendar/holidays.h"

#include <cstdint>

#include "shared/calendar/date_text.h"

namespace {
constexpr int kSaturday = 0, kSunday = 1, kMonday = 2, kThursday = 5, kFriday = 6;

// Day of the month of the n-th weekday `target` (0 Saturday ... 6 Friday).
int NthWeekday(int year, int month, int target, int n) {
  int w = DateToDayNumber(MakeDate(year, month, 1).view()) % 7;
  int first = w <= target ? 1 + (target - w) : 1 + 7 - w + target;
  return first + 7 * (n - 1);
}

// The last Monday of May.
int MemorialDay(int year) {
  int last = NthWeekday(year, 5, kMonday, 4);
  if (last < 25) last += 7;
  return last;
}

constexpr char kColumbusDay[] = "Columbus Day";
constexpr char kVeteransDayFixed[] = "Veteran's Day";

const char* FixedTenHoliday(int y, int m, int d) {
  switch (m) {
    case 1:
      if (d == 1) return "New Year's Day";
      if (d == NthWeekday(y, 1, kMonday, 3)) return "Dr. King's Birthday";
      break;
    case 2:
      if (d == NthWeekday(y, 2, kMonday, 3)) return "Washington's Birthday";
      break;
    case 5:
      if (d == MemorialDay(y)) return "Memorial Day";
      break;
    case 7:
      if (d == 4) return "Independence Day";
      break;
    case 9:
      if (d == NthWeekday(y, 9, kMonday, 1)) return "Labor Day";
      break;
    case 10:
      if (d == NthWeekday(y, 10, kMonday, 2)) return kColumbusDay;
      break;
    case 11:
      if (d == 11) return kVeteransDayFixed;
      if (d == NthWeekday(y, 11, kThursday, 4)) return "Thanksgiving Day";
      break;
    case 12:
      if (d == 25) return "Christmas Day";
      break;
  }
  return nullptr;
}

// A federal holiday of year y: where it falls, and whether a Saturday or Sunday moves
// its observance to the Friday before or the Monday after (the holidays on fixed dates).
struct FederalHoliday {
  int month, day;
  const char* name;
  const char* observedName;
  bool observed;
};

// The legal public holidays of the year, as the federal courts keep them. Dr. King's
// Birthday counts from 1986 and Juneteenth from 2021, the years they became holidays.
int FederalHolidaysOf(int y, bool withInauguration, FederalHoliday (&out)[13]) {
  int n = 0;
  auto add = [&](int m, int d, const char* name, const char* observedName, bool observed) {
    out[n++] = FederalHoliday{m, d, name, observedName, observed};
  };
  add(1, 1, "New Year's Day", "New Year's Day (observed)", true);
  // Every fourth year after 1965; when the 20th is a Sunday the inauguration, and the
  // holiday, is on the Monday. A Saturday gives no day off.
  if (withInauguration && y >= 1965 && (y - 1965) % 4 == 0) {
    const bool sunday = DateToDayNumber(MakeDate(y, 1, 20).view()) % 7 == kSunday;
    add(1, sunday ? 21 : 20, "Inauguration Day", nullptr, false);
  }
  if (y >= 1986) add(1, NthWeekday(y, 1, kMonday, 3), "Dr. King's Birthday", nullptr, false);
  add(2, NthWeekday(y, 2, kMonday, 3), "Washington's Birthday", nullptr, false);
  add(5, MemorialDay(y), "Memorial Day", nullptr, false);
  if (y >= 2021) add(6, 19, "Juneteenth", "Juneteenth (observed)", true);
  add(7, 4, "Independence Day", "Independence Day (observed)", true);
  add(9, NthWeekday(y, 9, kMonday, 1), "Labor Day", nullptr, false);
  add(10, NthWeekday(y, 10, kMonday, 2), kColumbusDay, nullptr, false);
  add(11, 11, "Veterans Day", "Veterans Day (observed)", true);
  add(11, NthWeekday(y, 11, kThursday, 4), "Thanksgiving Day", nullptr, false);
  add(12, 25, "Christmas Day", "Christmas Day (observed)", true);
  return n;
}

const char* FederalCalendarHoliday(int yy, int m, int d, bool withInauguration) {
  // The calendar's two-digit years stand for 1984-2083.
  const int y = yy >= 84 ? 1900 + yy : 2000 + yy;
  const int32_t day = DateToDayNumber(MakeDate(y, m, d).view());
  // Next year's New Year's Day on a Saturday is observed on 31 December, a Friday.
  if (m == 12 && d == 31 && day % 7 == kFriday) return "New Year's Day (observed)";
  FederalHoliday holidays[13];
  const int n = FederalHolidaysOf(y, withInauguration, holidays);
  for (int i = 0; i < n; ++i) {
    const FederalHoliday& h = holidays[i];
    const int32_t actual = DateToDayNumber(MakeDate(y, h.month, h.day).view());
    if (actual == day) return h.name;
    if (!h.observed) continue;
    const int weekday = static_cast<int>(actual % 7);
    // New Year's Day on a Saturday is observed in the year before (above).
    if (weekday == kSaturday && actual - 1 == day && h.month != 1) return h.observedName;
    if (weekday == kSunday && actual + 1 == day) return h.observedName;
  }
  return nullptr;
}
}  // namespace

const char* CalendarHoliday(HolidayCalendar calendar, std::string_view date) {
  if (WeekdayName(date).empty()) return nullptr;
  int16_t y, m, d;
  SplitDate(date, y, m, d);
  switch (calendar) {
    case HolidayCalendar::Federal:
      return FederalCalendarHoliday(y, m, d, false);
    case HolidayCalendar::FederalWithDC:
      return FederalCalendarHoliday(y, m, d, true);
    case HolidayCalendar::FixedTen:
      break;
  }
  return FixedTenHoliday(y, m, d);
}

const char* HolidayCalendarName(HolidayCalendar calendar) {
  switch (calendar) {
    case HolidayCalendar::Federal:
      return "Federal courts";
    case HolidayCalendar::FederalWithDC:
      return "Federal courts with Inauguration Day";
    case HolidayCalendar::FixedTen:
      break;
  }
  return "Fixed ten";
}

bool SomeStateCourtsOpenOn(std::string_view holidayName) {
  return holidayName == kColumbusDay || holidayName == kVeteransDayFixed;
}

bool FindHoliday(std::string_view date, PString<255>& name) {
  PString<3> weekday = WeekdayName(date);
  if (weekday.empty()) return false;
  if (weekday.view() == "Sat" || weekday.view() == "Sun") {
    name = weekday.view();
    return true;
  }
  for (const ExtraClosedDay& closed : ExtraClosedDays) {
    if (!closed.date.empty() && closed.date.view() == date) {
      name = closed.name.empty() ? std::string_view("Closed") : closed.name.view();
      return true;
    }
  }
  const char* holiday = CalendarHoliday(CourtCalendar, date);
  if (!holiday) return false;
  name = holiday;
  return true;
}
