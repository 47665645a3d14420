// Responses F and L: a response period counted from the date served under a rule set,
// with the rule set's days for service by mail. Rule set 1 (Federal Rules) adds the mail
// days after the period has ended and been moved; rule sets 2-4 (Local Rules) add them to
// the period.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "desk/modules/modules.h"
#include "desk/modules/response_form.h"
#include "shared/calendar/date_settings.h"
#include "shared/docket/config.h"
#include "shared/docket/response_settings.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"

namespace {
constexpr int kUnitCol = kResponseValueCol + 4, kNoteCol = kResponseValueCol + 6;

// What the extra fields of the form edit. A fresh form starts at 30 days without mail days;
// offered stays empty for the Federal Rules, where there is nothing to pick.
struct ServiceFields {
  int ruleSet = 1;
  std::vector<int> offered;  // the rule sets to pick from (Local Rules)
  Period period{'D', 30};
  char byMail = 'N';
};

// Read from CurrentConfig at every call, so that the notes drawn, the name and the computation
// follow the rule set picked last.
RuleSet Chosen(const ServiceFields& f) {
  return RuleSetFrom(CurrentConfig, f.ruleSet);
}

// A rule set without a name still needs something to show. In this form only set 1 can be
// nameless, since the local ones offered all have names.
std::string ShownName(const ServiceFields& f) {
  const RuleSet r = Chosen(f);
  if (!r.name.empty()) return r.name;
  return f.ruleSet == 1 ? "Federal Rules" : "Rule set " + std::to_string(f.ruleSet);
}
}  // namespace

void RespondToServiceModule(int16_t ruleSet) {
  ServiceFields f;
  const bool local = ruleSet != 1;
  if (local) {
    for (int n = 2; n <= kRuleSets; ++n)
      if (!RuleSetFrom(CurrentConfig, n).name.empty()) f.offered.push_back(n);
    // Without this stop, front() below would be called on an empty vector.
    if (f.offered.empty()) {
      MessageBox("No Local Rules have a name yet: give them one under Customization.");
      return;
    }
    f.ruleSet = f.offered.front();
  }
  const int pickRow = kResponseRows[0];
  // The Federal form has no row for picking a rule set, so its period and mail fields each stand
  // one row higher.
  const int periodRow = kResponseRows[local ? 1 : 0];
  const int mailRow = kResponseRows[local ? 2 : 1];

  auto drawMail = [&] {
    const RuleSet r = Chosen(f);
    WriteResponseValue(mailRow, r.mailDays == 0 ? std::string("-") : std::string(1, f.byMail));
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(kResponseValueCol + 2, mailRow,
                 r.mailDays == 0
                     ? "(no mail days under " + ShownName(f) + ")"
                     : "(Y adds " + std::to_string(r.mailDays) + " days, " + ShownName(f) + ")");
  };
  auto drawPick = [&] {
    std::string names;
    for (int n : f.offered)
      names += std::to_string(n) + " " + RuleSetFrom(CurrentConfig, n).name + "  ";
    WriteResponseValue(pickRow, std::to_string(f.ruleSet));
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(kResponseValueCol + 3, pickRow, names);
  };
  auto drawPeriod = [&] {
    std::string amount = std::to_string(f.period.amount);
    // Padding the amount to four places puts the unit at kUnitCol, where its own field edits it:
    // 30 and D are drawn as "30  D".
    WriteResponseValue(periodRow, amount +
                                      std::string(4 - std::min<size_t>(4, amount.size()), ' ') +
                                      std::string(1, f.period.unit));
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(kNoteCol, periodRow, "(D days, W weeks, M months, Y years)");
  };

  ResponseForm form;
  form.helpContext = HelpTopic::kServed;
  form.subtitle = local ? "Response to Service: Local Rules"
                        : "Response to Service: Federal Rules (" + ShownName(f) + ")";
  form.drawExtras = [&] {
    if (local) {
      WriteResponseLabel(pickRow, "Rule set:");
      drawPick();
    }
    WriteResponseLabel(periodRow, "Period:");
    drawPeriod();
    WriteResponseLabel(mailRow, "By mail:");
    drawMail();
  };
  // One digit for each set offered: sets 2 and 4 give "24". EditLetterField takes only these, and
  // c - '0' turns the digit back into the number, which works for set numbers up to 9.
  std::string letters;
  for (int n : f.offered) letters += static_cast<char>('0' + n);
  std::vector<std::function<void(uint8_t&)>> fields;
  if (local) {
    fields.push_back([&](uint8_t& key) {
      char c = static_cast<char>('0' + f.ruleSet);
      EditLetterField(c, letters, kResponseValueCol, pickRow,
                      "Pick one of the rule sets shown, please.", key);
      f.ruleSet = c - '0';
      drawPick();
      // The mail days belong to the rule set, so a new pick can change this row too.
      drawMail();
    });
  }
  fields.push_back([&](uint8_t& key) {
    EditCountField(f.period.amount, 3, kResponseValueCol, periodRow, key);
    drawPeriod();
  });
  fields.push_back([&](uint8_t& key) {
    EditLetterField(f.period.unit, "DWMY", kUnitCol, periodRow, "D, W, M or Y, please.", key);
    drawPeriod();
  });
  fields.push_back([&](uint8_t& key) {
    if (Chosen(f).mailDays == 0) return;  // passed over: nothing to add for mail
    EditLetterField(f.byMail, "YN", kResponseValueCol, mailRow, "Y or N, please.", key);
    drawMail();
  });
  // The index follows the order of the pushes: the rule set first when there is one, then amount,
  // unit and mail. That makes three fields for the Federal Rules and four for the Local Rules.
  form.extras.count = static_cast<int>(fields.size());
  form.extras.edit = [&](int index, uint8_t& key) { fields[static_cast<size_t>(index)](key); };
  form.check = [&]() -> std::string {
    if (f.period.amount <= 0) return "The period needs a number of days, weeks, months or years.";
    return "";
  };
  form.compute = [&](const DateText& served) {
    const RuleSet r = Chosen(f);
    // A Y given under one rule set stays when another is picked; if that one has no mail days,
    // r.mailDays is 0 and nothing is added.
    const int mail = f.byMail == 'Y' ? r.mailDays : 0;
    return ServiceResponse(served, f.period, mail, local ? MailOrder::Local : MailOrder::Federal,
                           MoveDirection == 'F' ? 1 : -1);
  };
  form.name = [&] { return ShownName(f); };
  RunResponseForm(form);
}
