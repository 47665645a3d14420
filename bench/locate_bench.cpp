// Finding one entry among equal keys: 100,000 entries under one key (as every entry with a
// blank reference is in the reference order), 500 of them found by record number with
// LocateKey, against the walk it replaced (SearchKey to the first of the equal keys, then
// NextKey until the record number matches), in the same run on the same index.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "shared/records/record_manager.h"

namespace {
constexpr int kEntries = 100000;
constexpr int kFinds = 500;
constexpr int kKeyLength = 15;

// Seconds per run of all the finds, averaged over the runs.
struct Mean {
  double total = 0;
  int runs = 0;
  double Value() const { return runs ? total / runs : 0; }
};
std::map<std::string, Mean>& Seconds() {
  static std::map<std::string, Mean> s;
  return s;
}

IndexFile& TheIndex() {
  static IndexFile ix;
  static const bool made = [] {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("wxbbench-locate-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    InitRecordManager();
    MakeIndex(ix, "L.IXR", kKeyLength, 1);
    for (int32_t r = 1; r <= kEntries; ++r) {
      IndexKey key(std::string(kKeyLength, ' '));
      AddKey(ix, r, key);
    }
    return true;
  }();
  (void)made;
  return ix;
}

const std::vector<int32_t>& Wanted() {
  static const std::vector<int32_t> v = [] {
    std::mt19937 rng(17);
    std::vector<int32_t> out;
    for (int i = 0; i < kFinds; ++i) out.push_back(1 + static_cast<int32_t>(rng() % kEntries));
    return out;
  }();
  return v;
}

void Run(benchmark::State& state, bool direct) {
  IndexFile& ix = TheIndex();
  long found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    found = 0;
    for (int32_t want : Wanted()) {
      IndexKey key(std::string(kKeyLength, ' '));
      int32_t r = want;
      if (direct) {
        LocateKey(ix, want, key);
      } else {
        SearchKey(ix, r, key);
        while (AccessOk && r != want) NextKey(ix, r, key);
      }
      found += AccessOk;
    }
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    Mean& m = Seconds()[direct ? "locate" : "walk"];
    m.total += s;
    ++m.runs;
  }
  state.counters["found"] = static_cast<double>(found);
}

void BM_Walk(benchmark::State& state) {
  Run(state, false);
}
void BM_Locate(benchmark::State& state) {
  Run(state, true);
}
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Locate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double walk = Seconds()["walk"].Value(), locate = Seconds()["locate"].Value();
  if (walk > 0 && locate > 0)
    std::printf("%d finds among %d equal keys: LocateKey %.4f ms each, %.5f of the walk\n", kFinds,
                kEntries, locate * 1000 / kFinds, locate / walk);
  return 0;
}
