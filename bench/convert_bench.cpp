// Converting a 100,000-entry release 2.1 docket file (new data file and four indexes),
// against copying the same bytes into a new file, both measured in this run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "convert/converter.h"
#include "convert/old_records.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/scripted_console.h"
#include "shared/records/record_manager.h"

namespace {
// File sizes, record offsets and the ratio line at the end all follow from this count.
constexpr int kEntries = 100000;
const char kMaster[] = "MASTER21.DAT";

// Writes a length byte at the offset and the characters after it. The text must fit its field:
// "KLM" at 122 fills 122 to 125, just short of the second attorney at 126.
void PutText(std::vector<uint8_t>& f, size_t at, std::string_view s) {
  f[at] = static_cast<uint8_t>(s.size());
  for (size_t i = 0; i < s.size(); ++i) f[at + 1 + i] = static_cast<uint8_t>(s[i]);
}

// Header record, then entries with varied clients, dates, times and references.
void WriteMaster() {
  // Record 0 is the header, so entry i starts at byte i * 199. The zero fill gives every text
  // field not written below a length of 0.
  std::vector<uint8_t> file(199 * (kEntries + 1), 0);
  file[0] = file[1] = file[2] = file[3] = 0xFF;
  file[12] = 199;
  // A fixed seed repeats the same data from run to run. The fields draw from one generator, so
  // adding or moving a pick changes all that follow.
  std::mt19937 rng(7);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const char* att[] = {"JB", "KLM", "AB", "ZZ", "PQ", "RS"};
  for (int i = 1; i <= kEntries; ++i) {
    size_t at = static_cast<size_t>(i) * 199;
    if (pick(20) == 0) file[at] = 1;  // deleted
    PutText(file, at + 4, "Client " + std::to_string(pick(5000)));
    PutText(file, at + 55, "Matter " + std::to_string(pick(300)));
    PutText(file, at + 106, "R" + std::to_string(rng() % 100000000));
    PutText(file, at + 122, att[pick(6)]);
    if (pick(3) == 0) PutText(file, at + 126, att[pick(6)]);
    char date[16];
    // Always six digits: 5, 3 and 9 give "050309". Days stop at 28 so that each date exists in its
    // month.
    std::snprintf(date, sizeof date, "%02u%02u%02u", static_cast<unsigned>(pick(100)),
                  static_cast<unsigned>(1 + pick(12)), static_cast<unsigned>(1 + pick(28)));
    PutText(file, at + 134, date);
    if (pick(2)) PutText(file, at + 141, pick(2) ? "A 9:05" : "P12:30");
    PutText(file, at + 148, "Answer to the complaint " + std::to_string(i));
  }
  FILE* f = std::fopen(kMaster, "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
}

// The reference: the same bytes read and written in 64 KiB pieces, then made durable.
void CopyFile(const std::string& from, const std::string& to) {
  Files& files = TheFiles();
  Files::Handle in = -1, out = -1;
  files.Open(from, OpenMode::ReadOnly, in);
  files.Open(to, OpenMode::Create, out);
  std::vector<uint8_t> buf(1 << 16);
  int64_t at = 0;
  // Stops on a read error or when nothing more is read. The offset grows by the bytes got, so a
  // short last piece is written at its own length.
  for (size_t got = 0; files.Read(in, at, buf.data(), buf.size(), got) == 0 && got > 0;
       at += static_cast<int64_t>(got))
    files.Write(out, at, buf.data(), got);
  files.Sync(out);
  files.Close(out);
  files.Close(in);
}

// A name that does not exist is no error for remove, so the first iteration passes too. The master
// is left out of the list because each iteration copies it again.
void ClearConverted() {
  for (const char* n : {"WXBFIL.DAT", "WXBFIL.IXC", "WXBFIL.IXD", "WXBFIL.IXY", "WXBFIL.IXR",
                        "OLDFIL.DAT", "COPY.DAT"})
    std::filesystem::remove(n);
}

void BM_CopySameBytes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ClearConverted();
    state.ResumeTiming();
    CopyFile(kMaster, "COPY.DAT");
  }
}

void BM_ConvertRelease21(benchmark::State& state) {
  ScriptedConsole con;
  SetConsole(&con);
  for (auto _ : state) {
    // The untimed part gives each conversion a fresh copy of the master under the docket's own
    // name and resets what the previous iteration left in memory.
    state.PauseTiming();
    ClearConverted();
    CopyFile(kMaster, "WXBFIL.DAT");
    ResetRecordManager();
    ResetDocketFiles();
    InitRecordManager();
    Crt::Reset();
    // Keys left unread by the last iteration are dropped before the new ones are queued, so each
    // run gets the same input.
    con.ClearKeys();
    con.Type("xx");
    state.ResumeTiming();
    ConvertDocketFile(kRelease21Size);
  }
  // The console is a local object, so the pointer to it must be withdrawn before it goes out of
  // scope.
  SetConsole(nullptr);
}

BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConvertRelease21)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the mean time of each benchmark to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};
}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path previous = std::filesystem::current_path();
  char dir[] = "/tmp/wxbconv_bench_XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::filesystem::current_path(dir);
  WriteMaster();

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names include the iteration counts set at registration. If a count changes there but not
  // here, the lookup yields 0 and no ratio is printed.
  double copy = reporter.seconds["BM_CopySameBytes/iterations:5"];
  double convert = reporter.seconds["BM_ConvertRelease21/iterations:3"];
  if (copy > 0 && convert > 0)
    std::printf("converting %d entries takes %.1f times as long as copying the same bytes\n",
                kEntries, convert / copy);
  benchmark::Shutdown();

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  return 0;
}
