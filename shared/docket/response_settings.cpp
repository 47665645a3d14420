/*
 * Turns numbered items of the configuration record into typed response settings, replacing unknown
 * units and out-of-range numbers with fixed defaults.
 */
#include "shared/docket/response_settings.h"

#include <algorithm>

namespace {
Period PeriodFrom(const ConfigRecord& rec, int unitItem, int amountItem) {
  // A negative amount becomes 0, so a period never runs backwards.
  return {ConfigUnit(rec.Item(unitItem)),
          std::max<int32_t>(0, ConfigCount(rec.Item(amountItem), 0))};
}
}  // namespace

char ConfigUnit(const ConfigItem& item) {
  if (item.size() == 1 && (item[0] == 'D' || item[0] == 'W' || item[0] == 'M' || item[0] == 'Y'))
    return static_cast<char>(item[0]);
  return 'D';
}

RuleSet RuleSetFrom(const ConfigRecord& rec, int n) {
  // Names and mail-day counts alternate, so set 3 has its name at RuleSetName1 + 4 and its count
  // one item later.
  const int nameItem = Cfg::RuleSetName1 + 2 * (n - 1);
  RuleSet r;
  r.name = rec.Item(nameItem).str().substr(0, 3);
  const int days = ConfigCount(rec.Item(nameItem + 1), 0);
  // An out-of-range count drops to 0 rather than to the nearest bound: 12 gives 0, not 9.
  r.mailDays = days >= 0 && days <= 9 ? days : 0;
  return r;
}

SpecialResponseSetting SpecialResponseFrom(const ConfigRecord& rec, int n) {
  SpecialResponseSetting s;
  if (n == 1) {
    s.name = rec.Item(27).str();
    s.steps.push_back({PeriodFrom(rec, 28, 29), ConfigFlag(rec.Item(30))});
    s.steps.push_back({PeriodFrom(rec, 31, 32), ConfigFlag(rec.Item(33))});
  } else {
    s.name = rec.Item(34).str();
    s.steps.push_back({PeriodFrom(rec, 35, 36), ConfigFlag(rec.Item(37))});
    // With item 38 off, steps holds one element and items 39 and 40 are not read.
    if (ConfigFlag(rec.Item(38))) {
      s.steps.push_back(
          {{'D', std::max<int32_t>(0, ConfigCount(rec.Item(39), 0))}, ConfigFlag(rec.Item(40))});
    }
  }
  return s;
}

TexasSetting TexasFrom(const ConfigRecord& rec) {
  TexasSetting t;
  t.name = rec.Item(49).str();
  t.period = PeriodFrom(rec, 50, 51);
  t.strictlyAfter = ConfigFlag(rec.Item(52));
  const int day = ConfigCount(rec.Item(53), 1);
  // 0 stays Sunday, while 7 becomes 1, Monday.
  t.weekday = day >= 0 && day <= 6 ? day : 1;
  return t;
}
