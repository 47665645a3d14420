#include "shared/calendar/holidays.h"

#include "shared/calendar/date_text.h"

namespace {
// Day of the month of the n-th weekday `target` (0 Saturday ... 6 Friday).
int NthWeekday(int year, int month, int target, int n) {
  int w = DateToDayNumber(MakeDate(year, month, 1).view()) % 7;
  int first = w <= target ? 1 + (target - w) : 1 + 7 - w + target;
  return first + 7 * (n - 1);
}
constexpr int kMonday = 2, kThursday = 5;
}  // namespace

bool FindHoliday(std::string_view date, PString<255>& name) {
  PString<3> weekday = WeekdayName(date);
  if (weekday.empty()) return false;
  if (weekday.view() == "Sat" || weekday.view() == "Sun") {
    name = weekday.view();
    return true;
  }
  int16_t y, m, d;
  SplitDate(date, y, m, d);
  const char* holiday = nullptr;
  switch (m) {
    case 1:
      if (d == 1)
        holiday = "New Year's Day";
      else if (d == NthWeekday(y, 1, kMonday, 3))
        holiday = "Dr. King's Birthday";
      break;
    case 2:
      if (d == NthWeekday(y, 2, kMonday, 3)) holiday = "Washington's Birthday";
      break;
    case 5: {
      int last = NthWeekday(y, 5, kMonday, 4);
      if (last < 25) last += 7;
      if (d == last) holiday = "Memorial Day";
      break;
    }
    case 7:
      if (d == 4) holiday = "Independence Day";
      break;
    case 9:
      if (d == NthWeekday(y, 9, kMonday, 1)) holiday = "Labor Day";
      break;
    case 10:
      if (d == NthWeekday(y, 10, kMonday, 2)) holiday = "Columbus Day";
      break;
    case 11:
      if (d == 11)
        holiday = "Veteran's Day";
      else if (d == NthWeekday(y, 11, kThursday, 4))
        holiday = "Thanksgiving Day";
      break;
    case 12:
      if (d == 25) holiday = "Christmas Day";
      break;
  }
  if (!holiday) return false;
  name = holiday;
  return true;
}
