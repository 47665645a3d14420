// What holding the docket for each change only costs a change: entries stored one at a
// time through the desk's own add, each on the disk before it returns, with the docket
// shared (the exclusive lock taken, the marker put on the disk and removed, the change
// counted, the lock let go, for every change) against the same adds by a program that has
// the docket to itself for its run (the reference, measured in the same run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "bench/bench_timing.h"
#include "desk/entry/entry_ops.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/docket_lock.h"
#include "shared/records/record_manager.h"

namespace {
constexpr int kEntries = 300;

DocketEntry EntryNumber(int i) {
  DocketEntry e;
  char buf[32];
  std::snprintf(buf, sizeof buf, "Client %04d", i * 7919 % 1000);
  e.Client = buf;
  std::snprintf(buf, sizeof buf, "31%02d%02d", 1 + i % 12, 1 + i % 28);
  e.DueDate = buf;
  e.Attorneys[0] = i % 3 ? "JB" : "KLM";
  return e;
}

void Adds(benchmark::State& state, bool shared) {
  char tmpl[] = "/tmp/wxbspanXXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  InitRecordManager();
  double total = 0;
  for (auto _ : state) {
    CreateDocketFiles('B');
    if (shared)
      StartDocketSharing("bench");
    else
      LockDocket(DocketLockMode::Exclusive, "bench", kDocketDataName);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEntries; ++i) {
      int32_t r = 0;
      AddEntry(EntryNumber(i), r);
      EndDocketUse();  // as the desk does when it waits for the next key
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CloseDocketFiles();
    if (shared)
      StopDocketSharing();
    else
      UnlockDocket();
  }
  Seconds()[shared ? "shared" : "alone"] = total / static_cast<double>(state.iterations());
  ResetRecordManager();
  ResetDocketFiles();
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("adds/docket-alone", [](benchmark::State& s) { Adds(s, false); })
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("adds/docket-shared", [](benchmark::State& s) { Adds(s, true); })
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double alone = Seconds()["alone"], shared = Seconds()["shared"];
  if (alone > 0 && shared > 0) {
    std::printf("\n%d adds, each on the disk before it returns:\n", kEntries);
    std::printf("  ms per add, docket to itself: %8.3f\n", 1000 * alone / kEntries);
    std::printf("  ms per add, docket shared:    %8.3f\n", 1000 * shared / kEntries);
    std::printf("  shared against alone: %8.2f\n", shared / alone);
  }
  benchmark::Shutdown();
  return 0;
}
