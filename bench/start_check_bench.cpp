// What the desk's look at the docket files at every start costs on a docket of 100,000
// entries of which 10,000 were deleted: the data file's header and whole free chain and
// each index's header, free chain and root page, against opening and closing the five
// files as every start does anyway, measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "bench/bench_timing.h"
#include "shared/docket/docket_damage.h"
#include "shared/docket/docket_files.h"
#include "shared/records/record_manager.h"

namespace {
constexpr int kEntries = 100000;
constexpr int kDeleted = 10000;

struct Docket {
  std::filesystem::path dir, home;
  Docket() {
    home = std::filesystem::current_path();
    char tmpl[] = "/tmp/wxbstartcheckXXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
    InitRecordManager();
    CreateDocketFiles('B');
    std::mt19937 rng(20261224);
    for (int i = 0; i < kEntries; ++i) {
      DocketEntry e;
      char buf[32];
      std::snprintf(buf, sizeof buf, "Client %04d", static_cast<int>(rng() % 4000));
      e.Client = buf;
      std::snprintf(buf, sizeof buf, "%02d%02d%02d", 98 + static_cast<int>(rng() % 2),
                    1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
      e.DueDate = buf;
      e.Action[0] = "File the answer";
      int32_t r = 0;
      DocketRecordBytes bytes = EncodeDocketEntry(e);
      AddRec(DocketFile, r, bytes.data());
      AddKeysOfEntry(r, e);
    }
    // Deleted records spread over the file, so that the chain is read all over it.
    for (int i = 0; i < kDeleted; ++i) DeleteRec(DocketFile, 1 + i * (kEntries / kDeleted));
    CloseDocketFiles();
  }
  ~Docket() {
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }
};

Docket& TheDocket() {
  static Docket d;
  return d;
}

// The reference: the five files opened and closed.
int OpenAndClose() {
  const bool open = OpenDocketFiles();
  CloseDocketFiles();
  return open ? 1 : 0;
}

// What the start adds: the data file's header and chain, then the tops of the indexes.
int StartCheck() {
  if (CheckRecordFile(kDocketDataName, kDocketEntrySize) != RecordFileState::Sound) return 0;
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  const bool sound = DamagedDocketIndexes().empty();
  CloseFile(DocketFile);
  return sound ? 1 : 0;
}

void CheckBench(benchmark::State& state) {
  TheDocket();
  Timed(state, "check", StartCheck);
}
void OpenBench(benchmark::State& state) {
  TheDocket();
  Timed(state, "open", OpenAndClose);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("start-check/header-chain-and-index-tops", CheckBench)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  benchmark::RegisterBenchmark("start-check/open-and-close", OpenBench)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // A check that fails the sound docket measures nothing.
  if (StartCheck() != 1 || OpenAndClose() != 1) {
    std::fprintf(stderr, "the sound docket did not pass the start check\n");
    return 1;
  }
  const double check = Seconds()["check"], open = Seconds()["open"];
  if (check > 0 && open > 0)
    std::printf("\nStart check of %d entries (%d deleted), against opening the files: %8.4f\n",
                kEntries, kDeleted, check / open);
  benchmark::Shutdown();
  return 0;
}
