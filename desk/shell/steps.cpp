// The desk's start-up and exit steps: the display first, then the configuration, so
// that every date and form after it follows the office's settings; the docket files
// are opened by OpenDocketFilesStep and closed again around the Utilities and at the end.
#include "desk/shell/steps.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "desk/forms/desk_config.h"
#include "desk/forms/docket_open.h"
#include "desk/modules/autochain.h"
#include "desk/shell/docket_run.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/console.h"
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

// Colour where the terminal can show it and the user has not asked for none (NO_COLOR,
// when set to anything, means no colour).
void DisplaySetupStep() {
  const char* noColor = std::getenv("NO_COLOR");
  const bool canShowColor = Con().ColorCount() >= 8;
  ColorAdapter = canShowColor;
  MonoScheme = !canShowColor || (noColor != nullptr && noColor[0] != '\0');
}

void PreInitStep() {
  ConfigRecord rec;
  int64_t items = 0;
  int rc = ReadConfigFile(rec, &items);
  if (rc == kDosFileNotFound) {
    rec = DeskBuiltInConfig();
    rc = WriteConfigFile(rec);
  } else if (rc == 0 && items < kConfigItems) {
    FillMissingItems(rec, items);
  }
  if (rc == kDosNotAFile) {
    MessageBox(NotAFileText(kConfigFileName) + " I quit.");
    EndProgram(rc);
  }
  if (rc != 0) {
    MessageBox("I can't use WXBCFG.DAT (error " + std::to_string(rc) + "). I quit.");
    EndProgram(rc);
  }
  ApplyDeskConfig(rec);
}

// The docket files are open and checked by now: a chain whose store was stopped half way
// is shown, so the user knows which of its steps are in the docket.
void PostOpenStep() {
  ReportUnfinishedChainStore();
}

// The docket files are written completely only when closed, so both steps close them:
// the Utilities work on the files themselves, and a run that ends with them open would
// lose the cached index pages.
void EnterUtilitiesStep() {
  if (DocketFile.open) CloseDocket();
}

void ExitStep() {
  if (DocketFile.open) CloseDocket();
  EndDocketRun();
}
