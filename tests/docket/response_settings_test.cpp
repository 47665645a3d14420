// The Responses menu's settings read from the configuration items.
#include "shared/docket/response_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ResponseSettings, TheDesksBuiltInValues) {
  const ConfigRecord rec = DeskBuiltInConfig();
  const RuleSet expected[] = {{"Fed", 3}, {"PTO", 0}, {"NY", 5}, {"Cal", 5}};
  for (int n = 1; n <= kRuleSets; ++n) {
    EXPECT_EQ(RuleSetFrom(rec, n).name, expected[n - 1].name);
    EXPECT_EQ(RuleSetFrom(rec, n).mailDays, expected[n - 1].mailDays) << n;
  }
  // FCC Hearing: 2 business days, then 15 calendar days and the move.
  SpecialResponseSetting fcc = SpecialResponseFrom(rec, 1);
  EXPECT_EQ(fcc.name, "FCC Hearing");
  ASSERT_EQ(fcc.steps.size(), 2u);
  EXPECT_EQ(fcc.steps[0].period.amount, 2);
  EXPECT_FALSE(fcc.steps[0].calendarDays);
  EXPECT_EQ(fcc.steps[1].period.amount, 15);
  EXPECT_TRUE(fcc.steps[1].calendarDays);
  // ITC Review: 30 calendar days, then (item 38) one business day.
  SpecialResponseSetting itc = SpecialResponseFrom(rec, 2);
  EXPECT_EQ(itc.name, "ITC Review");
  ASSERT_EQ(itc.steps.size(), 2u);
  EXPECT_EQ(itc.steps[0].period.amount, 30);
  EXPECT_TRUE(itc.steps[0].calendarDays);
  EXPECT_EQ(itc.steps[1].period.unit, 'D');
  EXPECT_EQ(itc.steps[1].period.amount, 1);
  EXPECT_FALSE(itc.steps[1].calendarDays);
  TexasSetting tx = TexasFrom(rec);
  EXPECT_EQ(tx.name, "Texas");
  EXPECT_EQ(tx.period.unit, 'D');
  EXPECT_EQ(tx.period.amount, 20);
  EXPECT_TRUE(tx.strictlyAfter);
  EXPECT_EQ(tx.weekday, 1);
}

TEST(ResponseSettings, FaultyValuesFallBackToHarmlessOnes) {
  ConfigRecord rec = BlankConfig();
  rec.Item(19) = "Federal";  // only three letters are in use
  rec.Item(20) = "12";       // not one digit
  rec.Item(28) = "x";
  rec.Item(29) = "-4";
  rec.Item(38) = "y";  // only a capital Y turns the second step on
  rec.Item(53) = "9";
  EXPECT_EQ(RuleSetFrom(rec, 1).name, "Fed");
  EXPECT_EQ(RuleSetFrom(rec, 1).mailDays, 0);
  SpecialResponseSetting s = SpecialResponseFrom(rec, 1);
  EXPECT_EQ(s.steps[0].period.unit, 'D');
  EXPECT_EQ(s.steps[0].period.amount, 0);
  EXPECT_EQ(SpecialResponseFrom(rec, 2).steps.size(), 1u);
  EXPECT_EQ(TexasFrom(rec).weekday, 1);
  EXPECT_FALSE(TexasFrom(rec).strictlyAfter);
}

}  // namespace
