// Dates as six digits YYMMDD, the day count used for weekdays and day arithmetic, the
// display forms and the calendar operations. Two-digit years 84-99 are 1984-1999 and
// 00-83 are 2000-2083. Every operation accepts any text: a text that is not six digits
// with a real month is not a date, and the in-place operations leave it as it is.
#pragma once
#include <cstdint>
#include <string_view>

#include "shared/platform/pstring.h"

using DateText = PString<6>;

// The window year: YY for 84-99, YY + 100 for 00-83 (2000 is 100).
int WindowYear(int yy);
// Leap years are those whose two-digit (equally window) year is divisible by 4, which is
// exact for every year of the window.
bool IsLeapYear(int year);

// Splits six digits into year YY, month and day; false (all three 0) when the text is not
// six digits.
bool SplitDate(std::string_view date, int16_t& year, int16_t& month, int16_t& day);
// Six digits from year (reduced into 00-99), month and day.
DateText MakeDate(int year, int month, int day);
// True for six digits with month 1-12 and a day that exists in that month.
bool IsCalendarDate(std::string_view date);

// year: two-digit or window year. Months outside 1-12 give 0.
int16_t DaysInMonth(int month, int year);
int16_t DaysBeforeMonth(int month, int year);
int16_t DaysThroughMonth(int month, int year);

// Days since Saturday 31 December 1983 (1 January 1984 is 1). Kept in 32 bits so that
// the dates after 16 September 2073 (beyond 16 bits) still get the right weekday and
// arithmetic; the last date of the window, 31 December 2083, is 36525. No stored file
// holds a day number. 0 for a text that is not a calendar date.
int32_t DateToDayNumber(std::string_view date);
// The inverse; a number outside 1..36525 is first brought into the window by whole
// 100-year cycles, as a year step past 2083 wraps into 1984.
DateText DayNumberToDate(int32_t n);
constexpr int32_t kWindowDays = 36525;

// "Sat" for day numbers divisible by 7, then "Sun", "Mon" ... "Fri"; empty for a text
// that is not a date.
PString<3> WeekdayName(std::string_view date);
// English name of months 1-12; other months leave `name` unchanged.
void MonthName(int month, PString<10>& name);

// Display forms, with the configured DateSeparator: 1/5/89, " 1/ 5/89" and
// "Thu January  5, 1989". The short and padded forms show any six digits (13/1/90 as
// typed); the long form needs a calendar date. Empty otherwise.
PString<8> ShortDateText(std::string_view date);
PString<8> PaddedDateText(std::string_view date);
PString<24> LongDateText(std::string_view date);

// In place; texts that are not dates are left alone.
void AddDays(DateText& date, int32_t count);
// The year moves and wraps inside the window; 29 February becomes 28 February in a
// common year.
void AddYears(DateText& date, int count);
void ClampDayToMonth(DateText& date);
// count >= 0; the year step runs first (29 Feb 1992 + 13 months is 28 Mar 1993).
void AddMonths(DateText& date, int count);
// count < 0.
void SubtractMonths(DateText& date, int count);

// True when a lies before b in the calendar (through the year window).
bool DateBefore(std::string_view a, std::string_view b);

// "0" before dates whose year begins with 8 or 9, "1" otherwise, so that keys and search
// texts sort across the turn of the century.
char CenturyDigit(std::string_view date);
