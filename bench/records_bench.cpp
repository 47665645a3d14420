// The record manager against SQLite on docket-like work: 100,000 records with four
// indexes (key lengths 30, 18, 15 and 15, duplicates allowed). Each phase runs once per
// engine in the same run; the closing table gives each phase's time as a ratio to SQLite
// (below 1: faster), once with the 29-page stack and once with a larger one.
//   bulk    AddRec + four AddKey per record, files closed (SQLite: one transaction)
//   find    20,000 FindKey on the client index and 20,000 SearchKey on the due-date index
//   walk    NextKey over the whole due-date index
//   delete  a tenth of the records out of all four indexes and the data file
// The phases of one engine build on each other, so they run in the order registered.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "shared/platform/program.h"
#include "shared/records/record_manager.h"

namespace {
constexpr int kRecords = 100000;
constexpr int kLookups = 20000;
// The closing table looks its times up under the literal name "rm1024", so a change here must be
// made there too.
constexpr int kLargeStack = 1024;
constexpr const char* kPhases[] = {"bulk", "find", "walk", "delete"};

struct Docket {
  std::string client, due, attorney, ref;  // index keys, already at their lengths
};

// Cuts as well as pads, since resize works both ways; the result is exactly n characters.
std::string Pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Clients with a few matters each, due dates over three years around 1999/2000, a dozen
// attorneys, reference numbers shared by a few entries: many duplicate keys, as in a docket.
const std::vector<Docket>& Dockets() {
  // Built on the first call and then shared. Both engines ask for it before they start their
  // clocks, so making the data is not timed.
  static const std::vector<Docket> all = [] {
    std::mt19937 rng(20261222);
    std::vector<Docket> v;
    v.reserve(kRecords);
    const char* initials[] = {"ABC", "JQP", "RLM", "TKW", "MEH", "DSF",
                              "PBN", "KLO", "WWX", "GRT", "HNS", "CMY"};
    for (int i = 0; i < kRecords; ++i) {
      char buf[64];
      // 4000 clients with 6 matters make at most 24,000 different client keys, about four records
      // to a key.
      int client = rng() % 4000, matter = rng() % 6;
      std::snprintf(buf, sizeof buf, "CLIENT %04d", client);
      std::string c = Pad(buf, 20);
      std::snprintf(buf, sizeof buf, "M%02d", matter);
      c += buf;
      int year = 98 + rng() % 3, month = 1 + rng() % 12, day = 1 + rng() % 28;
      // Eleven digits: a century digit, then year, month, day, hour and minute. Year 99 begins
      // "099" and year 100 begins "100", so text order stays date order across the turn of the
      // century.
      std::snprintf(buf, sizeof buf, "%d%02d%02d%02d%02d%02d", year >= 100 ? 1 : 0, year % 100,
                    month, day, static_cast<int>(8 + rng() % 9), static_cast<int>(rng() % 4 * 15));
      std::string date(buf, 7);
      // Characters 7 to 13 of the client are its number and three spaces, as in "0042   ". With
      // the eleven digits before them they fill the 18 characters of the key exactly.
      std::string d = std::string(buf) + c.substr(7, 7);
      std::string a = std::string(initials[rng() % 12]) + date;
      std::snprintf(buf, sizeof buf, "R%07d", static_cast<int>(rng() % 30000));
      v.push_back({Pad(c, 30), Pad(d, 18), Pad(a, 15), Pad(buf, 15)});
    }
    return v;
  }();
  return all;
}

std::vector<uint8_t> RecordBytes(const Docket& d) {
  // 312 is also the size given to MakeFile, OpenFile and the SQLite blob, and they must agree. The
  // four keys take the first 78 bytes and the rest stays blank.
  std::vector<uint8_t> b(312, ' ');
  std::string all = d.client + d.due + d.attorney + d.ref;
  std::copy(all.begin(), all.end(), b.begin());
  return b;
}

// Which records a phase touches, the same for both engines.
struct Plan {
  // Docket numbers counted from 1, so docket i is at dockets[i - 1]. They are also the ids in
  // SQLite and the positions in recOf.
  std::vector<int> finds, searches, deletes;
};
const Plan& ThePlan() {
  static const Plan plan = [] {
    std::mt19937 rng(7);
    Plan p;
    for (int i = 0; i < kLookups; ++i) p.finds.push_back(1 + rng() % kRecords);
    for (int i = 0; i < kLookups; ++i) p.searches.push_back(1 + rng() % kRecords);
    // Deletes come from a shuffled list of all numbers, so no docket is picked twice. Finds and
    // searches are drawn freely and may repeat.
    std::vector<int> all(kRecords);
    for (int i = 0; i < kRecords; ++i) all[i] = i + 1;
    std::shuffle(all.begin(), all.end(), rng);
    p.deletes.assign(all.begin(), all.begin() + kRecords / 10);
    return p;
  }();
  return plan;
}

// The process id keeps two runs at the same time out of each other's files.
std::string WorkDir(const std::string& engine) {
  std::string dir = std::filesystem::temp_directory_path() /
                    ("wxbbench-" + engine + "-" + std::to_string(getpid()));
  return dir;
}

// ---- record manager ----
struct RecordFiles {
  DataFile data;
  IndexFile ix[4];
};
// Names, key lengths and KeyOf share one numbering: 0 client, 1 due date, 2 attorney, 3 reference.
// A change of order must be made in all three.
const char* kIndexNames[] = {"B.IXC", "B.IXD", "B.IXY", "B.IXR"};
const int kKeyLengths[] = {30, 18, 15, 15};
std::string KeyOf(const Docket& d, int n) {
  return n == 0 ? d.client : n == 1 ? d.due : n == 2 ? d.attorney : d.ref;
}

void OpenAll(RecordFiles& f) {
  OpenFile(f.data, "B.DAT", 312);
  for (int n = 0; n < 4; ++n) OpenIndex(f.ix[n], kIndexNames[n], kKeyLengths[n], 1);
}
void CloseAll(RecordFiles& f) {
  for (int n = 0; n < 4; ++n) CloseIndex(f.ix[n]);
  CloseFile(f.data);
}

void RecordsPhase(const std::string& phase, int slots, benchmark::State& state) {
  // Static because the phases are separate calls: bulk fills recOf and delete reads it. The next
  // stack size's bulk overwrites it, so all phases of one size must finish first.
  static RecordFiles files;
  static std::vector<int32_t> recOf;  // record number of docket i
  const auto& dockets = Dockets();
  const Plan& plan = ThePlan();
  long checksum = 0;
  if (phase == "bulk") {
    std::string dir = WorkDir("rm" + std::to_string(slots));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The later phases open the files by bare name, so they depend on this directory staying
    // current.
    std::filesystem::current_path(dir);
    // The stack size is set only here. In the other phases slots merely chooses the name the time
    // is kept under.
    InitRecordManager(slots);
    // The records are laid out before the clock starts, as they are for SQLite.
    std::vector<std::vector<uint8_t>> bytes;
    for (const Docket& d : dockets) bytes.push_back(RecordBytes(d));
    recOf.assign(kRecords + 1, 0);
    auto t0 = std::chrono::steady_clock::now();
    MakeFile(files.data, "B.DAT", 312);
    for (int n = 0; n < 4; ++n) MakeIndex(files.ix[n], kIndexNames[n], kKeyLengths[n], 1);
    for (int i = 0; i < kRecords; ++i) {
      int32_t r = 0;
      AddRec(files.data, r, bytes[i].data());
      // Docket numbers start at 1, so slot 0 stays unused.
      recOf[i + 1] = r;
      for (int n = 0; n < 4; ++n) {
        IndexKey k(KeyOf(dockets[i], n));
        AddKey(files.ix[n], r, k);
      }
    }
    CloseAll(files);
    Seconds()["rm" + std::to_string(slots) + phase] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return;
  }
  // Opening and closing the files count in each phase, as they do on the SQLite side.
  auto t0 = std::chrono::steady_clock::now();
  OpenAll(files);
  if (phase == "find") {
    for (int i : plan.finds) {
      int32_t r = 0;
      IndexKey k(dockets[i - 1].client);
      FindKey(files.ix[0], r, k);
      checksum += r;
    }
    for (int i : plan.searches) {
      int32_t r = 0;
      // Nine characters reach as far as the hour, for example "099031509", so this is a search by
      // the front part of a key and not for a whole one.
      IndexKey k(dockets[i - 1].due.substr(0, 9));
      SearchKey(files.ix[1], r, k);
      checksum += r;
    }
  } else if (phase == "walk") {
    int32_t r = 0;
    IndexKey k;
    // AccessOk tells whether the last call found a key, so it is tested straight after each
    // NextKey and before r is used.
    for (NextKey(files.ix[1], r, k); AccessOk; NextKey(files.ix[1], r, k)) checksum += r;
  } else if (phase == "delete") {
    for (int i : plan.deletes) {
      int32_t r = recOf[i];
      for (int n = 0; n < 4; ++n) {
        // Each index gets its own copy of the number, so r still names the record for the next
        // index and for DeleteRec.
        int32_t rr = r;
        IndexKey k(KeyOf(dockets[i - 1], n));
        DeleteKey(files.ix[n], rr, k);
      }
      DeleteRec(files.data, r);
    }
  }
  CloseAll(files);
  Seconds()["rm" + std::to_string(slots) + phase] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Using the sum keeps the lookups from being optimized away. Both stack sizes work on the same
  // dockets and plan, so their counters can be compared.
  benchmark::DoNotOptimize(checksum);
  state.counters["checksum"] = static_cast<double>(checksum);
}

// ---- SQLite ----
sqlite3* gDb = nullptr;
// Ends the program on an error, because the times of later phases would mean nothing without this
// one's work.
void Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(gDb, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
    std::exit(1);
  }
}
sqlite3_stmt* Prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(gDb, sql, -1, &s, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(gDb));
    std::exit(1);
  }
  return s;
}
// SQLITE_TRANSIENT makes SQLite take its own copy. The search phase needs that: it passes a
// temporary substr that is gone before the statement is stepped.
void BindText(sqlite3_stmt* s, int i, const std::string& t) {
  sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

// The database file carries the work from one phase to the next. Only bulk starts with an empty
// directory, and delete removes it at the end.
void SqlitePhase(const std::string& phase, benchmark::State& state) {
  const auto& dockets = Dockets();
  const Plan& plan = ThePlan();
  const std::string dir = WorkDir("sqlite");
  long checksum = 0;
  if (phase == "bulk") {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  std::vector<std::vector<uint8_t>> bytes;
  if (phase == "bulk")
    for (const Docket& d : dockets) bytes.push_back(RecordBytes(d));
  auto t0 = std::chrono::steady_clock::now();
  // Each phase opens a new connection, and the synchronous setting belongs to the connection and
  // not to the file, so it is set every time.
  sqlite3_open((dir + "/b.db").c_str(), &gDb);
  // The record manager does not wait for the disk either.
  Exec("PRAGMA synchronous=OFF");
  if (phase == "bulk") {
    Exec(
        "CREATE TABLE docket(id INTEGER PRIMARY KEY, client TEXT, due TEXT, atty TEXT, ref "
        "TEXT, body BLOB);"
        "CREATE INDEX ixc ON docket(client); CREATE INDEX ixd ON docket(due);"
        "CREATE INDEX ixy ON docket(atty); CREATE INDEX ixr ON docket(ref);");
    // Without an explicit transaction each INSERT would be committed by itself.
    Exec("BEGIN");
    sqlite3_stmt* ins = Prepare("INSERT INTO docket VALUES(?,?,?,?,?,?)");
    for (int i = 0; i < kRecords; ++i) {
      const Docket& d = dockets[i];
      sqlite3_bind_int(ins, 1, i + 1);
      BindText(ins, 2, d.client);
      BindText(ins, 3, d.due);
      BindText(ins, 4, d.attorney);
      BindText(ins, 5, d.ref);
      // SQLITE_STATIC saves a copy; it is allowed because bytes outlives the statement.
      sqlite3_bind_blob(ins, 6, bytes[i].data(), 312, SQLITE_STATIC);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Exec("COMMIT");
  } else if (phase == "find") {
    // Several rows share a client, so the order by id settles which one is the answer: the lowest.
    sqlite3_stmt* f = Prepare("SELECT id FROM docket WHERE client=? ORDER BY id LIMIT 1");
    for (int i : plan.finds) {
      BindText(f, 1, dockets[i - 1].client);
      if (sqlite3_step(f) == SQLITE_ROW) checksum += sqlite3_column_int(f, 0);
      sqlite3_reset(f);
    }
    sqlite3_finalize(f);
    sqlite3_stmt* s = Prepare("SELECT id FROM docket WHERE due>=? ORDER BY due, id LIMIT 1");
    for (int i : plan.searches) {
      BindText(s, 1, dockets[i - 1].due.substr(0, 9));
      if (sqlite3_step(s) == SQLITE_ROW) checksum += sqlite3_column_int(s, 0);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  } else if (phase == "walk") {
    // An SQLite index holds the row id beside the key, so this can be answered from the due-date
    // index alone, without reading the table rows.
    sqlite3_stmt* w = Prepare("SELECT id, due FROM docket ORDER BY due, id");
    while (sqlite3_step(w) == SQLITE_ROW) checksum += sqlite3_column_int(w, 0);
    sqlite3_finalize(w);
  } else if (phase == "delete") {
    Exec("BEGIN");
    sqlite3_stmt* d = Prepare("DELETE FROM docket WHERE id=?");
    // The planned numbers are the ids themselves, so no table like recOf is needed, and SQLite
    // takes the rows out of its four indexes on its own.
    for (int i : plan.deletes) {
      sqlite3_bind_int(d, 1, i);
      sqlite3_step(d);
      sqlite3_reset(d);
    }
    sqlite3_finalize(d);
    Exec("COMMIT");
  }
  sqlite3_close(gDb);
  Seconds()["sqlite" + phase] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  benchmark::DoNotOptimize(checksum);
  state.counters["checksum"] = static_cast<double>(checksum);
  if (phase == "delete") std::filesystem::remove_all(dir);
}

void Register() {
  // The stack size is the outer loop, so one size goes through all its phases before the next
  // size's bulk replaces the shared files.
  for (int slots : {kSmallPageStackSlots, kLargeStack}) {
    for (const char* phase : kPhases) {
      std::string name = std::string("records/") + std::to_string(slots) + "/" + phase;
      benchmark::RegisterBenchmark(
          name.c_str(),
          [slots, phase](benchmark::State& st) {
            for (auto _ : st) {
              RecordsPhase(phase, slots, st);
              // Reports the time the phase took itself, which leaves out preparing the data. One
              // iteration only, because a phase such as delete changes the files and cannot be
              // repeated on them.
              st.SetIterationTime(Seconds()["rm" + std::to_string(slots) + phase]);
            }
            if (std::string(phase) == "delete") {
              // Steps out of the working directory before removing it, so the process keeps a
              // valid current directory.
              std::filesystem::current_path(std::filesystem::temp_directory_path());
              std::filesystem::remove_all(WorkDir("rm" + std::to_string(slots)));
            }
          })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const char* phase : kPhases) {
    std::string name = std::string("sqlite/") + phase;
    benchmark::RegisterBenchmark(name.c_str(),
                                 [phase](benchmark::State& st) {
                                   for (auto _ : st) {
                                     SqlitePhase(phase, st);
                                     st.SetIterationTime(Seconds()[std::string("sqlite") + phase]);
                                   }
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}
}  // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nTime as a ratio to SQLite on the same work (below 1: faster)\n");
  std::printf("%-8s %14s %14s\n", "phase", "29 slots", "1024 slots");
  for (const char* phase : kPhases) {
    // A phase that did not run for SQLite reads as 0. Its row is skipped, which also avoids
    // dividing by zero.
    double ref = Seconds()[std::string("sqlite") + phase];
    if (ref <= 0) continue;
    // The names are built from "rm", the slot count and the phase, so "rm29" relies on
    // kSmallPageStackSlots being 29.
    std::printf("%-8s %14.2f %14.2f\n", phase, Seconds()["rm29" + std::string(phase)] / ref,
                Seconds()["rm1024" + std::string(phase)] / ref);
  }
  benchmark::Shutdown();
  return 0;
}
