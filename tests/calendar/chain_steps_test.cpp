// Step dates of a chain: counted from the trigger, then off closed days.
#include "shared/calendar/chain_steps.h"

#include <gtest/gtest.h>

#include <string>

namespace {
struct Case {
  const char* trigger;
  int amount;
  char unit, direction, moveDirection;
  const char* raw;  // nullptr: no date
  const char* due;
  const char* closed;  // what the raw date fell on; "" when it did not move
  bool backAgainstSetting;
};

const Case kCases[] = {
    // Plain counts in each unit, both ways (14 September 2027 is a Tuesday).
    {"270914", 10, 'D', 'F', 'B', "270924", "270924", "", false},
    {"270914", 0, 'D', 'F', 'B', "270914", "270914", "", false},
    {"270914", 2, 'W', 'F', 'B', "270928", "270928", "", false},
    {"270914", 1, 'W', 'B', 'B', "270907", "270907", "", false},
    {"270914", 3, 'M', 'B', 'B', "270614", "270614", "", false},
    {"270914", 1, 'Y', 'F', 'B', "280914", "280914", "", false},
    // Saturday and Sunday, each way the setting points.
    {"270914", 4, 'D', 'F', 'F', "270918", "270920", "Sat", false},
    {"270914", 4, 'D', 'F', 'B', "270918", "270917", "Sat", false},
    {"270914", 5, 'D', 'F', 'F', "270919", "270920", "Sun", false},
    {"270914", 30, 'D', 'B', 'B', "270815", "270813", "Sun", false},
    // Counted back, the setting forward: moved back all the same, and said so.
    {"270914", 30, 'D', 'B', 'F', "270815", "270813", "Sun", true},
    {"270914", 8, 'D', 'B', 'F', "270906", "270903", "Labor Day", true},
    // Holidays on a fixed date and on an n-th weekday, with F and B.
    {"261201", 1, 'M', 'F', 'F', "270101", "270104", "New Year's Day", false},
    {"261201", 1, 'M', 'F', 'B', "270101", "261231", "New Year's Day", false},
    {"270901", 5, 'D', 'F', 'F', "270906", "270907", "Labor Day", false},
    {"271118", 1, 'W', 'F', 'F', "271125", "271126", "Thanksgiving Day", false},
    {"271118", 1, 'W', 'F', 'B', "271125", "271124", "Thanksgiving Day", false},
    {"271014", 4, 'W', 'F', 'B', "271111", "271110", "Veteran's Day", false},
    // Month ends: the day is clamped, then moved.
    {"270131", 1, 'M', 'F', 'F', "270228", "270301", "Sun", false},
    {"280229", 1, 'Y', 'B', 'B', "270228", "270226", "Sun", false},
    // Across 2079 into 2080, and back.
    {"791231", 1, 'D', 'F', 'F', "800101", "800102", "New Year's Day", false},
    {"791215", 1, 'M', 'F', 'B', "800115", "800112", "Dr. King's Birthday", false},
    {"790314", 1, 'Y', 'F', 'F', "800314", "800314", "", false},
    {"800102", 2, 'D', 'B', 'F', "791231", "791229", "Sun", true},
    // Beyond the calendar's ends, counted or moved: no date rather than a wrapped one.
    {"831231", 1, 'D', 'F', 'F', nullptr, nullptr, "", false},
    {"830601", 1, 'Y', 'F', 'F', nullptr, nullptr, "", false},
    {"831215", 1, 'M', 'F', 'F', nullptr, nullptr, "", false},
    {"840101", 1, 'D', 'B', 'B', nullptr, nullptr, "", false},
    {"840103", 2, 'D', 'B', 'B', nullptr, nullptr, "", false},
    // Rules that are not rules.
    {"270914", 1, 'X', 'F', 'F', nullptr, nullptr, "", false},
    {"270914", 1, 'D', 'Q', 'F', nullptr, nullptr, "", false},
    {"270914", 1000, 'D', 'F', 'F', nullptr, nullptr, "", false},
    {"271314", 1, 'D', 'F', 'F', nullptr, nullptr, "", false},
};

TEST(ChainSteps, TableOfStepDates) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.trigger) + " " + std::to_string(c.amount) + c.unit + c.direction +
                 " move " + c.moveDirection);
    const StepDate d =
        ComputeStepDate(DateText(c.trigger), {c.amount, c.unit, c.direction}, c.moveDirection);
    if (c.raw == nullptr) {
      EXPECT_FALSE(d.Ok);
      EXPECT_TRUE(d.Raw.empty());
      EXPECT_TRUE(d.Due.empty());
      continue;
    }
    ASSERT_TRUE(d.Ok);
    EXPECT_EQ(d.Raw.view(), c.raw);
    EXPECT_EQ(d.Due.view(), c.due);
    EXPECT_EQ(d.Moved, *c.closed != '\0');
    EXPECT_EQ(d.ClosedName.view(), c.closed);
    EXPECT_EQ(d.BackAgainstSetting, c.backAgainstSetting);
  }
}
}  // namespace
