/*
 * Applies a configuration record in a fixed order, settings, colours, then closed days, with the
 * closed days read afresh on each call.
 */
#include "desk/forms/desk_config.h"

#include <string>
#include <vector>

#include "shared/calendar/closed_days.h"
#include "shared/platform/files.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

void ApplyDeskConfig(const ConfigRecord& rec) {
  UseConfig(rec);
  ColorMapToTable(rec.Item(Cfg::ColorMap), ColorTable);
  LoadClosedDays();
}

void LoadClosedDays() {
  std::vector<ExtraClosedDay> days;
  const int rc = ReadClosedDays(days);
  // Replaces the old list before rc is looked at, so days from an earlier load don't outlive a
  // failed read.
  ExtraClosedDays = days;
  // Due dates moved without the office's closures would be wrong without a word.
  if (rc == kDosNotAFile)
    MessageBox(NotAFileText(kClosedDaysFile) + " Its closed days are not counted.");
  else if (rc != 0)
    MessageBox(std::string("I can't read ") + kClosedDaysFile + " (error " + std::to_string(rc) +
               "). Its closed days are not counted.");
}
