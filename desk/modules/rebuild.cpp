// Rebuild Indexes and Rebuild Data file of the System Maintenance menu. Both run while
// the Utilities have the docket files closed, open what they need and close it again.
#include "desk/modules/rebuild.h"

#include <array>
#include <string>

#include "desk/forms/docket_open.h"
#include "desk/forms/menu_key.h"
#include "desk/forms/progress.h"
#include "desk/modules/modules.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/windows.h"

namespace {
constexpr char kOldDataName[] = "OLDFIL.DAT";
constexpr int kCopyStep = 100;  // records between two updates of the count

bool AskYesNo(std::string_view question) {
  uint8_t key = 0;
  PromptBar(question, CharSet::Of("YN").Add(KeyCode::Esc), key);
  return key == 'Y';
}

void CloseDocketFilesIfOpen() {
  if (DocketFile.open) CloseDocket();
}

std::string Count(int32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The live records of WXBFIL.DAT (now OLDFIL.DAT) into the new WXBFIL.DAT, in their
// order, without the free ones. Answers how many were copied.
int32_t CopyLiveRecords(DataFile& from) {
  std::array<uint8_t, kDocketEntrySize> bytes{};
  const int32_t count = FileRecordCount(from);
  const int32_t live = UsedRecordCount(from);
  int32_t copied = 0;
  for (int32_t r = 1; r < count; ++r) {
    if (RecordIsFree(from, r)) continue;
    GetRec(from, r, bytes.data());
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;  // the link of a live entry
    int32_t to = 0;
    AddRec(DocketFile, to, bytes.data());
    ++copied;
    if (copied % kCopyStep == 0 || copied == live)
      ShowProgress(3, "Copied " + std::to_string(copied) + " of " + std::to_string(live));
  }
  return copied;
}
}  // namespace

bool OpenDocketDataOnly() {
  if (!TheFiles().Exists(kDocketDataName)) {
    MessageBox("There's no WXBFIL.DAT here to work on.");
    return false;
  }
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) {
    MessageBox("I can't open WXBFIL.DAT. Check it, then try again.");
    return false;
  }
  return true;
}

void RebuildAllDocketIndexes() {
  OpenProgress("Rebuilding the indexes");
  ShowProgress(1, Count(UsedRecordCount(DocketFile), "entry", "entries"));
  // One pass over the data file gathers the keys of all four.
  RebuildDocketIndexes(
      {true, true, true, true},
      [](DocketIndexId id) {
        const DocketIndexInfo& index = DocketIndex(id);
        ShowProgress(static_cast<int>(id) + 3, std::string(index.title) + "...");
      },
      [](DocketIndexId id) {
        const DocketIndexInfo& index = DocketIndex(id);
        FlushIndex(*index.file);
        ShowProgress(static_cast<int>(id) + 3, std::string(index.title) + " done");
      });
  CloseProgress();
}

void RebuildIndexesModule(char mode) {
  if (mode == 'Y' && !AskYesNo("Rebuild all four docket indexes now? (Y/N)")) return;
  DocketJob job("Rebuild Indexes");
  CloseDocketFilesIfOpen();
  if (!OpenDocketDataOnly()) return;
  RebuildAllDocketIndexes();
  const int32_t live = UsedRecordCount(DocketFile);
  CloseDocket();
  MessageBox("The indexes are rebuilt: " + Count(live, "entry", "entries") + ".");
}

void RebuildDataFileModule(char mode) {
  // Whatever goes wrong before the copy leaves the data file as it was, and then there is
  // nothing for an index rebuild to follow up.
  MenuKey = 'N';
  if (!AskYesNo("Make a clean copy of WXBFIL.DAT now? (Y/N)")) return;
  DocketJob job("Rebuild Data File");
  Files& files = TheFiles();
  if (files.Exists(kOldDataName)) {
    // It may hold the only full copy left by a rebuild that never finished.
    MessageBox("OLDFIL.DAT is in the way. Move it to another folder, then try again.");
    return;
  }
  CloseDocketFilesIfOpen();
  // Opened once first, so that a damaged file is reported while it still has its name.
  if (!OpenDocketDataOnly()) return;
  CloseFile(DocketFile);
  if (int rc = files.Rename(kDocketDataName, kOldDataName)) {
    MessageBox("I can't rename WXBFIL.DAT (error " + std::to_string(rc) + "). Nothing changed.");
    return;
  }
  DataFile old;
  OpenFileForReading(old, kOldDataName, kDocketEntrySize);  // only copied from
  if (!AccessOk) {
    files.Rename(kOldDataName, kDocketDataName);
    MessageBox("I can't open OLDFIL.DAT. Nothing changed.");
    return;
  }
  MakeFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) {
    CloseFile(old);
    files.Rename(kOldDataName, kDocketDataName);
    MessageBox("I can't make a new WXBFIL.DAT. Nothing changed.");
    return;
  }
  OpenProgress("Copying the docket");
  ShowProgress(1, Count(UsedRecordCount(old), "entry", "entries"));
  const int32_t copied = CopyLiveRecords(old);
  const int32_t dropped = FileRecordCount(old) - 1 - copied;
  CloseProgress();
  FlushFile(DocketFile);
  CloseFile(DocketFile);
  CloseFile(old);
  // Only now is the new file complete and on disk.
  files.Erase(kOldDataName);
  MenuKey = static_cast<uint8_t>(mode);
  MessageBox("Copied " + Count(copied, "entry", "entries") + ", left out " +
             Count(dropped, "empty place", "empty places") + ".");
}
