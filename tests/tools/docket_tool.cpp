// A helper for the end-to-end tests of snapshots, in the docket folder it is started in:
//   write N   adds N entries one at a time, each under the docket's exclusive lock with the
//             marker set, as a desk program storing entries does, letting the lock go
//             between two; prints "added 1" once the first is stored;
//   hold S [JOB]  holds the docket's exclusive lock for S seconds, for the long job named;
//   check     checks the files as the desk's start does after a stop; prints the number of
//             live entries and answers 0 when every index matches the data file;
//   chains    prints each live entry that is in a chain, in record order: record, chain,
//             step, "hand" or "counted", due date (YYMMDD) and first action line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "shared/calendar/date_text.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/docket_lock.h"
#include "shared/records/access.h"

namespace {

int Write(int count) {
  for (int i = 0; i < count; ++i) {
    while (!LockDocket(DocketLockMode::Exclusive, "docket_tool", kDocketDataName)) usleep(1000);
    MarkDocketOpen();
    InitRecordManager();
    if (!OpenDocketFiles()) return 1;
    DocketEntry e;
    e.Client = "Load client " + std::to_string(i);
    e.Matter = "Load matter";
    e.DueDate = DayNumberToDate(DateToDayNumber("270101") + i % 300);
    e.Action[0] = "Added under load";
    e.Attorneys[0] = "LD";
    int32_t r = 0;
    DocketRecordBytes bytes = EncodeDocketEntry(e);
    AddRec(DocketFile, r, bytes.data());
    AddKeysOfEntry(r, e);
    CloseDocketFiles();
    MarkDocketClosed();
    UnlockDocket();
    if (i == 0) {
      std::puts("added 1");
      std::fflush(stdout);
    }
    // Paced so that the writing lasts a few seconds, however fast one add is.
    usleep(10000);
  }
  return 0;
}

int Check() {
  InitRecordManager();
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) {
    std::puts("no docket");
    return 1;
  }
  DocketCheckResult result = CheckDocketFiles();
  CloseFile(DocketFile);
  std::printf("%d\n", result.liveEntries);
  if (!result.Sound()) {
    std::printf("damaged: %zu stray records, %d indexes differ\n", result.strayRecords.size(),
                result.MismatchedIndexes());
    return 1;
  }
  return 0;
}

int Chains() {
  InitRecordManager();
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) {
    std::puts("no docket");
    return 1;
  }
  const int32_t count = FileRecordCount(DocketFile);
  DocketEntry e;
  for (int32_t r = 1; r < count; ++r) {
    if (RecordIsFree(DocketFile, r)) continue;
    GetEntry(r, e);
    if (std::optional<ChainLink> link = ReadChainLink(e)) {
      std::printf("%d %u %u %s %s %s\n", r, link->Chain, link->Step,
                  link->ByHand ? "hand" : "counted", e.DueDate.str().c_str(),
                  e.Action[0].str().c_str());
    }
  }
  CloseFile(DocketFile);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc > 2) return Write(std::atoi(argv[2]));
  if (mode == "hold" && argc > 2) {
    if (argc > 3) SetDocketJob(argv[3]);
    if (!LockDocket(DocketLockMode::Exclusive, "docket_tool", kDocketDataName)) return 1;
    std::puts("holding");
    std::fflush(stdout);
    sleep(static_cast<unsigned>(std::atoi(argv[2])));
    return 0;
  }
  if (mode == "check") return Check();
  if (mode == "chains") return Chains();
  std::fprintf(stderr, "usage: docket_tool write N | hold S [JOB] | check | chains\n");
  return 2;
}
