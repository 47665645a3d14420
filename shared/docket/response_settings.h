// The Responses menu's settings (rule sets, special responses, the Texas-style answer) as
// typed values from the configuration record.
#pragma once
#include <string>
#include <vector>

#include "shared/calendar/responses.h"
#include "shared/docket/config.h"

constexpr int kRuleSets = 4;
constexpr int kSpecialResponses = 2;

struct RuleSet {
  std::string name;  // up to three characters in use
  int mailDays = 0;  // 0-9
};
// Rule set n (1-4): a mail-day count that is not a digit counts as 0.
RuleSet RuleSetFrom(const ConfigRecord& rec, int n);

// Special response n (1 or 2). Response 1: items 28-30 and 31-33 are unit, amount and the
// calendar flag of each step. Response 2: items 35-37 are its first step; item 38 turns on
// a second step of item 39 days, whose calendar flag is item 40.
struct SpecialResponseSetting {
  std::string name;
  std::vector<SpecialStep> steps;
};
SpecialResponseSetting SpecialResponseFrom(const ConfigRecord& rec, int n);

struct TexasSetting {
  std::string name;
  Period period;
  bool strictlyAfter = true;  // item 52: an end on the weekday goes on a week
  int weekday = 1;            // item 53: 0 Sunday ... 6 Saturday
};
TexasSetting TexasFrom(const ConfigRecord& rec);

// A unit letter of the configuration: "D", "W", "M" or "Y"; anything else counts as "D".
char ConfigUnit(const ConfigItem& item);
