// The cost of putting every docket change on disk before the user is told: 400 entries
// stored and then 200 of them deleted one at a time, each change followed by what the desk
// program now does after it (the five headers and changed pages written and synced), on
// the real docket files. The references, measured in the same run on the same changes:
// the same work without the sync (the record manager as it was), and SQLite with one
// transaction per change at synchronous=FULL (what a database pays for the same promise).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "shared/docket/docket_files.h"
#include "shared/records/record_manager.h"

namespace {
constexpr int kEntries = 400;
// At most half of kEntries, because the deletes take every second entry and index the list of
// stored records with i * 2.
constexpr int kDeleted = 200;

// Depends on i alone, so the delete loops can build an entry again to get its keys instead of
// keeping it.
DocketEntry EntryNumber(int i) {
  DocketEntry e;
  char buf[32];
  // 7919 shares no factor with 1000, so the 400 clients all differ and come in scattered order: 0,
  // 919, 838 and so on.
  std::snprintf(buf, sizeof buf, "Client %04d", i * 7919 % 1000);
  e.Client = buf;
  // Entry 13 gets "310214". Month and day repeat together every 84 entries, so entries 0 and 84
  // share a due date.
  std::snprintf(buf, sizeof buf, "31%02d%02d", 1 + i % 12, 1 + i % 28);
  e.DueDate = buf;
  e.Attorneys[0] = i % 3 ? "JB" : "KLM";
  std::snprintf(buf, sizeof buf, "R-%d", i);
  e.RefNo = buf;
  return e;
}

std::string Scratch() {
  // mkdtemp fills in the X's in place, so this must be a writable array. The returned pointer
  // points into it and is copied into the string before the array is gone.
  char tmpl[] = "/tmp/wxbdurableXXXXXX";
  return mkdtemp(tmpl);
}

// Adds, then deletes, through the docket layer; sync: each change flushed and synced.
void RecordManager(benchmark::State& state, bool sync) {
  const std::string dir = Scratch();
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  InitRecordManager();
  double total = 0;
  for (auto _ : state) {
    CreateDocketFiles('B');
    // The clock runs only from here to the end of the deletes. Creating and closing the files is
    // left out of both variants.
    auto start = std::chrono::steady_clock::now();
    std::vector<int32_t> records;
    for (int i = 0; i < kEntries; ++i) {
      int32_t r = 0;
      const DocketEntry e = EntryNumber(i);
      AddRec(DocketFile, r, EncodeDocketEntry(e).data());
      AddKeysOfEntry(r, e);
      records.push_back(r);
      // One flush for the whole change, after the record and all its keys, not one per key.
      if (sync) FlushDocketFiles();
    }
    for (int i = 0; i < kDeleted; ++i) {
      const DocketEntry e = EntryNumber(i * 2);
      for (const DocketKey& k : KeysOfEntry(e)) {
        IndexKey key(k.key);
        // The record number goes with the key because entries share due dates and attorneys, so
        // key text alone might not say which entry is meant.
        int32_t r = records[static_cast<size_t>(i * 2)];
        DeleteKey(DocketIndexFile(k.index), r, key);
      }
      // The keys go first, so no index is left with a key to a record already deleted.
      DeleteRec(DocketFile, records[static_cast<size_t>(i * 2)]);
      if (sync) FlushDocketFiles();
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CloseDocketFiles();
  }
  Seconds()[sync ? "synced" : "unsynced"] = total / static_cast<double>(state.iterations());
  ResetRecordManager();
  ResetDocketFiles();
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    sqlite3_free(err);
  }
}

void Sqlite(benchmark::State& state) {
  const std::string dir = Scratch();
  double total = 0;
  for (auto _ : state) {
    // Without this the second iteration would find the table already there and CREATE TABLE would
    // fail.
    std::filesystem::remove(dir + "/d.db");
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/d.db").c_str(), &db);
    Exec(db, "PRAGMA synchronous=FULL");
    Exec(db,
         "CREATE TABLE d(id INTEGER PRIMARY KEY, body BLOB, c TEXT, dd TEXT, a TEXT, r TEXT);"
         "CREATE INDEX ic ON d(c, id); CREATE INDEX idd ON d(dd, id);"
         "CREATE INDEX ia ON d(a, id); CREATE INDEX ir ON d(r, id);");
    sqlite3_stmt* add = nullptr;
    // Both statements are prepared once, outside the clock, then reset and bound again for each
    // change.
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO d(id, body, c, dd, a, r) VALUES(?,?,?,?,?,?)", -1, &add,
                       nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM d WHERE id = ?", -1, &del, nullptr);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEntries; ++i) {
      const DocketEntry e = EntryNumber(i);
      const DocketRecordBytes bytes = EncodeDocketEntry(e);
      std::vector<DocketKey> keys = KeysOfEntry(e);
      Exec(db, "BEGIN");
      sqlite3_bind_int(add, 1, i + 1);
      sqlite3_bind_blob(add, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
      // Parameters 3 to 6 take the first four keys, so EntryNumber must go on making entries that
      // yield at least four. SQLITE_TRANSIENT makes SQLite copy the text.
      for (int k = 0; k < 4; ++k)
        sqlite3_bind_text(add, 3 + k, keys[static_cast<size_t>(k)].key.c_str(), -1,
                          SQLITE_TRANSIENT);
      sqlite3_step(add);
      sqlite3_reset(add);
      Exec(db, "COMMIT");
    }
    for (int i = 0; i < kDeleted; ++i) {
      Exec(db, "BEGIN");
      // Entry n was stored with id n + 1, so ids 1, 3, 5 up to 399 are the same entries the record
      // manager deletes.
      sqlite3_bind_int(del, 1, i * 2 + 1);
      sqlite3_step(del);
      sqlite3_reset(del);
      Exec(db, "COMMIT");
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Statements must be finalized before the close, since sqlite3_close refuses a connection that
    // still has any.
    sqlite3_finalize(add);
    sqlite3_finalize(del);
    sqlite3_close(db);
  }
  Seconds()["sqlite"] = total / static_cast<double>(state.iterations());
  std::filesystem::remove_all(dir);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("docket/synced", [](benchmark::State& s) { RecordManager(s, true); })
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("docket/unsynced",
                               [](benchmark::State& s) { RecordManager(s, false); })
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("sqlite/full-sync", Sqlite)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // A benchmark left out by a filter has no time here and reads as 0, and then the comparison is
  // not printed.
  const double synced = Seconds()["synced"], unsynced = Seconds()["unsynced"];
  const double sqlite = Seconds()["sqlite"];
  if (synced > 0 && unsynced > 0 && sqlite > 0) {
    std::printf("\nEach change on disk before it is confirmed, %d adds and %d deletes:\n", kEntries,
                kDeleted);
    std::printf("  against the same work unsynced: %8.2f\n", synced / unsynced);
    std::printf("  against SQLite, a synced transaction per change: %8.2f (below 1: faster)\n",
                synced / sqlite);
  }
  benchmark::Shutdown();
  return 0;
}
