// Opening a month of the workload calendar on a docket of 100,000 entries spread over
// 1998-2001: the counts of January 2000 (for all attorneys, and for one through the
// attorney index) against the same counts made by walking the whole due-date index with
// NextKey, measured in the same run on the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "bench/bench_timing.h"
#include "desk/modules/workload.h"
#include "shared/docket/docket_files.h"
#include "shared/records/record_manager.h"

namespace {
constexpr int kEntries = 100000;
constexpr int kYY = 0, kMonth = 1;  // January 2000, just past the century digit's turn

struct Docket {
  std::filesystem::path dir, home;
  Docket() {
    home = std::filesystem::current_path();
    char tmpl[] = "/tmp/wxbworkloadXXXXXX";
    dir = mkdtemp(tmpl);
    std::filesystem::current_path(dir);
    InitRecordManager();
    CreateDocketFiles('B');
    std::mt19937 rng(20261223);
    const char* initials[] = {"ABC", "JQP", "RLM", "TKW", "MEH", "DSF", "PBN", "KLO"};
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
      e.Attorneys[0] = initials[rng() % 8];
      int32_t r = 0;
      DocketRecordBytes bytes = EncodeDocketEntry(e);
      AddRec(DocketFile, r, bytes.data());
      AddKeysOfEntry(r, e);
    }
    CloseDocketFiles();
    OpenDocketFiles();
  }
  ~Docket() {
    CloseDocketFiles();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }
};

Docket& TheDocket() {
  static Docket d;
  return d;
}

// The reference: every key of the due-date index read, the month's counted.
std::array<int, 32> CountByFullWalk() {
  std::array<int, 32> counts{};
  DueDateIndex.CursorLevel = 0;
  int32_t r = 0;
  IndexKey key;
  for (NextKey(DueDateIndex, r, key); AccessOk; NextKey(DueDateIndex, r, key)) {
    std::string_view k = key.view();
    if (k.substr(0, 5) == "10001") ++counts[static_cast<size_t>((k[5] - '0') * 10 + (k[6] - '0'))];
  }
  return counts;
}

void MonthRange(benchmark::State& state) {
  TheDocket();
  Timed(state, "month", [] { return CountMonth(kYY, kMonth, ""); });
}
void MonthOfOneAttorney(benchmark::State& state) {
  TheDocket();
  Timed(state, "attorney", [] { return CountMonth(kYY, kMonth, "JQP"); });
}
void FullWalk(benchmark::State& state) {
  TheDocket();
  Timed(state, "walk", CountByFullWalk);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("workload/month-range", MonthRange)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("workload/month-one-attorney", MonthOfOneAttorney)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("workload/full-nextkey-walk", FullWalk)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Both ways must agree before their times mean anything.
  if (CountMonth(kYY, kMonth, "") != CountByFullWalk()) {
    std::fprintf(stderr, "the month's range and the full walk count differently\n");
    return 1;
  }
  const double month = Seconds()["month"], attorney = Seconds()["attorney"];
  const double walk = Seconds()["walk"];
  if (month > 0 && walk > 0) {
    std::printf("\nCounting January 2000 in a docket of %d entries, against a full NextKey walk:\n",
                kEntries);
    std::printf("  the month's range of the due-date index: %8.4f\n", month / walk);
    std::printf("  one attorney's month in the attorney index: %8.4f (below 1: faster)\n",
                attorney / walk);
  }
  benchmark::Shutdown();
  return 0;
}
