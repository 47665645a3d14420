// Responses S: one of the two special responses of the configuration, each of up to two
// steps counted from the date served (calendar days and the move, or business days).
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

namespace {
// The name is read from the configuration on each call. A setting without one is shown by its
// number, as "Special response 2".
std::string ShownName(int n) {
  const std::string name = SpecialResponseFrom(CurrentConfig, n).name;
  return name.empty() ? "Special response " + std::to_string(n) : name;
}

// "2 business days, then 15 days and the move".
std::string StepsText(const SpecialResponseSetting& s) {
  // A step with amount 0 counts as unset and is skipped, so no stray ", then " appears. Business
  // days are named for a step in unit 'D' that isn't marked calendarDays; a step in another unit
  // reads "and the move" whatever its calendarDays says.
  std::string text;
  for (const SpecialStep& step : s.steps) {
    if (step.period.amount == 0) continue;
    if (!text.empty()) text += ", then ";
    if (!step.calendarDays && step.period.unit == 'D')
      text += std::to_string(step.period.amount) + " business day" +
              (step.period.amount == 1 ? "" : "s");
    else
      text += PeriodText(step.period) + " and the move";
  }
  return text.empty() ? "no period set (see Customization)" : text;
}
}  // namespace

void SpecialResponsesModule() {
  int chosen = 1;
  const int pickRow = kResponseRows[0], stepsRow = kResponseRows[1];
  // Both rows are rewritten together, because the counted text follows from the chosen response.
  auto drawPick = [&] {
    WriteResponseValue(pickRow, std::to_string(chosen));
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(kResponseValueCol + 3, pickRow, "1 " + ShownName(1) + "   2 " + ShownName(2));
    WriteResponseValue(stepsRow, StepsText(SpecialResponseFrom(CurrentConfig, chosen)));
  };

  // The form's functions hold references to locals such as chosen, so the form must not outlive
  // this call.
  ResponseForm form;
  form.helpContext = HelpTopic::kSpecialServed;
  form.subtitle = "Special Responses";
  form.drawExtras = [&] {
    WriteResponseLabel(pickRow, "Response:");
    WriteResponseLabel(stepsRow, "Counted:");
    drawPick();
  };
  form.extras.count = 1;
  form.extras.edit = [&](int, uint8_t& key) {
    // The choice passes through the editor as a character: 2 goes in as '2', and subtracting '0'
    // gives 2 back.
    char c = static_cast<char>('0' + chosen);
    EditLetterField(c, "12", kResponseValueCol, pickRow, "1 or 2, please.", key);
    chosen = c - '0';
    drawPick();
  };
  form.compute = [&](const DateText& served) {
    // The setting is looked up when the computation runs, so a changed choice takes effect.
    return SpecialResponse(served, SpecialResponseFrom(CurrentConfig, chosen).steps,
                           MoveDirection == 'F' ? 1 : -1);
  };
  form.name = [&] { return ShownName(chosen); };
  RunResponseForm(form);
}
