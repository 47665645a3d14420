/*
 * Guards the docket files over one run of the desk with a lock and an on-disk marker. ClaimDocket
 * has to succeed first, as BeginDocketRun takes no lock itself yet may repair files. A marker
 * already there at the start leads to a check and an offer to repair; EndDocketRun closes the
 * files and then removes the marker, unless a repair is still owed.
 */
#include "desk/docket_run.h"

#include <string>

#include "desk/code_files.h"
#include "desk/module_rebuild.h"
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
// Set once the check finds damage and cleared only after the repair, so a refused repair leaves
// the marker and the next run checks again.
bool gKeepMarker = false;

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
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) return;
  const DocketCheckResult check = CheckDocketFiles();
  if (check.Sound()) {
    CloseFile(DocketFile);
    return;
  }
  gKeepMarker = true;
  // The check can fail with no index at fault, hence the separate text for 0. With 3 the text
  // reads "3 indexes don't match WXBFIL.DAT".
  const int bad = check.MismatchedIndexes();
  std::string what = bad == 0   ? "WXBFIL.DAT has places to tidy up"
                     : bad == 1 ? "1 index doesn't match WXBFIL.DAT"
                                : std::to_string(bad) + " indexes don't match WXBFIL.DAT";
  uint8_t key = 0;
  PromptBar("The docket wasn't closed last time: " + what + ". Repair now? (Y/N)",
            CharSet::Of("YN"), key);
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
  if (LockDocket(DocketLockMode::Exclusive)) return true;
  MessageBox("It looks like someone else is using this docket. Try again when they're done.");
  return false;
}

void BeginDocketRun() {
  // Has to be asked before MarkDocketOpen, which would make the answer yes every time.
  const bool stoppedBefore = DocketMarkedOpen();
  // Without the marker a crash could go unnoticed next time; the desk does not run blind.
  if (int rc = MarkDocketOpen()) {
    MessageBox("I can't write " + std::string(kDocketMarkerName) + " here (error " +
               std::to_string(rc) + "). I quit.");
    EndProgram(0);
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
  // Comes after the files are closed, so that a run broken off while closing them still leaves the
  // marker.
  if (!gKeepMarker) MarkDocketClosed();
}

// The cursor comes back even when EndDocketRun returns early because CallDepth is not 0.
void StopDesk() {
  EndDocketRun();
  SetCursor(true);
}

void ResetDocketRun() {
  gKeepMarker = false;
  UnlockDocket();
}
