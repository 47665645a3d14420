// The desk's start-up steps around the docket files: the configuration first, so that
// every date and form after it follows the office's settings.
#include "desk/steps.h"

#include <algorithm>
#include <string>

#include "desk/modules.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
// Items a file of an earlier release does not hold keep the built-in values, rather than
// turning the form options off and the date separator into nothing.
// The 45-item files of releases 2.x hold something else in items 44 and 45.
void FillMissingItems(ConfigRecord& rec, int64_t itemsInFile) {
  const ConfigRecord builtIn = DeskBuiltInConfig();
  int first = static_cast<int>(std::max<int64_t>(itemsInFile, 0)) + 1;
  if (itemsInFile == 45) first = Cfg::AttorneyFields;
  for (int k = first; k <= kConfigItems; ++k) rec.Item(k) = builtIn.Item(k);
}
}  // namespace

void ApplyDeskConfig(const ConfigRecord& rec) {
  UseConfig(rec);
  ColorMapToTable(rec.Item(Cfg::ColorMap), ColorTable);
}

void PreInitStep() {
  ConfigRecord rec;
  int64_t items = 0;
  int rc = ReadConfigFile(rec, &items);
  if (rc == 2) {
    rec = DeskBuiltInConfig();
    rc = WriteConfigFile(rec);
  } else if (rc == 0 && items < kConfigItems) {
    FillMissingItems(rec, items);
  }
  if (rc == kNotAFileCode) {
    MessageBox(NotAFileText(kConfigFileName) + " I quit.");
    EndProgram(rc);
  }
  if (rc != 0) {
    MessageBox("I can't use WXBCFG.DAT (error " + std::to_string(rc) + "). I quit.");
    EndProgram(rc);
  }
  ApplyDeskConfig(rec);
}

// The docket files are open and checked by now; there is nothing further to set up.
void PostOpenStep() {}
