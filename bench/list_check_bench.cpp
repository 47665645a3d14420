// What the lister's proof of the due-date index costs on a docket of 100,000 entries: the
// check (every live entry read and its key compared with the stored index) against the
// same files walked as a full list walks them, every key with NextKey and its entry read,
// measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "bench/bench_timing.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"
#include "shared/records/record_manager.h"

namespace {
constexpr int kEntries = 100000;

struct Docket {
  std::filesystem::path dir, home;
  Docket() {
    home = std::filesystem::current_path();
    char tmpl[] = "/tmp/wxblistcheckXXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
    InitRecordManager();
    CreateDocketFiles('B');
    std::mt19937 rng(20261223);
    for (int i = 0; i < kEntries; ++i) {
      DocketEntry e;
      char buf[32];
      std::snprintf(buf, sizeof buf, "Client %04d", static_cast<int>(rng() % 4000));
      e.Client = buf;
      const int year = (98 + static_cast<int>(rng() % 4)) % 100;
      std::snprintf(buf, sizeof buf, "%02d%02d%02d", year, 1 + static_cast<int>(rng() % 12),
                    1 + static_cast<int>(rng() % 28));
      e.DueDate = buf;
      if (rng() % 2) e.DueTime = "A 9:00";
      e.Action[0] = "File the answer";
      int32_t r = 0;
      DocketRecordBytes bytes = EncodeDocketEntry(e);
      AddRec(DocketFile, r, bytes.data());
      AddKeysOfEntry(r, e);
    }
    CloseDocketFiles();
    // As the lister has them: the data file open, the due-date index opened after the check.
    OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  }
  ~Docket() {
    CloseFile(DocketFile);
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }
};

Docket& TheDocket() {
  static Docket d;
  return d;
}

// The reference: the whole docket walked in due-date order, each entry read.
int WalkLikeAList() {
  OpenIndex(DueDateIndex, kDueDateIndexName, static_cast<int>(kDueDateKeyLength), 1);
  int n = 0;
  int32_t r = 0;
  IndexKey key;
  DocketEntry e;
  for (NextKey(DueDateIndex, r, key); AccessOk; NextKey(DueDateIndex, r, key)) {
    GetEntry(r, e);
    ++n;
  }
  CloseIndex(DueDateIndex);
  return n;
}

int Check() {
  return DocketIndexMatches(DocketIndexId::DueDate) ? 1 : 0;
}

void CheckBench(benchmark::State& state) {
  TheDocket();
  Timed(state, "check", Check);
}
void WalkBench(benchmark::State& state) {
  TheDocket();
  Timed(state, "walk", WalkLikeAList);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("list-check/due-date-proof", CheckBench)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("list-check/full-list-walk", WalkBench)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // A check that fails the sound docket, or a walk that misses entries, measures nothing.
  if (Check() != 1 || WalkLikeAList() != kEntries) {
    std::fprintf(stderr, "the sound docket did not pass the check, or the walk missed entries\n");
    return 1;
  }
  const double check = Seconds()["check"], walk = Seconds()["walk"];
  if (check > 0 && walk > 0)
    std::printf("\nProof of the due-date index of %d entries, against a full list walk: %8.4f\n",
                kEntries, check / walk);
  benchmark::Shutdown();
  return 0;
}
