// Responses T: the Texas-style answer day, the configured weekday next after the end of
// the period from the date served (moved when that day is closed), at 10:00 AM.
#include <string>

#include "desk/modules/modules.h"
#include "desk/modules/response_form.h"
#include "shared/calendar/date_settings.h"
#include "shared/docket/config.h"
#include "shared/docket/response_settings.h"
#include "shared/screen/help_pages.h"

namespace {
const char* const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
}

void TexasStyleModule() {
  const TexasSetting t = TexasFrom(CurrentConfig);
  const std::string name = t.name.empty() ? "Texas" : t.name;
  ResponseForm form;
  form.helpContext = HelpTopic::kTexasServed;
  form.subtitle = "Texas-Style Answer (" + name + ")";
  form.answerAtTen = true;
  form.drawExtras = [&] {
    WriteResponseLabel(kResponseRows[0], "Counted:");
    WriteResponseValue(kResponseRows[0], PeriodText(t.period) + ", then the " +
                                             kWeekdays[t.weekday] +
                                             (t.strictlyAfter ? " next after" : " on or after"));
  };
  form.compute = [&](const DateText& served) {
    return TexasResponse(served, t.period, t.weekday, t.strictlyAfter,
                         MoveDirection == 'F' ? 1 : -1);
  };
  form.name = [&] { return name; };
  RunResponseForm(form);
}
