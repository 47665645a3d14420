#include <string>

#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "desk/shell/shell.h"
#include "shared/calendar/date_settings.h"

namespace {
using CalculateTest = ModuleTest;

TEST_F(CalculateTest, AddsTheAmountAndShowsTheResultWithAnyMoveOffAClosedDay) {
  const struct {
    const char* what;
    const char* start;  // empty: today, Friday 1 March 1991
    const char* unit;
    const char* count;
    const char* notice;  // the key for the move notice, or nullptr when none is shown
    const char* result;
    const char* moveLine;  // row 17, or "" when there is none
  } cases[] = {
      {"today by default", "", "D", "14", nullptr, "Fri March 15, 1991", ""},
      {"weeks", "3/1/91", "W", "2", nullptr, "Fri March 15, 1991", ""},
      {"a minus sign goes back", "3/20/91", "D", "-5", nullptr, "Fri March 15, 1991", ""},
      {"months keep the day within the month", "1/31/91", "M", "1", nullptr,
       "Thu February 28, 1991", ""},
      {"years", "3/15/91", "Y", "-1", nullptr, "Thu March 15, 1990", ""},
      {"a Saturday moves back to the Friday", "3/1/91", "D", "15", "Y", "Fri March 15, 1991",
       "Moved from:"},
      {"N in the notice keeps the Saturday", "3/1/91", "D", "15", "N", "Sat March 16, 1991",
       "Falls on:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuKey = 'C';
    Type(c.start).Enter().Type(c.unit).Type(c.count).Enter();
    if (c.notice) Expect("Due Date moved to").Type(c.notice);
    std::string result, move;
    feed.Look([&] {
      result = con.Text(30, 15, 30);
      move = con.Row(17);
    });
    Esc();
    Run(CalculateDateModule);
    EXPECT_EQ(result.substr(0, std::string(c.result).size() + 1), std::string(c.result) + " ");
    if (*c.moveLine) {
      EXPECT_NE(move.find(c.moveLine), std::string::npos) << move;
      EXPECT_NE(move.find("Sat March 16, 1991"), std::string::npos) << move;
    } else {
      EXPECT_EQ(move.find_first_not_of(' '), std::string::npos) << move;
    }
    // Esc must not reach the Add menu, which would take 27 as leaving it.
    EXPECT_EQ(MenuKey, 'C');
    EXPECT_EQ(HelpContext, 'T');
  }
}

TEST_F(CalculateTest, F1ShowsHowToTypeTheDateThenThisScreensPage) {
  static std::vector<int>* pagesSeen;
  std::vector<int> pages;
  pagesSeen = &pages;
  SetHelpFunction([](int p) { pagesSeen->push_back(p); });
  MenuKey = 'C';
  feed.Ext(Scan::F1);
  Type("3/1/91").Enter();
  feed.Ext(Scan::F1);
  Type("D");
  feed.Ext(Scan::F1);
  Type("14").Enter();  // Friday 15 March: no move to answer
  Esc();
  Run(CalculateDateModule);
  SetHelpFunction(nullptr);
  // The starting date is a date field; the unit and the count belong to this screen, not
  // to the Add Time window of the entry form.
  EXPECT_EQ(pages, (std::vector<int>{4, 35, 35}));
}

TEST_F(CalculateTest, ShowsWhichHolidaysItUsedAndMovesByThem) {
  CourtCalendar = HolidayCalendar::Federal;
  // Monday 29 June 2026 + 4 days is Friday 3 July: the 4th is a Saturday, so the federal
  // courts close the Friday, which the fixed ten would keep open.
  Type("6/29/26").Enter().Type("D").Type("4").Enter();
  Expect("Independence Day (observed)").Enter();
  std::string calendar, result;
  feed.Look([&] {
    calendar = con.Row(21);
    result = con.Text(30, 15, 30);
  });
  Esc();
  Run(CalculateDateModule);
  EXPECT_NE(calendar.find("Holidays: Federal courts"), std::string::npos) << calendar;
  EXPECT_EQ(result.substr(0, 18), "Thu July  2, 2026 ");
  ResetDateSettings();
}

TEST_F(CalculateTest, RepeatsUntilEscKeepingTheStartingDateAndUnit) {
  Type("3/1/91").Enter().Type("W").Type("1").Enter();
  Expect("Fri March  8, 1991").Type(" ");
  // The same start and unit are offered again: Enter twice, then a new count.
  Expect("Starting date:").Enter().Enter().Type("3").Enter();
  Expect("Fri March 22, 1991").Type(" ");
  Esc();
  Run(CalculateDateModule);
}

TEST_F(CalculateTest, AWrongCountIsRefusedAndTypedAgain) {
  Type("3/1/91").Enter().Type("D").Type("1x").Enter();
  Expect("Let's use numbers, please").Type(" ");
  Type("3").Enter().Expect("Mon March  4, 1991").Esc();
  Run(CalculateDateModule);
}
}  // namespace
