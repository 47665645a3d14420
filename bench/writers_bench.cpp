// Changes per second with 1, 2, 4 and 8 writer processes on one docket folder, each
// change as a program on a shared docket makes it: the docket's write lock taken for the
// change alone, the marker of an unfinished change, one entry added, everything on the
// disk, marker removed, lock let go. The reference, measured in the same
// run on the same changes by as many processes: SQLite in WAL mode at synchronous=FULL,
// one transaction per change (BEGIN IMMEDIATE: the writers queue on its write lock).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/docket_lock.h"
#include "shared/records/access.h"
#include "shared/records/record_manager.h"

namespace {
constexpr int kChangesPerWriter = 60;
constexpr int kWriterCounts[] = {1, 2, 4, 8};

std::map<std::string, double>& PerSecond() {
  static std::map<std::string, double> s;
  return s;
}

DocketEntry EntryNumber(int writer, int i) {
  DocketEntry e;
  char buf[32];
  std::snprintf(buf, sizeof buf, "W%02d Client %04d", writer, i * 7919 % 1000);
  e.Client = buf;
  std::snprintf(buf, sizeof buf, "31%02d%02d", 1 + i % 12, 1 + i % 28);
  e.DueDate = buf;
  e.Attorneys[0] = i % 3 ? "JB" : "KLM";
  std::snprintf(buf, sizeof buf, "R-%d-%d", writer, i);
  e.RefNo = buf;
  e.Action[0] = "Answer the complaint";
  return e;
}

std::string Scratch() {
  char tmpl[] = "/tmp/wxbwritersXXXXXX";
  return mkdtemp(tmpl);
}

// One change of a writer process as the programs make it on a shared docket: the
// library's change span takes the write lock (reading the files anew where another
// writer changed them), makes the marker, and at its end puts everything on the disk,
// removes the marker and lets the lock go. 0, or the step that failed.
int DocketChange(int writer, int i) {
  ::DocketChange change;
  const DocketEntry e = EntryNumber(writer, i);
  int32_t r = 0;
  AddRec(DocketFile, r, EncodeDocketEntry(e).data());
  if (!AccessOk) return 4;
  AddKeysOfEntry(r, e);
  return 0;
}

// A writer process: shares the docket from the start, as the desk does after its first
// look.
int DocketWriter(int writer) {
  InitRecordManager();
  StartDocketSharing("bench");
  // Queued behind seven others a change may wait longer than a moment: a person at the
  // desk would keep waiting in the box, and so does the writer.
  SetDocketWaitHook([](const std::string&) { return true; });
  if (!OpenDocketFiles()) return 3;
  for (int i = 0; i < kChangesPerWriter; ++i)
    if (int rc = DocketChange(writer, i)) return 10 + rc;
  CloseDocketFiles();
  StopDocketSharing();
  return 0;
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    sqlite3_free(err);
    ::_exit(5);
  }
}

// The SQLite writer: its own connection, every change its own durable transaction.
int SqliteWriter(const std::string& path, int writer) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 1;
  sqlite3_busy_timeout(db, 60000);
  Exec(db, "PRAGMA synchronous=FULL");
  sqlite3_stmt* add = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO d(body, c, dd, a, r) VALUES(?,?,?,?,?)", -1, &add, nullptr);
  for (int i = 0; i < kChangesPerWriter; ++i) {
    const DocketEntry e = EntryNumber(writer, i);
    const DocketRecordBytes bytes = EncodeDocketEntry(e);
    const std::vector<DocketKey> keys = KeysOfEntry(e);
    Exec(db, "BEGIN IMMEDIATE");
    sqlite3_bind_blob(add, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    for (int k = 0; k < 4; ++k)
      sqlite3_bind_text(add, 2 + k, keys[static_cast<size_t>(k)].key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(add) != SQLITE_DONE) return 2;
    sqlite3_reset(add);
    Exec(db, "COMMIT");
  }
  sqlite3_finalize(add);
  sqlite3_close(db);
  return 0;
}

// Runs `writers` processes of `work` from one start; the seconds until the last ended,
// or a negative number when one failed.
template <typename Work>
double RunWriters(int writers, Work work) {
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work(w));
    pids.push_back(pid);
  }
  bool ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "writer %d ended with status %d\n", static_cast<int>(pid), status);
      ok = false;
    }
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return ok ? s : -1;
}

void Docket(benchmark::State& state) {
  const int writers = static_cast<int>(state.range(0));
  const std::string dir = Scratch();
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  double seconds = 0;
  for (auto _ : state) {
    InitRecordManager();
    CreateDocketFiles('B');
    CloseDocketFiles();
    ResetRecordManager();
    seconds = RunWriters(writers, DocketWriter);
    if (seconds < 0) state.SkipWithError("a writer failed");
    // Every change is there: a figure of lost changes would mean nothing.
    InitRecordManager();
    OpenDocketFiles();
    if (UsedRecordCount(DocketFile) != writers * kChangesPerWriter) {
      state.SkipWithError("changes were lost");
      seconds = -1;
    }
    CloseDocketFiles();
    ResetRecordManager();
  }
  const int changes = writers * kChangesPerWriter;
  if (seconds > 0) PerSecond()["docket/" + std::to_string(writers)] = changes / seconds;
  state.counters["changes/s"] = seconds > 0 ? changes / seconds : 0;
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
}

void Sqlite(benchmark::State& state) {
  const int writers = static_cast<int>(state.range(0));
  const std::string dir = Scratch();
  const std::string path = dir + "/d.db";
  double seconds = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "PRAGMA journal_mode=WAL");
    Exec(db,
         "CREATE TABLE d(id INTEGER PRIMARY KEY, body BLOB, c TEXT, dd TEXT, a TEXT, r TEXT);"
         "CREATE INDEX ic ON d(c, id); CREATE INDEX idd ON d(dd, id);"
         "CREATE INDEX ia ON d(a, id); CREATE INDEX ir ON d(r, id);");
    sqlite3_close(db);
    seconds = RunWriters(writers, [&path](int w) { return SqliteWriter(path, w); });
    if (seconds < 0) state.SkipWithError("a writer failed");
  }
  const int changes = writers * kChangesPerWriter;
  if (seconds > 0) PerSecond()["sqlite/" + std::to_string(writers)] = changes / seconds;
  state.counters["changes/s"] = seconds > 0 ? changes / seconds : 0;
  std::filesystem::remove_all(dir);
}
}  // namespace

int main(int argc, char** argv) {
  for (int n : kWriterCounts) {
    benchmark::RegisterBenchmark("docket/writers", Docket)
        ->Arg(n)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("sqlite-wal/writers", Sqlite)
        ->Arg(n)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nDurable changes per second, %d adds per writer process, one docket folder:\n",
              kChangesPerWriter);
  std::printf("  writers   docket/s   SQLite WAL/s   docket : SQLite\n");
  for (int n : kWriterCounts) {
    const double d = PerSecond()["docket/" + std::to_string(n)];
    const double s = PerSecond()["sqlite/" + std::to_string(n)];
    if (d <= 0 || s <= 0) continue;
    std::printf("  %7d   %8.1f   %12.1f   %14.2f\n", n, d, s, d / s);
  }
  benchmark::Shutdown();
  return 0;
}
