#include "desk/shell/docket_run.h"

#include <string>

#include "desk/codes/code_files.h"
#include "desk/forms/progress.h"
#include "desk/modules/rebuild.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/charset.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"

namespace {
constexpr DocketIndexId kIndexes[] = {DocketIndexId::Client, DocketIndexId::DueDate,
                                      DocketIndexId::Attorney, DocketIndexId::RefNo};
bool gKeepMarker = false;
bool gClaimed = false;  // the marker is this program's to keep only once it holds the lock

const char* Title(DocketIndexId id) {
  switch (id) {
    case DocketIndexId::Client:
      return "Client index";
    case DocketIndexId::DueDate:
      return "Due date index";
    case DocketIndexId::Attorney:
      return "Attorney index";
    case DocketIndexId::RefNo:
      break;
  }
  return "Ref. no. index";
}

void ShowRebuilding(DocketIndexId id) {
  ShowProgress(static_cast<int>(id) + 3, std::string(Title(id)) + "...");
}

void CheckAfterEarlierRun() {
  // A missing data file is OpenDocketFilesStep's to answer.
  if (!TheFiles().Exists(kDocketDataName)) return;
  // Stopped while the docket was first made: a data file without its whole header holds
  // no entry yet, and is made again (the indexes are then checked against it).
  int64_t size = 0;
  if (TheFiles().FileSize(kDocketDataName, size) == 0 &&
      size < static_cast<int64_t>(kDocketEntrySize)) {
    MakeFile(DocketFile, kDocketDataName, kDocketEntrySize);
    if (AccessOk) CloseFile(DocketFile);
  }
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) return;
  const DocketCheckResult check = CheckDocketFiles();
  if (check.Sound()) {
    CloseFile(DocketFile);
    return;
  }
  gKeepMarker = true;
  const int bad = check.MismatchedIndexes();
  const std::string what = bad == 0   ? "WXBFIL.DAT needs tidying"
                           : bad == 1 ? "1 index doesn't match"
                                      : std::to_string(bad) + " indexes don't match";
  uint8_t key = 0;
  PromptBar("The last run ended early: " + what + ". Repair now? (Y/N)", CharSet::Of("YN"), key);
  if (key != 'Y') {
    CloseFile(DocketFile);
    return;
  }
  OpenProgress("Repairing the docket");
  ShowProgress(1, std::to_string(check.liveEntries) + " entries");
  RepairDocketFiles(check, ShowRebuilding);
  CloseProgress();
  CloseFile(DocketFile);
  gKeepMarker = false;
  MessageBox("The docket is repaired: " + std::to_string(check.liveEntries) + " entries.");
}
}  // namespace

bool ClaimDocket() {
  if (LockDocket(DocketLockMode::Exclusive)) return gClaimed = true;
  if (DocketLockNotAFile()) {
    MessageBox(NotAFileText(kDocketLockName) + " Check it, then start again.");
    return false;
  }
  MessageBox("Sorry, someone else is using this docket. Try again later.");
  return false;
}

void BeginDocketRun() {
  if (!gClaimed) return;
  const bool stoppedBefore = DocketMarkedOpen();
  // Without the marker a crash could go unnoticed next time; the desk does not run blind.
  if (int rc = MarkDocketOpen()) {
    // Access denied: a read-only share or a user with read rights only.
    MessageBox(rc == 5 ? std::string("I can only read this docket (error 5). I quit.")
                       : "I can't write " + std::string(kDocketMarkerName) + " here (error " +
                             std::to_string(rc) + "). I quit.");
    EndProgram(ExitCode::kCannotWrite);
  }
  if (stoppedBefore) CheckAfterEarlierRun();
}

void EndDocketRun() {
  if (CallDepth != 0) return;
  CloseCodeFiles();
  if (DocketFile.open) CloseFile(DocketFile);
  for (DocketIndexId id : kIndexes) {
    IndexFile& ix = DocketIndexFile(id);
    if (ix.data.open) CloseIndex(ix);
  }
  if (gClaimed && !gKeepMarker) MarkDocketClosed();
}

void StopDesk() {
  EndDocketRun();
  SetCursor(true);
}

void ResetDocketRun() {
  gKeepMarker = false;
  gClaimed = false;
  UnlockDocket();
}
