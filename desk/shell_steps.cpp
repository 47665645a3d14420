// The steps around the Utilities and the end of the run. The docket files are written
// completely only when closed, so both close them: the Utilities work on the files
// themselves, and a run that ends with them open would lose the cached index pages.
#include "desk/docket_run.h"
#include "desk/modules.h"
#include "shared/docket/docket_files.h"

namespace {
void CloseDocketFilesIfOpen() {
  if (DocketFile.open) CloseDocketFiles();
}
}  // namespace

void EnterUtilitiesStep() {
  CloseDocketFilesIfOpen();
}

void ExitStep() {
  CloseDocketFilesIfOpen();
  EndDocketRun();
}
