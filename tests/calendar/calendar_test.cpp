// The calendar arithmetic and the holidays, checked against the standard library's civil
// calendar over every date of the two-digit year window (1984-2083).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "shared/calendar/date_settings.h"
#include "shared/calendar/date_text.h"
#include "shared/calendar/holidays.h"

namespace {
using namespace std::chrono;

// The window is exactly 100 years, so each two-digit year stands for one year only: 84 to 99 are
// 1984 to 1999, and 00 to 83 are 2000 to 2083. It holds 36525 dates, 25 of its years being leap
// years.
const sys_days kFirst = sys_days{1984y / January / 1};
const sys_days kLast = sys_days{2083y / December / 31};

// The loops skip a step whose expected date lies outside the window, since Text would drop the
// century and make it look like a date inside. The wrap there has its own cases.
bool InWindow(const year_month_day& d) {
  return d >= year_month_day{kFirst} && d <= year_month_day{kLast};
}

// Keeps the last two digits of the year and pads each part with a zero, so 7 March 2005 gives
// "050307".
std::string Text(const year_month_day& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02u%02u", static_cast<int>(d.year()) % 100,
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return buf;
}

// A day beyond the end of its month becomes that month's last day.
year_month_day ClampToMonth(const year_month_day& d) {
  // Adding months or years in chrono keeps the day number even when the month is too short, so 31
  // January 1992 plus one month is an invalid 31 February until this turns it into the 29th.
  return d.ok() ? d : year_month_day{d.year() / d.month() / last};
}

// Runs one in-place date operation on a fresh DateText and hands back the resulting text, so that
// table rows and loops can compare plain strings.
std::string Apply(void (*op)(DateText&, int), const std::string& start, int count) {
  DateText t(start);
  op(t, count);
  return t.str();
}
// Has the exact function type that Apply's pointer parameter needs.
void AddDaysOp(DateText& t, int n) {
  AddDays(t, n);
}

TEST(Calendar, WeekdayAndDayNumberOfEveryDateMatchTheCivilCalendar) {
  const char* names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (sys_days d = kFirst; d <= kLast; d += days{1}) {
    year_month_day ymd{d};
    std::string t = Text(ymd);
    // c_encoding counts from Sunday as 0, which fixes the order of the names table.
    ASSERT_EQ(WeekdayName(t).view(), names[weekday{d}.c_encoding()]) << t;
    // Day numbers count from 31 December 1983, so the first date of the window is 1 and 0 is free
    // to mean "not a date".
    ASSERT_EQ(DateToDayNumber(t), (d - sys_days{1983y / December / 31}).count()) << t;
    ASSERT_EQ(DayNumberToDate(DateToDayNumber(t)).view(), t);
  }
}

TEST(Calendar, AddDaysOverEveryDateMatchesTheCivilCalendar) {
  for (sys_days d = kFirst; d <= kLast; d += days{1}) {
    std::string t = Text(year_month_day{d});
    // The steps of 30000 days, about 82 years, stay inside the window only for the 6525 dates
    // nearest the end they start from.
    for (int n : {1, -1, 7, -7, 365, -365, 30000, -30000}) {
      year_month_day want{d + days{n}};
      if (!InWindow(want)) continue;
      ASSERT_EQ(Apply(AddDaysOp, t, n), Text(want)) << t << " + " << n;
    }
  }
}

TEST(Calendar, YearAndMonthStepsOverEveryDateMatchTheCivilCalendar) {
  for (sys_days d = kFirst; d <= kLast; d += days{1}) {
    year_month_day ymd{d};
    std::string t = Text(ymd);
    bool feb29 = ymd.month() == February && ymd.day() == 29d;

    // 29 February becomes 28 February in a common year; other dates keep month and day.
    for (int n : {1, -1, 4, 12, -37, 99, -99}) {
      year_month_day want = ClampToMonth(ymd + years{n});
      if (!InWindow(want)) continue;
      ASSERT_EQ(Apply(AddYears, t, n), Text(want)) << t << " + " << n << " years";
    }

    // The year step comes first: a 29 February that a year step lands in a common year has
    // become the 28th before the months move.
    for (int n : {0, 1, 2, 11, 12, 13, 25, 1188}) {
      // The count splits into whole years and leftover months; overflow says that the leftover
      // months cross a year's end, which moves the year once more. For February and 11 months, 2 +
      // 11 is 13, so the date lands in the next year.
      int yearStep = n / 12;
      bool overflow = static_cast<unsigned>(ymd.month()) + n % 12 > 12;
      year_month_day start = ymd;
      // From 29 February 1992, 13 months give a year step of 1 into 1993, a common year, so the
      // start becomes the 28th and the result is 28 March 1993. Adding the months directly would
      // give the 29th. With no year step and no overflow the year stays the same leap year and the
      // 29th stands.
      if (feb29 && ((yearStep > 0 && !(ymd.year() + years{yearStep}).is_leap()) ||
                    (overflow && !(ymd.year() + years{yearStep + 1}).is_leap())))
        start = ymd.year() / February / 28;
      year_month_day want = ClampToMonth(start + months{n});
      if (!InWindow(want)) continue;
      ASSERT_EQ(Apply(AddMonths, t, n), Text(want)) << t << " + " << n << " months";
    }

    // SubtractMonths takes its count as a negative number. Going back, only the final month limits
    // the day: 29 February 1992 less 13 months is expected to be 29 January 1991, with no earlier
    // change to the 28th.
    for (int n : {1, 2, 11, 12, 13, 1188}) {
      year_month_day want = ClampToMonth(ymd - months{n});
      if (!InWindow(want)) continue;
      ASSERT_EQ(Apply(SubtractMonths, t, -n), Text(want)) << t << " - " << n << " months";
    }
  }
}

TEST(Calendar, NamedCasesAndTheWrapAtTheWindowEnds) {
  struct Case {
    const char* what;
    void (*op)(DateText&, int);
    const char* start;
    int count;
    const char* want;
  } cases[] = {
      {"days", AddDaysOp, "841231", 1, "850101"},
      {"days", AddDaysOp, "991231", 1, "000101"},
      {"years", AddYears, "920229", 1, "930228"},
      {"years", AddYears, "920229", 4, "960229"},
      {"years", AddYears, "000229", 1, "010228"},
      {"years", AddYears, "830615", 1, "840615"},
      {"months", AddMonths, "920131", 1, "920229"},
      {"months", AddMonths, "910131", 1, "910228"},
      {"months", AddMonths, "911231", 2, "920229"},
      {"months", AddMonths, "920229", 13, "930328"},
      {"months", AddMonths, "920229", 12, "930228"},
      {"months", SubtractMonths, "920115", -1, "911215"},
      {"months", SubtractMonths, "920115", -13, "901215"},
      {"months", SubtractMonths, "000115", -1, "991215"},
      {"months", SubtractMonths, "920331", -1, "920229"},
      // Past either end of the window a date wraps by whole 100-year cycles, as years do.
      {"days", AddDaysOp, "831231", 1, "840101"},
      {"days", AddDaysOp, "840101", -1, "831231"},
      {"months", SubtractMonths, "840115", -1, "831215"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Apply(c.op, c.start, c.count), c.want) << c.start << " " << c.count << " " << c.what;

  EXPECT_EQ(DateToDayNumber("840101"), 1);
  // 1984 has 366 days, so the next New Year's Day is number 367.
  EXPECT_EQ(DateToDayNumber("850101"), 367);
  EXPECT_EQ(DateToDayNumber("000101"), 5845);
  // 32767 is the largest signed 16-bit number, so the following day checks that the weekday does
  // not depend on a 16-bit day number.
  EXPECT_EQ(DateToDayNumber("730916"), 32767);
  EXPECT_EQ(WeekdayName("730916").view(), "Sat");
  EXPECT_EQ(WeekdayName("730917").view(), "Sun");  // beyond 16 bits, still right
  EXPECT_EQ(WeekdayName("831231").view(), "Fri");
}

TEST(Calendar, TextsThatAreNotDatesAreLeftAlone) {
  // In turn: empty, too short, a letter among the digits, month 13, 30 February, month and day
  // zero, and one digit too many.
  for (const char* bad : {"", "9001", "90a315", "901315", "900230", "900000", "1234567"}) {
    DateText t(bad);
    // Read back from the DateText rather than taken from bad, so the comparison holds whatever the
    // type keeps of a text that is too long.
    std::string before = t.str();
    AddDays(t, 5);
    AddYears(t, 1);
    AddMonths(t, 3);
    SubtractMonths(t, -3);
    EXPECT_EQ(t.str(), before) << bad;
    EXPECT_EQ(DateToDayNumber(bad), 0) << bad;
    EXPECT_TRUE(LongDateText(bad).empty()) << bad;
    EXPECT_TRUE(WeekdayName(bad).empty()) << bad;
    // The name starts with a marker because a false answer must also leave the caller's string
    // untouched.
    PString<255> name("kept");
    EXPECT_FALSE(FindHoliday(bad, name)) << bad;
    EXPECT_EQ(name.view(), "kept");
  }
}

TEST(Calendar, DisplayForms) {
  // DateSeparator is shared by the whole program, so the test resets the settings on entry and
  // again after changing it.
  ResetDateSettings();
  struct Case {
    const char* date;
    const char* shortForm;
    const char* padded;
    const char* longForm;
  } cases[] = {
      {"890105", "1/5/89", " 1/ 5/89", "Thu January  5, 1989"},
      {"890116", "1/16/89", " 1/16/89", "Mon January 16, 1989"},
      {"000101", "1/1/00", " 1/ 1/00", "Sat January  1, 2000"},
      {"011231", "12/31/01", "12/31/01", "Mon December 31, 2001"},
      {"830917", "9/17/83", " 9/17/83", "Fri September 17, 2083"},
  };
  for (const Case& c : cases) {
    // The short form drops leading zeros from month and day, the padded form puts blanks in their
    // place to keep columns aligned, and both keep two digits for the year.
    EXPECT_EQ(ShortDateText(c.date).view(), c.shortForm);
    EXPECT_EQ(PaddedDateText(c.date).view(), c.padded);
    EXPECT_EQ(LongDateText(c.date).view(), c.longForm);
  }
  EXPECT_EQ(ShortDateText("901301").view(), "13/1/90");  // as typed, before the range check
  EXPECT_TRUE(ShortDateText("90a301").empty());
  DateSeparator = "-";
  EXPECT_EQ(ShortDateText("890105").view(), "1-5-89");
  DateSeparator = "";
  EXPECT_EQ(ShortDateText("920104").view(), "1492");
  ResetDateSettings();

  PString<10> name("unchanged");
  // A month number out of range leaves the output string as it was.
  MonthName(13, name);
  EXPECT_EQ(name.view(), "unchanged");
  MonthName(9, name);
  EXPECT_EQ(name.view(), "September");
  // The digit is '0' for years 84 to 99 and '1' for 00 to 83, following the window's split between
  // centuries.
  EXPECT_EQ(CenturyDigit("991231"), '0');
  EXPECT_EQ(CenturyDigit("840101"), '0');
  EXPECT_EQ(CenturyDigit("000101"), '1');
  EXPECT_EQ(CenturyDigit("731231"), '1');
}

// The ten rules computed from the civil calendar.
std::map<sys_days, std::string> ReferenceHolidays(int y) {
  year yr{y};
  std::map<sys_days, std::string> h;
  // No two rules can meet on one date, so no entry overwrites another; the fourth Thursday of
  // November, for example, falls between the 22nd and the 28th, clear of the 11th.
  h[sys_days{yr / January / 1}] = "New Year's Day";
  h[sys_days{yr / January / Monday[3]}] = "Dr. King's Birthday";
  h[sys_days{yr / February / Monday[3]}] = "Washington's Birthday";
  // The last Monday is not always the fourth: May 1993 has five, so the holiday is the 31st and
  // not the 24th.
  h[sys_days{yr / May / Monday[last]}] = "Memorial Day";
  h[sys_days{yr / July / 4}] = "Independence Day";
  h[sys_days{yr / September / Monday[1]}] = "Labor Day";
  h[sys_days{yr / October / Monday[2]}] = "Columbus Day";
  h[sys_days{yr / November / 11}] = "Veteran's Day";
  h[sys_days{yr / November / Thursday[4]}] = "Thanksgiving Day";
  h[sys_days{yr / December / 25}] = "Christmas Day";
  return h;
}

TEST(Holidays, EveryDateOfTheWindowMatchesTheTenRulesAndWeekends) {
  for (int y = 1984; y <= 2083; ++y) {
    auto holidays = ReferenceHolidays(y);
    for (sys_days d = sys_days{year{y} / January / 1}; d <= sys_days{year{y} / December / 31};
         d += days{1}) {
      std::string t = Text(year_month_day{d});
      weekday wd{d};
      // An empty text means a business day. The weekend is tested before the holidays because its
      // name wins: Christmas Day 1994 fell on a Sunday and is expected as "Sun".
      std::string want;
      if (wd == Saturday)
        want = "Sat";
      else if (wd == Sunday)
        want = "Sun";
      else if (auto it = holidays.find(d); it != holidays.end())
        want = it->second;
      PString<255> name;
      bool closed = FindHoliday(t, name);
      ASSERT_EQ(closed, !want.empty()) << t;
      if (closed) {
        ASSERT_EQ(name.view(), want) << t;
      }
    }
  }
}

// Besides plain holidays, the table holds near misses that must stay open: Friday 3 July 1992,
// although the 4th is a Saturday, the fourth of five Mondays in May 1993, and the day after
// Thanksgiving.
TEST(Holidays, NamedCases) {
  struct Case {
    const char* date;
    const char* name;  // nullptr: a business day
  } cases[] = {
      {"920704", "Sat"},           {"920703", nullptr},
      {"900903", "Labor Day"},     {"921225", "Christmas Day"},
      {"930531", "Memorial Day"},  {"930524", nullptr},
      {"920525", "Memorial Day"},  {"921126", "Thanksgiving Day"},
      {"921111", "Veteran's Day"}, {"921127", nullptr},
      {"941225", "Sun"},           {"900115", "Dr. King's Birthday"},
  };
  for (const Case& c : cases) {
    PString<255> name;
    EXPECT_EQ(FindHoliday(c.date, name), c.name != nullptr) << c.date;
    // A business day has a null name in the table, which must not reach the text comparison.
    if (c.name) {
      EXPECT_EQ(name.view(), c.name) << c.date;
    }
  }
}
}  // namespace
