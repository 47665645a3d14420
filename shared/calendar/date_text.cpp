/*
 * Converts six-digit dates to and from a running day number, and builds weekday names, display
 * texts and date steps on top. Day steps go through the day number, while month and year steps
 * work on the split fields and then shorten the day where the target month lacks it. A day number
 * of 0 marks a text that is not a date, which works because real dates start at 1. The display
 * forms read the separator from the shared settings at each call.
 */
#include "shared/calendar/date_text.h"

#include "shared/calendar/date_settings.h"

namespace {
constexpr int16_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
// Indexed by day number modulo 7: day 1, 1 January 1984, is a Sunday, so Saturday has remainder 0.
constexpr const char* kWeekdays[7] = {"Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri"};

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Leap years from 1984 through window year y - 1.
int32_t LeapYearsBefore(int y) {
  // Window year 84 gives 0 and 85 gives 1, as 1984 is then complete; 89 gives 2, adding 1988.
  return (y - 81) / 4;
}
int32_t DaysBeforeYear(int y) {
  return (y - 84) * 365 + LeapYearsBefore(y);
}

// A zero character as pad puts nothing before a single digit; n must be 0 to 99 to stay within two
// digits.
void AppendNumber(std::string& out, int n, char pad) {
  if (n < 10)
    out += pad == '\0' ? std::string() : std::string(1, pad);
  else
    out += static_cast<char>('0' + n / 10);
  out += static_cast<char>('0' + n % 10);
}
}  // namespace

int WindowYear(int yy) {
  return yy >= 84 ? yy : yy + 100;
}

bool IsLeapYear(int year) {
  return year % 4 == 0;
}

bool SplitDate(std::string_view date, int16_t& year, int16_t& month, int16_t& day) {
  year = month = day = 0;
  if (date.size() != 6 || !AllDigits(date)) return false;
  auto two = [&](size_t i) {
    return static_cast<int16_t>((date[i] - '0') * 10 + (date[i + 1] - '0'));
  };
  year = two(0);
  month = two(2);
  day = two(4);
  return true;
}

// Month and day must be 0 to 99 and are not checked against the calendar, so a caller can build a
// day that is too large and clamp it afterwards. Window year 184 becomes 84.
DateText MakeDate(int year, int month, int day) {
  year = ((year % 100) + 100) % 100;
  char buf[6] = {static_cast<char>('0' + year / 10),  static_cast<char>('0' + year % 10),
                 static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10),
                 static_cast<char>('0' + day / 10),   static_cast<char>('0' + day % 10)};
  return DateText(std::string_view(buf, 6));
}

bool IsCalendarDate(std::string_view date) {
  int16_t y, m, d;
  return SplitDate(date, y, m, d) && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(m, y);
}

int16_t DaysInMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return static_cast<int16_t>(kMonthDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0));
}

int16_t DaysBeforeMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  int16_t days = 0;
  for (int m = 1; m < month; ++m) days = static_cast<int16_t>(days + DaysInMonth(m, year));
  return days;
}

int16_t DaysThroughMonth(int month, int year) {
  if (month < 1 || month > 12) return 0;
  return static_cast<int16_t>(DaysBeforeMonth(month, year) + DaysInMonth(month, year));
}

int32_t DateToDayNumber(std::string_view date) {
  if (!IsCalendarDate(date)) return 0;
  int16_t yy, m, d;
  SplitDate(date, yy, m, d);
  int y = WindowYear(yy);
  return DaysBeforeYear(y) + DaysBeforeMonth(m, y) + d;
}

DateText DayNumberToDate(int32_t n) {
  // Taking 1 off makes the remainder start at 0, and adding the cycle lifts negatives: 0 becomes
  // 36525 and 36526 becomes 1.
  n = ((n - 1) % kWindowDays + kWindowDays) % kWindowDays + 1;
  // Dividing by 366 can fall short: 732 first gives year 85, and as 731 days precede year 86 the
  // loop moves on to 1 January 1986.
  int y = 84 + (n - 1) / 366;  // never late; step forward while the next year starts earlier
  while (DaysBeforeYear(y + 1) < n) ++y;
  int r = n - DaysBeforeYear(y);
  int m = 1;
  while (DaysThroughMonth(m, y) < r) ++m;
  return MakeDate(y, m, r - DaysBeforeMonth(m, y));
}

PString<3> WeekdayName(std::string_view date) {
  int32_t n = DateToDayNumber(date);
  if (n == 0) return {};
  return kWeekdays[n % 7];
}

void MonthName(int month, PString<10>& name) {
  if (month >= 1 && month <= 12) name = kMonthNames[month - 1];
}

PString<8> ShortDateText(std::string_view date) {
  int16_t y, m, d;
  if (!SplitDate(date, y, m, d)) return {};
  std::string out;
  AppendNumber(out, m, '\0');
  out += DateSeparator.view();
  AppendNumber(out, d, '\0');
  out += DateSeparator.view();
  // Copied as text so that a year such as 05 keeps its zero.
  out += date.substr(0, 2);
  return PString<8>(out);
}

PString<8> PaddedDateText(std::string_view date) {
  int16_t y, m, d;
  if (!SplitDate(date, y, m, d)) return {};
  std::string out;
  AppendNumber(out, m, ' ');
  out += DateSeparator.view();
  AppendNumber(out, d, ' ');
  out += DateSeparator.view();
  out += date.substr(0, 2);
  return PString<8>(out);
}

PString<24> LongDateText(std::string_view date) {
  if (!IsCalendarDate(date)) return {};
  int16_t y, m, d;
  SplitDate(date, y, m, d);
  PString<10> month;
  MonthName(m, month);
  std::string out(WeekdayName(date).view());
  out += ' ';
  out += month.view();
  out += ' ';
  AppendNumber(out, d, ' ');
  out += ", ";
  out += y > 83 ? "19" : "20";
  out += date.substr(0, 2);
  return PString<24>(out);
}

void AddDays(DateText& date, int32_t count) {
  int32_t n = DateToDayNumber(date.view());
  if (n == 0) return;
  date = DayNumberToDate(n + count);
}

void AddYears(DateText& date, int count) {
  if (!IsCalendarDate(date.view())) return;
  int16_t y, m, d;
  SplitDate(date.view(), y, m, d);
  int ny = ((y + count) % 100 + 100) % 100;
  if (m == 2 && d == 29 && !IsLeapYear(ny)) d = 28;
  date = MakeDate(ny, m, d);
}

void ClampDayToMonth(DateText& date) {
  int16_t y, m, d;
  if (!SplitDate(date.view(), y, m, d) || m < 1 || m > 12) return;
  if (d > DaysInMonth(m, y)) date = MakeDate(y, m, DaysInMonth(m, y));
}

void AddMonths(DateText& date, int count) {
  if (!IsCalendarDate(date.view()) || count < 0) return;
  if (count > 11) {
    AddYears(date, count / 12);
    count %= 12;
  }
  int16_t y, m, d;
  SplitDate(date.view(), y, m, d);
  int nm = m + count;
  if (nm > 12) {
    nm -= 12;
    AddYears(date, 1);
    // Split again because the year step may have shortened the day: 29 February 1992 plus 11
    // months goes through 28 February 1993 to 28 January 1993.
    SplitDate(date.view(), y, m, d);
  }
  // The day may now exceed the new month; the clamp below puts it right.
  date = MakeDate(y, nm, d);
  ClampDayToMonth(date);
}

// Unlike AddMonths, this fits the day only once, to the final month: 29 February 1992 less 11
// months is 29 March 1991.
void SubtractMonths(DateText& date, int count) {
  if (!IsCalendarDate(date.view()) || count >= 0) return;
  int16_t yy, m, d;
  SplitDate(date.view(), yy, m, d);
  int64_t n = -static_cast<int64_t>(count);
  int64_t y = yy;
  int64_t month = m;
  if (n > 11) {
    y -= n / 12;
    n %= 12;
  }
  if (month < n) {
    y -= 1;
    month = month - n + 12;
  } else {
    month -= n;
  }
  // An equal month and count leave 0: March less 3 months is December of the year before.
  if (month == 0) {
    month = 12;
    y -= 1;
  }
  date = MakeDate(static_cast<int>(((y % 100) + 100) % 100), static_cast<int>(month), d);
  ClampDayToMonth(date);
}

bool DateBefore(std::string_view a, std::string_view b) {
  int16_t ay, am, ad, by, bm, bd;
  SplitDate(a, ay, am, ad);
  SplitDate(b, by, bm, bd);
  // The window year leads the key, so 31 December 1999 gives 991231 and 1 January 2000 gives
  // 1000101, which compares as later.
  int ka = WindowYear(ay) * 10000 + am * 100 + ad;
  int kb = WindowYear(by) * 10000 + bm * 100 + bd;
  return ka < kb;
}

char CenturyDigit(std::string_view date) {
  return !date.empty() && (date[0] == '8' || date[0] == '9') ? '0' : '1';
}
