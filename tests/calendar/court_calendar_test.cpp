// The court calendars: the federal courts' holidays against a table written by an
// independent holiday library (reference/federal_holidays.js), the named cases that
// holiday tables get wrong, the office's own closed days and their file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shared/calendar/closed_days.h"
#include "shared/calendar/date_moves.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/date_text.h"
#include "shared/calendar/holidays.h"
#include "shared/platform/files.h"
#include "shared/platform/memory_files.h"

namespace {
using namespace std::chrono;

class CourtCalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDateSettings(); }
  void TearDown() override { ResetDateSettings(); }
};

// "2027-06-18" to the calendar's "270618".
std::string DateOf(const std::string& iso) {
  return iso.substr(2, 2) + iso.substr(5, 2) + iso.substr(8, 2);
}

std::string IsoOf(const year_month_day& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return buf;
}

TEST_F(CourtCalendarTest, FederalCalendarMatchesTheIndependentTableOnEveryWeekday) {
  const auto table = std::filesystem::path(__FILE__).parent_path() / "reference" /
                     "federal_holidays_1984_2083.txt";
  std::ifstream in(table);
  ASSERT_TRUE(in) << table;
  std::set<std::string> reference;
  for (std::string line; std::getline(in, line);)
    if (line.size() >= 10) reference.insert(line.substr(0, 10));
  ASSERT_GT(reference.size(), 1000u);

  // Every difference has its reason: the table counts Dr. King's Birthday before it
  // became a holiday in 1986.
  const std::set<std::string> explained = {"1984-01-16", "1985-01-21"};
  std::set<std::string> onlyOurs, onlyTheirs;
  for (sys_days day = sys_days{1984y / January / 1}; day <= sys_days{2083y / December / 31};
       day += days{1}) {
    const weekday wd{day};
    if (wd == Saturday || wd == Sunday) continue;
    const std::string iso = IsoOf(year_month_day{day});
    const bool ours = CalendarHoliday(HolidayCalendar::Federal, DateOf(iso)) != nullptr;
    const bool theirs = reference.count(iso) > 0;
    if (ours && !theirs) onlyOurs.insert(iso);
    if (theirs && !ours) onlyTheirs.insert(iso);
  }
  EXPECT_TRUE(onlyOurs.empty()) << *onlyOurs.begin();
  EXPECT_EQ(onlyTheirs, explained);
}

TEST_F(CourtCalendarTest, NamedCases) {
  struct Case {
    HolidayCalendar calendar;
    const char* iso;
    const char* name;  // nullptr: open
  };
  const HolidayCalendar F = HolidayCalendar::Federal, D = HolidayCalendar::FederalWithDC,
                        T = HolidayCalendar::FixedTen;
  const Case cases[] = {
      {F, "2026-07-03", "Independence Day (observed)"},  // the 4th is a Saturday
      {T, "2026-07-03", nullptr},                        // the fixed ten know no observed days
      {F, "2027-06-18", "Juneteenth (observed)"},
      {T, "2027-06-18", nullptr},
      {F, "2027-12-24", "Christmas Day (observed)"},
      {F, "2027-12-31", "New Year's Day (observed)"},  // for 1 January 2028, a year early
      {F, "2028-01-03", nullptr},                      // not also the Monday after
      {F, "2022-12-26", "Christmas Day (observed)"},   // the 25th a Sunday
      {F, "2028-11-10", "Veterans Day (observed)"},
      {F, "2020-06-19", nullptr},  // before Juneteenth was a holiday
      {F, "2021-06-18", "Juneteenth (observed)"},
      {F, "1985-01-21", nullptr},  // before Dr. King's Birthday was a holiday
      {T, "1985-01-21", "Dr. King's Birthday"},
      {F, "1986-01-20", "Dr. King's Birthday"},
      {D, "2025-01-20", "Inauguration Day"},
      {F, "2025-01-20", "Dr. King's Birthday"},
      {D, "2017-01-20", "Inauguration Day"},
      {F, "2017-01-20", nullptr},
      {D, "1985-01-21", "Inauguration Day"},  // the 20th a Sunday
      {D, "2029-01-19", nullptr},             // the 20th a Saturday: no day off
      {D, "2026-01-20", nullptr},             // not an inauguration year
      {F, "2026-10-12", "Columbus Day"},
      {F, "2026-11-11", "Veterans Day"},
      {T, "2026-11-11", "Veteran's Day"},
      {F, "2026-11-27", nullptr},  // the day after Thanksgiving is a state holiday only
  };
  for (const Case& c : cases) {
    const char* got = CalendarHoliday(c.calendar, DateOf(c.iso));
    EXPECT_STREQ(got ? got : "(open)", c.name ? c.name : "(open)") << c.iso;
  }
}

TEST_F(CourtCalendarTest, TheMoveFollowsTheChosenCalendarAndTheOfficesClosedDays) {
  struct Case {
    HolidayCalendar calendar;
    int step;
    const char* from;
    const char* to;
    const char* closedName;
  };
  const Case cases[] = {
      {HolidayCalendar::Federal, -1, "2026-07-03", "2026-07-02", "Independence Day (observed)"},
      {HolidayCalendar::FixedTen, -1, "2026-07-03", "2026-07-03", ""},
      {HolidayCalendar::Federal, -1, "2027-06-19", "2027-06-17", "Sat"},  // over the observed Fri
      {HolidayCalendar::FixedTen, -1, "2027-06-19", "2027-06-18", "Sat"},
      {HolidayCalendar::Federal, 1, "2027-12-24", "2027-12-27", "Christmas Day (observed)"},
      {HolidayCalendar::Federal, 1, "2027-12-30", "2027-12-30", ""},
      {HolidayCalendar::Federal, 1, "2027-12-31", "2028-01-03", "New Year's Day (observed)"},
  };
  for (const Case& c : cases) {
    CourtCalendar = c.calendar;
    DateText date(DateOf(c.from));
    PString<255> name;
    const bool moved = MoveOffClosedDays(date, c.step, &name);
    EXPECT_EQ(date.str(), DateOf(c.to)) << c.from;
    EXPECT_EQ(moved, std::string(c.closedName) != "") << c.from;
    if (moved) {
      EXPECT_EQ(name.str(), c.closedName) << c.from;
    }
  }

  // The office's own closed day counts as a holiday, under its name, in any calendar.
  CourtCalendar = HolidayCalendar::FixedTen;
  ExtraClosedDays = {{DateText("261127"), PString<30>("Day after Thanksgiving")}};
  DateText date("261127");
  PString<255> name;
  EXPECT_TRUE(MoveOffClosedDays(date, 1, &name));
  EXPECT_EQ(date.str(), "261130");
  EXPECT_EQ(name.str(), "Day after Thanksgiving");
}

TEST_F(CourtCalendarTest, ClosedDaysFileRoundTripsAndSkipsDamagedRecords) {
  const std::vector<ExtraClosedDay> days = {
      {DateText("270331"), PString<30>("Cesar Chavez Day")},
      {DateText("270419"), PString<30>("Patriots' Day")},
  };
  std::vector<uint8_t> bytes = EncodeClosedDays(days);
  ASSERT_EQ(bytes.size(), 2u * kClosedDayRecordBytes);
  EXPECT_EQ(bytes[0], 6);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 7), "270331");
  EXPECT_EQ(bytes[7], 16);
  EXPECT_EQ(bytes[37], ' ');  // unused room is blanks

  std::vector<ExtraClosedDay> back = DecodeClosedDays(bytes.data(), bytes.size());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].date.str(), "270419");
  EXPECT_EQ(back[1].name.str(), "Patriots' Day");

  // Damage: a date length beyond its room, a name length beyond its room, a date that is
  // not a calendar date, and a record cut short at the end.
  std::vector<uint8_t> damaged = bytes;
  for (int k = 0; k < 3; ++k) damaged.insert(damaged.end(), bytes.begin(), bytes.begin() + 38);
  damaged[2 * 38 + 0] = 7;
  damaged[3 * 38 + 7] = 31;
  std::copy_n("271345", 6, damaged.begin() + 4 * 38 + 1);
  damaged.insert(damaged.end(), bytes.begin(), bytes.begin() + 20);
  back = DecodeClosedDays(damaged.data(), damaged.size());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name.str(), "Cesar Chavez Day");
}

TEST_F(CourtCalendarTest, ClosedDaysFileOnDisk) {
  MemoryFiles files;
  SetFiles(&files);
  std::vector<ExtraClosedDay> days;
  EXPECT_EQ(ReadClosedDays(days), 0);  // missing: none
  EXPECT_TRUE(days.empty());
  std::vector<ExtraClosedDay> many;
  for (int i = 1; i <= 25; ++i) {
    char date[8];
    std::snprintf(date, sizeof date, "2701%02d", i);
    many.push_back({DateText(date), PString<30>("Closure")});
  }
  EXPECT_EQ(WriteClosedDays(many), 0);
  EXPECT_EQ(ReadClosedDays(days), 0);
  EXPECT_EQ(days.size(), static_cast<size_t>(kClosedDays));  // the file holds twenty
  SetFiles(nullptr);
}
}  // namespace
