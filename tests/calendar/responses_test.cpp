// Response periods from the day of service: each rule set's order, special responses,
// the Texas answer day, and what they show of their steps.
#include "shared/calendar/responses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Dates(const ResponseComputation& c) {
  std::vector<std::string> out;
  for (const ComputationStep& s : c.steps) out.push_back(s.date.str());
  return out;
}

TEST(ServiceResponse, EachOrderWithEitherDirectionAndMail) {
  struct Case {
    const char* what;
    const char* served;
    Period period;
    int mailDays;
    MailOrder order;
    int direction;
    std::vector<std::string> steps;  // served, then where each step landed
  } cases[] = {
      // The worked example: 30 days to Sunday 31 May 2026.
      {"federal F mail",
       "260501",
       {'D', 30},
       3,
       MailOrder::Federal,
       1,
       {"260501", "260531", "260601", "260604"}},
      {"local F mail", "260501", {'D', 30}, 3, MailOrder::Local, 1, {"260501", "260531", "260603"}},
      {"federal B mail",
       "260501",
       {'D', 30},
       3,
       MailOrder::Federal,
       -1,
       {"260501", "260531", "260529", "260601"}},
      {"local B mail",
       "260501",
       {'D', 30},
       3,
       MailOrder::Local,
       -1,
       {"260501", "260531", "260603"}},
      {"federal F no mail",
       "260501",
       {'D', 30},
       0,
       MailOrder::Federal,
       1,
       {"260501", "260531", "260601"}},
      {"local B no mail",
       "260501",
       {'D', 30},
       0,
       MailOrder::Local,
       -1,
       {"260501", "260531", "260529"}},
      // Weeks: two weeks to a Friday, three mail days to the Monday.
      {"weeks federal",
       "260501",
       {'W', 2},
       3,
       MailOrder::Federal,
       1,
       {"260501", "260515", "260518"}},
      {"weeks local", "260501", {'W', 2}, 3, MailOrder::Local, -1, {"260501", "260515", "260518"}},
      // Months: 31 January + 1 month is Saturday 28 February 2026.
      {"month federal F",
       "260131",
       {'M', 1},
       3,
       MailOrder::Federal,
       1,
       {"260131", "260228", "260302", "260305"}},
      {"month local F", "260131", {'M', 1}, 3, MailOrder::Local, 1, {"260131", "260228", "260303"}},
      {"month federal B",
       "260131",
       {'M', 1},
       0,
       MailOrder::Federal,
       -1,
       {"260131", "260228", "260227"}},
      {"year", "250301", {'Y', 1}, 0, MailOrder::Federal, 1, {"250301", "260301", "260302"}},
      // Friday 25 December 2026 before a weekend: crossed in one move.
      {"friday holiday F",
       "261125",
       {'D', 30},
       0,
       MailOrder::Federal,
       1,
       {"261125", "261225", "261228"}},
      {"friday holiday B",
       "261125",
       {'D', 30},
       0,
       MailOrder::Local,
       -1,
       {"261125", "261225", "261224"}},
      {"friday holiday local mail",
       "261122",
       {'D', 30},
       3,
       MailOrder::Local,
       1,
       {"261122", "261222", "261225", "261228"}},
      // Sunday 31 December 2079 into 2080, over New Year's Day.
      {"year end federal F",
       "791201",
       {'D', 30},
       3,
       MailOrder::Federal,
       1,
       {"791201", "791231", "800102", "800105"}},
      {"year end local F",
       "791201",
       {'D', 30},
       3,
       MailOrder::Local,
       1,
       {"791201", "791231", "800103"}},
      // Back from the Sunday, then the mail days land on New Year's Day and go back again.
      {"year end federal B",
       "791201",
       {'D', 30},
       3,
       MailOrder::Federal,
       -1,
       {"791201", "791231", "791229", "800101", "791229"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResponseComputation r =
        ServiceResponse(DateText(c.served), c.period, c.mailDays, c.order, c.direction);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Dates(r), c.steps);
    EXPECT_EQ(r.Due().str(), c.steps.back());
  }
}

TEST(ServiceResponse, TheStepsShowTheirKindsAndTheDayMovedOff) {
  ResponseComputation r = ServiceResponse("260501", {'D', 30}, 3, MailOrder::Federal, 1);
  ASSERT_EQ(r.steps.size(), 4u);
  EXPECT_EQ(r.steps[1].kind, StepKind::Period);
  EXPECT_EQ(r.steps[2].kind, StepKind::Moved);
  EXPECT_EQ(r.steps[2].closedName.view(), "Sun");
  EXPECT_EQ(r.steps[3].kind, StepKind::MailDays);
  EXPECT_EQ(ComputationLine(r),
            "Fri 5/1/26 + 30 days = Sun 5/31/26 > Mon 6/1/26 (Sun) + 3 mail days = Thu 6/4/26");
  std::vector<std::string> labels;
  for (const ComputationStep& s : r.steps) labels.push_back(StepLabel(s));
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Served", "+ 30 days", "moved off Sun", "+ 3 mail days"}));

  ResponseComputation labor = ServiceResponse("900804", {'D', 30}, 0, MailOrder::Local, -1);
  EXPECT_EQ(StepLabel(labor.steps.back()), "moved off Labor Day");
  EXPECT_EQ(labor.Due().view(), "900831");
}

TEST(ServiceResponse, DatesBeyondTheLastYearOrNoPeriodAreRefused) {
  // 2084 would wrap to 1984.
  EXPECT_FALSE(ServiceResponse("831215", {'D', 30}, 0, MailOrder::Federal, 1).ok);
  EXPECT_FALSE(ServiceResponse("831201", {'M', 1}, 0, MailOrder::Local, 1).ok);
  EXPECT_FALSE(ServiceResponse("831220", {'D', 10}, 3, MailOrder::Federal, 1).ok);
  EXPECT_FALSE(ServiceResponse("260501", {'D', 0}, 3, MailOrder::Federal, 1).ok);
  EXPECT_FALSE(ServiceResponse("260501", {'D', -5}, 0, MailOrder::Federal, 1).ok);
  EXPECT_FALSE(ServiceResponse("261301", {'D', 5}, 0, MailOrder::Federal, 1).ok);
  // The last days of the window still count.
  ResponseComputation last = ServiceResponse("831201", {'D', 29}, 0, MailOrder::Federal, 1);
  EXPECT_TRUE(last.ok);
  EXPECT_EQ(last.Due().view(), "831230");
}

TEST(TexasResponse, TheWeekdayNextAfterThePeriodThenTheMove) {
  struct Case {
    const char* served;
    bool strictlyAfter;
    int direction;
    const char* due;
  } cases[] = {
      {"131001", true, 1, "131028"},   // day 20 is Monday 21 October: the Monday after
      {"131001", false, 1, "131021"},  // on or after: that Monday itself
      {"131003", true, 1, "131028"},   // day 20 a Wednesday
      {"250807", true, 1, "250902"},   // Monday 1 September 2025 is Labor Day
      {"250807", true, -1, "250829"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.served);
    ResponseComputation r = TexasResponse(c.served, {'D', 20}, 1, c.strictlyAfter, c.direction);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.Due().view(), c.due);
  }
  ResponseComputation labor = TexasResponse("250807", {'D', 20}, 1, true, 1);
  EXPECT_EQ(ComputationLine(labor),
            "Thu 8/7/25 + 20 days = Wed 8/27/25 > next Monday after = Mon 9/1/25 > Tue 9/2/25 "
            "(Labor Day)");
  // Another weekday: Friday (5) next after Monday 21 October 2013.
  EXPECT_EQ(TexasResponse("131001", {'D', 20}, 5, true, 1).Due().view(), "131025");
  EXPECT_FALSE(TexasResponse("131001", {'D', 20}, 7, true, 1).ok);
}

TEST(SpecialResponse, BusinessDaysAndCalendarSteps) {
  struct Case {
    const char* what;
    const char* served;
    std::vector<SpecialStep> steps;
    int direction;
    std::vector<std::string> dates;
  } cases[] = {
      {"5 business days", "870610", {{{'D', 5}, false}}, 1, {"870610", "870617"}},
      // Friday 4 July 1986 and the weekend are not counted.
      {"over a holiday", "860702", {{{'D', 2}, false}}, 1, {"860702", "860707"}},
      // 2 business days, then 15 calendar days to a Saturday.
      {"two steps F",
       "870610",
       {{{'D', 2}, false}, {{'D', 15}, true}},
       1,
       {"870610", "870612", "870627", "870629"}},
      {"two steps B",
       "870610",
       {{{'D', 2}, false}, {{'D', 15}, true}},
       -1,
       {"870610", "870612", "870627", "870626"}},
      // 30 calendar days, then one business day.
      {"calendar then business",
       "870610",
       {{{'D', 30}, true}, {{'D', 1}, false}},
       1,
       {"870610", "870710", "870713"}},
      // A step of 0 is no step; business weeks do not exist, so weeks count on the calendar.
      {"empty step", "870610", {{{'D', 0}, false}, {{'W', 1}, false}}, 1, {"870610", "870617"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResponseComputation r = SpecialResponse(c.served, c.steps, c.direction);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Dates(r), c.dates);
  }
  EXPECT_EQ(StepLabel(SpecialResponse("870610", {{{'D', 5}, false}}, 1).steps[1]),
            "+ 5 business days");
  EXPECT_FALSE(SpecialResponse("870610", {{{'D', 0}, true}}, 1).ok);
  EXPECT_FALSE(SpecialResponse("831220", {{{'D', 20}, false}}, 1).ok);
}

TEST(ComputationNote, ShortWordsWrappedIntoTheLinesGiven) {
  ResponseComputation r = ServiceResponse("260501", {'D', 30}, 3, MailOrder::Federal, 1);
  EXPECT_EQ(ComputationNote(r, 50, 1),
            (std::vector<std::string>{"Served 5/1/26 +30d=5/31/26 >6/1/26 +3 mail=6/4/26"}));
  EXPECT_EQ(ComputationNote(r, 30, 2),
            (std::vector<std::string>{"Served 5/1/26 +30d=5/31/26", ">6/1/26 +3 mail=6/4/26"}));
  EXPECT_TRUE(ComputationNote(r, 30, 1).empty());  // does not fit: nothing half
  ResponseComputation m = ServiceResponse("791130", {'M', 11}, 3, MailOrder::Federal, 1);
  EXPECT_EQ(
      ComputationNote(m, 50, 2),
      (std::vector<std::string>{"Served 11/30/79 +11mo=10/30/80 +3 mail=11/2/80", ">11/4/80"}));
  ResponseComputation one = SpecialResponse("870610", {{{'D', 30}, true}, {{'D', 1}, false}}, 1);
  EXPECT_EQ(ComputationNote(one, 50, 1),
            (std::vector<std::string>{"Served 6/10/87 +30d=7/10/87 +1 bus.day=7/13/87"}));
  ResponseComputation t = TexasResponse("131001", {'D', 20}, 1, true, 1);
  EXPECT_EQ(ComputationNote(t, 50, 1),
            (std::vector<std::string>{"Served 10/1/13 +20d=10/21/13 next Mon=10/28/13"}));
}

}  // namespace
