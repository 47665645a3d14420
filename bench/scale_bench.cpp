// The docket at the size of a large firm: 10,000 and 100,000 entries (and 1,000,000 when
// WXB_SCALE_SIZES asks for it, e.g. WXB_SCALE_SIZES=10000,100000,1000000), each full and
// with half of its entries deleted (their records left on the free chain, as Clean-Up
// leaves them). Every operation is measured against SQLite doing the same work in the
// same run: one table, four indexes, WAL, a synced commit per change. Each round measures
// both sides one after the other; the ratio printed is the median of the rounds' ratios,
// then the growth of each ratio's own time from 100,000 to 1,000,000 entries. Peak memory
// is that of a fresh process running one program step on the largest docket.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "convert/converter.h"
#include "convert/old_records.h"
#include "desk/entry/entry_ops.h"
#include "desk/modules/modules.h"
#include "lister/lister.h"
#include "shared/calendar/date_settings.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_keys.h"
#include "shared/listing/lister_state.h"
#include "shared/platform/crt.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/files.h"
#include "shared/platform/printer.h"
#include "shared/platform/program.h"
#include "shared/platform/scripted_console.h"
#include "shared/records/access.h"
#include "shared/records/record_manager.h"
#include "shared/screen/screen_state.h"

namespace fs = std::filesystem;

namespace {
// WXB_SCALE_ROUNDS sets how many (3 by default).
int Rounds() {
  // atoi gives 0 for text that is not a number, so an unset, unreadable, zero or negative value
  // all end at 3.
  const char* v = std::getenv("WXB_SCALE_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 3;
}
// Set once before main runs. ToDelete spreads its picks by this count, so it must not change
// between rounds.
const int kRounds = Rounds();
constexpr int kChanges = 100;  // durable adds, updates, deletes per round
constexpr int kLocates = 2000;
const char* const kDocketNames[] = {"WXBFIL.DAT", "WXBFIL.IXC", "WXBFIL.IXD", "WXBFIL.IXY",
                                    "WXBFIL.IXR"};

// Seconds on the steady clock, which a change of the system time cannot move. Only differences
// between two calls mean anything.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// --- The entries --------------------------------------------------------------------------

// Entry i of a docket: clients from a few thousand, due dates over 2020..2029, a third
// without a reference (equal blank keys), a fifth without an attorney.
DocketEntry EntryNumber(uint32_t i) {
  // Seeding from i alone makes entry i the same each time it is asked for, so nothing need be
  // stored: both sides build from it, and Updated and LocatePicks recreate a record's entry from
  // its number. The multiplier is odd, so different i give different seeds even though the product
  // wraps at 32 bits.
  std::mt19937 twister(i * 2654435761u + 17);
  auto rng = [&] { return static_cast<unsigned>(twister()); };
  DocketEntry e;
  char buf[64];
  std::snprintf(buf, sizeof buf, "Client %04u", rng() % 3000);
  e.Client = buf;
  std::snprintf(buf, sizeof buf, "Matter %u", rng() % 200);
  e.Matter = buf;
  // Year, month and day as two digits each. Days stop at 28 so that the date exists in whichever
  // month is drawn.
  std::snprintf(buf, sizeof buf, "%02u%02u%02u", 20 + rng() % 10, 1 + rng() % 12, 1 + rng() % 28);
  e.DueDate = buf;
  if (rng() % 2) e.DueTime = rng() % 2 ? "A 9:00" : "P 2:30";
  static const char* const kAttorneys[] = {"JB", "KLM", "AB", "ZZ", "PQ", "RS", "TW", "MN"};
  const unsigned first = rng() % 8;
  if (rng() % 5) e.Attorneys[0] = kAttorneys[first];
  // The second attorney never equals the drawn first: the offset runs from 1 to 7 within a list of
  // 8. With first 6 and a draw of 3, (6 + 1 + 3) % 8 gives 2, which is AB. It may stand alone,
  // since the line above can leave the first place blank.
  if (rng() % 4 == 0) e.Attorneys[1] = kAttorneys[(first + 1 + rng() % 7) % 8];
  if (rng() % 3) {
    std::snprintf(buf, sizeof buf, "R-%u", i);
    e.RefNo = buf;
  }
  // The number i in the text keeps entries apart even where client, matter and date happen to
  // agree.
  std::snprintf(buf, sizeof buf, "File the answer to complaint %u", i);
  e.Action[0] = buf;
  e.Action[1] = "and serve it on counsel";
  return e;
}

// Takes the first key the entry has in the given index and ignores further ones, because the
// SQLite table has one column per index. An entry with no key there gives an empty string.
std::string KeyOf(const DocketEntry& e, DocketIndexId id) {
  for (const DocketKey& k : KeysOfEntry(e))
    if (k.index == id) return k.key;
  return {};
}

// --- SQLite -------------------------------------------------------------------------------

void Exec(sqlite3* db, const char* sql) {
  // For SQL whose rows nobody needs, since no callback is given. A failure ends the whole run, so
  // no time is recorded for work that was not done. SQLite allocates the message, hence
  // sqlite3_free.
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s (%s)\n", err ? err : "?", sql);
    sqlite3_free(err);
    std::exit(1);
  }
}

sqlite3* OpenDb(const std::string& name) {
  sqlite3* db = nullptr;
  if (sqlite3_open(name.c_str(), &db) != SQLITE_OK) std::exit(1);
  Exec(db, "PRAGMA journal_mode=WAL");
  // WAL mode is remembered in the database file, but synchronous belongs to the connection, so it
  // has to be set at each opening. In WAL mode, FULL syncs the log at each commit.
  Exec(db, "PRAGMA synchronous=FULL");
  return db;
}

// Owns one prepared statement and finalizes it on destruction, so it is passed by reference. It
// must be gone before sqlite3_close, which refuses to close while statements remain; that is why
// the functions below keep their Stmt objects in an inner block.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s (%s)\n", sqlite3_errmsg(db), sql);
      std::exit(1);
    }
  }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt& Int(int at, int64_t v) {
    sqlite3_bind_int64(s, at, v);
    return *this;
  }
  Stmt& Text(int at, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes while binding. Callers pass temporaries, such
    // as the result of KeyOf, which are gone before Step runs.
    sqlite3_bind_text(s, at, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& Blob(int at, const void* p, size_t n) {
    sqlite3_bind_blob(s, at, p, static_cast<int>(n), SQLITE_TRANSIENT);
    return *this;
  }
  int Step() { return sqlite3_step(s); }
  void Reset() { sqlite3_reset(s); }
  // For statements that return no rows, where one step does all the work. The reset must follow,
  // because a statement that has been stepped takes no new bindings until it is reset.
  void Run() {
    Step();
    Reset();
  }
};

// The arc table receives the bodies of deleted rows. The indexes stand apart in kIndexes so that a
// bulk load can fill the table first and build them afterwards.
const char kSchema[] =
    "CREATE TABLE d(id INTEGER PRIMARY KEY, body BLOB, c TEXT, dd TEXT, a TEXT, r TEXT);"
    "CREATE TABLE arc(id INTEGER, body BLOB);";
// The id behind each key makes the pair unique, so finding one row by key and id stays a single
// search even among thousands of equal keys, such as the blank references.
const char kIndexes[] =
    "CREATE INDEX ic ON d(c, id); CREATE INDEX idd ON d(dd, id);"
    "CREATE INDEX ia ON d(a, id); CREATE INDEX ir ON d(r, id);";

// Binds by number: 1 the id, 2 the encoded record, 3 to 6 the client, due date, attorney and
// reference keys. The INSERT statements and the numbered UPDATE in SqliteUpdates rely on this
// order.
void BindEntry(Stmt& st, int64_t id, const DocketEntry& e) {
  const DocketRecordBytes bytes = EncodeDocketEntry(e);
  st.Int(1, id)
      .Blob(2, bytes.data(), bytes.size())
      .Text(3, KeyOf(e, DocketIndexId::Client))
      .Text(4, KeyOf(e, DocketIndexId::DueDate))
      .Text(5, KeyOf(e, DocketIndexId::Attorney))
      .Text(6, KeyOf(e, DocketIndexId::RefNo));
}

// --- The project's side -------------------------------------------------------------------

ScriptedConsole& Keys() {
  // One console serves the whole process. main installs it with SetConsole, and the measuring
  // functions put keys into it or set its onWait handler.
  static ScriptedConsole con;
  return con;
}

// As a program of its own starts.
void FreshProgram() {
  // Many program runs share this one process, so what the last run left behind is reset here by
  // hand. The record manager is initialised last, after its own reset. Pending keys are cleared
  // too, so a caller that types ahead must do so after this call, as ConvertHere does.
  UnlockDocket();
  ResetRecordManager();
  ResetDocketFiles();
  ResetScreenKit();
  ResetDateSettings();
  ResetConfigState();
  ResetListerState();
  Crt::Reset();
  Keys().ClearKeys();
  InitRecordManager();
}

// A name missing from the source is skipped and its old copy in the target stays as it was.
// Existing targets are overwritten.
void CopyFiles(const fs::path& from, const fs::path& to, const std::vector<std::string>& names) {
  fs::create_directories(to);
  for (const std::string& n : names)
    if (fs::exists(from / n)) fs::copy_file(from / n, to / n, fs::copy_options::overwrite_existing);
}

std::vector<std::string> AllNames() {
  std::vector<std::string> v(std::begin(kDocketNames), std::end(kDocketNames));
  v.push_back("d.db");
  v.push_back("WXBCFG.DAT");
  return v;
}

// A docket of n records (every second deleted when half), both sides, in dir/orig.
void BuildFixture(const fs::path& dir, uint32_t n, bool half) {
  fs::create_directories(dir);
  // The docket files and d.db are opened by bare name, so the working directory decides which
  // docket is used.
  fs::current_path(dir);
  FreshProgram();
  CreateDocketFiles('B');
  CloseOpenDocketFiles();
  // Only the data file is opened again, so the bulk append below leaves the indexes for the
  // rebuild.
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  // The records many at a time, then the indexes built from them in one pass.
  std::vector<uint8_t> block;
  for (uint32_t i = 0; i < n; ++i) {
    const DocketRecordBytes bytes = EncodeDocketEntry(EntryNumber(i));
    block.insert(block.end(), bytes.begin(), bytes.end());
    // Writes a block at 4096 records and again at the last entry, whatever its size: 10,000
    // entries go out as 4096, 4096 and 1808.
    if (block.size() >= 4096 * kDocketEntrySize || i + 1 == n) {
      int32_t first = 0;
      AppendRecs(DocketFile, static_cast<int32_t>(block.size() / kDocketEntrySize), block.data(),
                 first);
      block.clear();
    }
  }
  // Entry i becomes record i + 1, so records count from 1 and the even ones go here. LiveRecords
  // and the SQLite delete below follow the same rule.
  if (half)
    for (int32_t r = 2; r <= static_cast<int32_t>(n); r += 2) DeleteRec(DocketFile, r);
  FlushFile(DocketFile);
  RebuildDocketIndexes({true, true, true, true});
  CloseDocketFiles();
  WriteConfigFile(DefaultConfig());

  sqlite3* db = OpenDb("d.db");
  Exec(db, kSchema);
  // One transaction around the load and the index build, so that building the fixture does not
  // wait for a sync per row.
  Exec(db, "BEGIN");
  {
    Stmt add(db, "INSERT INTO d VALUES(?,?,?,?,?,?)");
    for (uint32_t i = 0; i < n; ++i) {
      BindEntry(add, i + 1, EntryNumber(i));
      add.Run();
    }
  }
  Exec(db, kIndexes);
  Exec(db, "COMMIT");
  // The rows are deleted after being loaded and indexed, not left out, so the database keeps the
  // room they took, as the docket does.
  if (half) Exec(db, "DELETE FROM d WHERE id % 2 = 0");
  // AllNames lists d.db but not its log, so everything must be in the main file before it is
  // copied to orig.
  Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
  sqlite3_close(db);
  CopyFiles(dir, dir / "orig", AllNames());
}

void Restore(const fs::path& dir) {
  // The saved copy has no WXBARC files, so copying alone would not get rid of those made since.
  // Both sides must be closed when this runs.
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().filename().string().rfind("WXBARC", 0) == 0) fs::remove(f.path());
  CopyFiles(dir / "orig", dir, AllNames());
  // A log left from the changed database must not meet the restored d.db, since SQLite would read
  // the two together. Removing a file that does not exist is no error here.
  fs::remove(dir / "d.db-wal");
  fs::remove(dir / "d.db-shm");
}

// --- The release 2.1 files for the converter ----------------------------------------------

void PutText(std::vector<uint8_t>& f, size_t at, std::string_view s) {
  // A length byte followed by the text, with no check on room: the caller must know that it fits.
  // KLM at offset 122 writes 3 and then bytes 123 to 125, right up to the next field at 126.
  f[at] = static_cast<uint8_t>(s.size());
  std::memcpy(f.data() + at + 1, s.data(), s.size());
}

void WriteRelease21(const std::string& name, uint32_t n) {
  // One slot more than n, because record 0 is the header. The zero fill leaves each entry marked
  // live and each field not written below blank.
  std::vector<uint8_t> file(kRelease21Size * (n + 1), 0);
  file[0] = file[1] = file[2] = file[3] = 0xFF;
  file[12] = static_cast<uint8_t>(kRelease21Size);
  for (uint32_t i = 1; i <= n; ++i) {
    const DocketEntry e = EntryNumber(i);
    const size_t at = static_cast<size_t>(i) * kRelease21Size;
    // One entry in twenty, so 500 of 10,000. SqliteConvert skips a record whose first byte is not
    // 0.
    if (i % 20 == 0) file[at] = 1;  // deleted
    PutText(file, at + 4, e.Client.view());
    PutText(file, at + 55, e.Matter.view());
    PutText(file, at + 106, e.RefNo.view());
    PutText(file, at + 122, e.Attorneys[0].view());
    PutText(file, at + 126, e.Attorneys[1].view());
    PutText(file, at + 134, e.DueDate.view());
    PutText(file, at + 141, e.DueTime.view());
    PutText(file, at + 148, e.Action[0].view());
  }
  FILE* f = std::fopen(name.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
}

// The reference for the converter: the same bytes read and written in 64 KiB pieces,
// then made durable.
void CopyBytes(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  FILE* out = std::fopen(to.c_str(), "wb");
  std::vector<char> buf(1 << 16);
  for (size_t got; (got = std::fread(buf.data(), 1, buf.size(), in)) > 0;)
    std::fwrite(buf.data(), 1, got, out);
  // fsync covers only what the system already has, so the C library's own buffer must be pushed
  // out first.
  std::fflush(out);
  fsync(fileno(out));
  std::fclose(out);
  std::fclose(in);
}

void ConvertHere() {
  // Works on the WXBFIL.DAT in the working directory, which callers must first have filled from
  // MASTER21.DAT. The two keys are typed after FreshProgram because that clears pending keys.
  FreshProgram();
  Keys().Type("xx");
  ConvertDocketFile(kRelease21Size);
}

// SQLite's conversion: every old record read and put into a new database in one
// transaction, then the four indexes made.
void SqliteConvert(const std::string& from, uint32_t n) {
  // With the last round's database still there, CREATE TABLE would fail and Exec would end the
  // run.
  fs::remove("conv.db");
  fs::remove("conv.db-wal");
  std::vector<uint8_t> rec(kRelease21Size);
  FILE* in = std::fopen(from.c_str(), "rb");
  // Skips record 0, the header, so that the first read gives entry 1.
  std::fseek(in, static_cast<long>(kRelease21Size), SEEK_SET);
  sqlite3* db = OpenDb("conv.db");
  Exec(db, kSchema);
  Exec(db, "BEGIN");
  {
    Stmt add(db, "INSERT INTO d VALUES(?,?,?,?,?,?)");
    for (uint32_t i = 1; i <= n; ++i) {
      if (std::fread(rec.data(), 1, rec.size(), in) != rec.size()) break;
      // The loop counter still advances over a deleted record, so each id equals the record's
      // number in the old file.
      if (rec[0] != 0) continue;
      // The reverse of PutText: the byte at the offset is the length, and the text starts one byte
      // later.
      auto text = [&](size_t at) {
        return std::string(reinterpret_cast<const char*>(rec.data() + at + 1), rec[at]);
      };
      DocketEntry e;
      e.Client = text(4);
      e.Matter = text(55);
      e.RefNo = text(106);
      e.Attorneys[0] = text(122);
      e.Attorneys[1] = text(126);
      e.DueDate = text(134);
      e.DueTime = text(141);
      e.Action[0] = text(148);
      BindEntry(add, i, e);
      add.Run();
    }
  }
  Exec(db, kIndexes);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  std::fclose(in);
}

// --- The operations -----------------------------------------------------------------------

struct Docket {
  // The size the docket was built with. It stays the same through adds and deletes, and the adds
  // and the row labels are worked out from it.
  uint32_t n;
  bool half;
  fs::path dir;
  // Kept in ascending order, which the binary search in MeasureDocket needs. Entries added during
  // the rounds are not listed, so picks come only from entries whose content EntryNumber can
  // recreate.
  std::vector<int32_t> live;  // record numbers of live entries (= SQLite ids)
  uint32_t nextId;
};

std::vector<int32_t> LiveRecords(uint32_t n, bool half) {
  // With half set, only odd numbers remain: 10,000 gives 1, 3, 5 up to 9999, which is 5,000
  // records.
  std::vector<int32_t> v;
  for (uint32_t r = 1; r <= n; ++r)
    if (!half || r % 2 == 1) v.push_back(static_cast<int32_t>(r));
  return v;
}

// The desk with its docket open, as after its start.
void OpenDesk() {
  FreshProgram();
  if (!OpenDocketFiles()) {
    std::fprintf(stderr, "the docket did not open\n");
    std::exit(1);
  }
}

double DeskAdds(Docket& d, int round) {
  OpenDesk();
  const double t0 = Now();
  for (int i = 0; i < kChanges; ++i) {
    int32_t r = 0;
    // Numbers from d.n + 7 upward lie beyond those the docket was built from, and each round takes
    // its own hundred: with 10,000 entries, round 1 and i = 5 give entry 10,112. SqliteAdds uses
    // the same numbers, and both sides create the entry within the timed loop.
    AddEntry(EntryNumber(d.n + static_cast<uint32_t>(round * kChanges + i) + 7), r);
  }
  const double t = Now() - t0;
  CloseDocketFiles();
  return t;
}

double SqliteAdds(Docket& d, int round) {
  sqlite3* db = OpenDb("d.db");
  double t;
  {
    Stmt add(db, "INSERT INTO d VALUES(?,?,?,?,?,?)");
    const double t0 = Now();
    for (int i = 0; i < kChanges; ++i) {
      // A transaction for each change, so each pays for its own synced commit.
      Exec(db, "BEGIN");
      const uint32_t k = d.n + static_cast<uint32_t>(round * kChanges + i) + 7;
      // Ids from 10,000,000 up stay clear of the built ids 1 to n as long as the docket is smaller
      // than that.
      BindEntry(add, 10000000 + k, EntryNumber(k));
      add.Run();
      Exec(db, "COMMIT");
    }
    t = Now() - t0;
  }
  sqlite3_close(db);
  return t;
}

// Live entries picked at random, the same on both sides.
std::vector<int32_t> Pick(const Docket& d, int count, uint32_t seed) {
  // The same seed and the same live list give the same picks, which is how both sides get equal
  // work. A record can be picked twice.
  std::mt19937 rng(seed);
  std::vector<int32_t> v;
  for (int i = 0; i < count; ++i) v.push_back(d.live[rng() % d.live.size()]);
  return v;
}

DocketEntry Updated(int32_t r, int round) {
  // Record r was built from entry r - 1. Only the due date changes, so the other three keys stay
  // as built; LocatePicks relies on this for the reference. Record 25 in round 1 gets 210226: year
  // 20 + 1, month 1 + 25 % 12, day 1 + 25 % 28.
  DocketEntry e = EntryNumber(static_cast<uint32_t>(r) - 1);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", 20 + round, 1 + r % 12, 1 + r % 28);
  e.DueDate = buf;
  return e;
}

double DeskUpdates(Docket& d, int round) {
  OpenDesk();
  const std::vector<int32_t> picks = Pick(d, kChanges, 100 + static_cast<uint32_t>(round));
  const double t0 = Now();
  for (int32_t r : picks) {
    DocketEntry old;
    // The old entry is read from the docket, not recreated, because an earlier round may already
    // have given it another due date. The read counts in the time.
    GetEntry(r, old);
    UpdateEntry(r, Updated(r, round), old);
  }
  const double t = Now() - t0;
  CloseDocketFiles();
  return t;
}

double SqliteUpdates(Docket& d, int round) {
  sqlite3* db = OpenDb("d.db");
  double t;
  {
    // The numbered parameters let BindEntry fill this statement too, although the id comes last in
    // the text.
    Stmt up(db, "UPDATE d SET body = ?2, c = ?3, dd = ?4, a = ?5, r = ?6 WHERE id = ?1");
    const std::vector<int32_t> picks = Pick(d, kChanges, 100 + static_cast<uint32_t>(round));
    const double t0 = Now();
    for (int32_t r : picks) {
      Exec(db, "BEGIN");
      BindEntry(up, r, Updated(r, round));
      up.Run();
      Exec(db, "COMMIT");
    }
    t = Now() - t0;
  }
  sqlite3_close(db);
  return t;
}

// Each round deletes entries no earlier round deleted.
std::vector<int32_t> ToDelete(const Docket& d, int round) {
  std::vector<int32_t> v;
  // With 3 rounds and 10,000 live entries the step is 10,000 / 301 = 33, so round 0 takes
  // positions 33, 66 up to 3300. The highest position ever used is 300 steps, which stays inside
  // the list. At least 301 live entries are needed, or the step is 0 and the same entry is picked
  // each time.
  const size_t step = d.live.size() / (kChanges * kRounds + 1);
  for (int i = 0; i < kChanges; ++i)
    v.push_back(d.live[(static_cast<size_t>(round * kChanges + i) + 1) * step]);
  return v;
}

double DeskDeletes(Docket& d, int round) {
  OpenDesk();
  const std::vector<int32_t> picks = ToDelete(d, round);
  const double t0 = Now();
  for (int32_t r : picks) {
    DocketEntry e;
    // DeleteEntry takes the entry as well as its number, so the entry is read first, within the
    // time.
    GetEntry(r, e);
    DeleteEntry(e, r);
  }
  const double t = Now() - t0;
  CloseDocketFiles();
  return t;
}

double SqliteDeletes(Docket& d, int round) {
  sqlite3* db = OpenDb("d.db");
  double t;
  {
    Stmt keep(db, "INSERT INTO arc SELECT id, body FROM d WHERE id = ?");
    Stmt del(db, "DELETE FROM d WHERE id = ?");
    const std::vector<int32_t> picks = ToDelete(d, round);
    const double t0 = Now();
    for (int32_t r : picks) {
      Exec(db, "BEGIN");
      // The body must be copied to arc while the row still exists. Both statements share one
      // transaction, so they take effect together.
      keep.Int(1, r).Run();
      del.Int(1, r).Run();
      Exec(db, "COMMIT");
    }
    t = Now() - t0;
  }
  sqlite3_close(db);
  return t;
}

// Picks for a locate, only among entries still there (a round's deletes are done then).
std::vector<int32_t> LocatePicks(const Docket& d, char order, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<int32_t> v;
  // Draws until there are enough. About a third of the references are blank, so B needs around
  // 6,000 draws for its 2,000 picks, and it needs at least one live blank reference to finish.
  // Testing the entry as built is enough, since updates leave the reference alone.
  while (v.size() < static_cast<size_t>(kLocates)) {
    const int32_t r = d.live[rng() % d.live.size()];
    const DocketEntry e = EntryNumber(static_cast<uint32_t>(r) - 1);
    // 'B': among the blank references only.
    if (order == 'B' && !e.RefNo.empty()) continue;
    v.push_back(r);
  }
  return v;
}

double DeskLocates(Docket& d, char order) {
  OpenDesk();
  const std::vector<int32_t> picks = LocatePicks(d, order, static_cast<uint32_t>(order));
  std::vector<DocketEntry> entries;
  // The entries are read as they stand now, since updates change due dates, and before the clock
  // starts, so that only the locating is timed.
  for (int32_t r : picks) {
    DocketEntry e;
    GetEntry(r, e);
    entries.push_back(e);
  }
  // B is only this benchmark's name for a choice of entries; the locate itself goes through order
  // R.
  const char o = order == 'B' ? 'R' : order;
  const double t0 = Now();
  for (size_t i = 0; i < picks.size(); ++i) {
    int32_t r = picks[i];
    LocateEntry(entries[i], o, r);
    // Many entries share a key, so finding just some match is not enough: the record found must be
    // the very one picked.
    if (!AccessOk || r != picks[i]) {
      std::fprintf(stderr, "locate %c missed record %d\n", order, picks[i]);
      std::exit(1);
    }
  }
  const double t = Now() - t0;
  CloseDocketFiles();
  return t;
}

double SqliteLocates(Docket& d, char order) {
  sqlite3* db = OpenDb("d.db");
  double t;
  {
    // With an id given, SQLite could go straight to the row by its primary key and never search
    // the index being measured. INDEXED BY forces the named index, and preparing fails if it
    // cannot be used.
    const char* sql = order == 'C'   ? "SELECT id FROM d INDEXED BY ic WHERE c = ? AND id = ?"
                      : order == 'D' ? "SELECT id FROM d INDEXED BY idd WHERE dd = ? AND id = ?"
                      : order == 'A' ? "SELECT id FROM d INDEXED BY ia WHERE a = ? AND id = ?"
                                     : "SELECT id FROM d INDEXED BY ir WHERE r = ? AND id = ?";
    Stmt find(db, sql);
    const std::vector<int32_t> picks = LocatePicks(d, order, static_cast<uint32_t>(order));
    // The keys as stored now (an update may have changed them).
    std::vector<std::string> keys;
    {
      const char* col = order == 'C'   ? "SELECT c FROM d WHERE id = ?"
                        : order == 'D' ? "SELECT dd FROM d WHERE id = ?"
                        : order == 'A' ? "SELECT a FROM d WHERE id = ?"
                                       : "SELECT r FROM d WHERE id = ?";
      Stmt key(db, col);
      for (int32_t r : picks) {
        key.Int(1, r);
        key.Step();
        // The text belongs to SQLite and lasts only until the reset below, so it is copied into a
        // string first.
        keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(key.s, 0)));
        key.Reset();
      }
    }
    const double t0 = Now();
    for (size_t i = 0; i < picks.size(); ++i) {
      find.Text(1, keys[i]).Int(2, picks[i]);
      if (find.Step() != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite locate %c missed %d\n", order, picks[i]);
        std::exit(1);
      }
      find.Reset();
    }
    t = Now() - t0;
  }
  sqlite3_close(db);
  return t;
}

double DeskIndexRebuild(Docket&, int) {
  FreshProgram();
  const double t0 = Now();
  // Opening and closing count in the time here, unlike in the adds and updates. The callback
  // flushes each index it is handed, so that cost is counted as well.
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  RebuildDocketIndexes({true, true, true, true}, {},
                       [](DocketIndexId id) { FlushIndex(DocketIndexFile(id)); });
  CloseDocketFiles();
  return Now() - t0;
}

double SqliteReindex(Docket&, int) {
  sqlite3* db = OpenDb("d.db");
  const double t0 = Now();
  Exec(db, "REINDEX");
  const double t = Now() - t0;
  sqlite3_close(db);
  return t;
}

// Rebuild Data file as the menu runs it (its question answered, its message taken), then
// Rebuild Indexes, which the shell runs after it.
double DeskDataRebuild(Docket& d, int) {
  // Y to the question, any key to each message.
  auto answer = [] {
    // A key is added only when none is waiting; a surplus one would be taken as the answer to some
    // later question.
    if (Keys().PendingKeys() == 0) Keys().Char(Keys().Find("(Y/N)") ? 'Y' : ' ');
  };
  FreshProgram();
  Keys().onWait = answer;
  const double t0 = Now();
  RebuildDataFileModule('N');
  FreshProgram();
  Keys().onWait = answer;
  RebuildIndexesModule('N');
  const double t = Now() - t0;
  Keys().onWait = nullptr;
  // Outside the timed part. It also puts d.db back, so SqliteVacuum and the next operation start
  // from the built docket.
  Restore(d.dir);
  return t;
}

double SqliteVacuum(Docket& d, int) {
  sqlite3* db = OpenDb("d.db");
  const double t0 = Now();
  // VACUUM writes the whole database anew, table and indexes together, so this one statement
  // stands against both desk steps.
  Exec(db, "VACUUM");
  const double t = Now() - t0;
  sqlite3_close(db);
  Restore(d.dir);
  return t;
}

// The cut-off before which about a tenth of the entries are due.
std::string TenthCutOff() {
  // Due dates are spread evenly over the ten years from 2020, so those before 1 January 2021 make
  // up about a tenth.
  return "210101";
}

double DeskCleanUp(Docket& d, int) {
  OpenDesk();
  const double t0 = Now();
  // Clean-Up's own choice of entries: each live entry read, its due date compared.
  std::vector<int32_t> due;
  // The cut-off is turned into a key with blank time and attorney, so both sides compare in key
  // form. The comparison is strict: an entry due on the cut-off day stays.
  const std::string cut = DueDateKey(TenthCutOff(), "", "");
  ForEachDocketRecord([&](int32_t r, const DocketEntry& e) {
    if (DueDateKey(e.DueDate.view(), "", "") < cut) due.push_back(r);
  });
  // The numbers are gathered first and deleted in one call after the walk, so no record goes while
  // the docket is still being read through.
  DeleteEntries(due);
  // Closing is inside the time, as the commit is on SQLite's side.
  CloseDocketFiles();
  const double t = Now() - t0;
  Restore(d.dir);
  return t;
}

double SqliteCleanUp(Docket& d, int) {
  sqlite3* db = OpenDb("d.db");
  const std::string cut = DueDateKey(TenthCutOff(), "", "");
  const double t0 = Now();
  Exec(db, "BEGIN");
  {
    // The copy into arc runs before the delete, with the same condition, so the same rows are
    // archived and removed.
    Stmt keep(db, "INSERT INTO arc SELECT id, body FROM d WHERE dd < ?");
    keep.Text(1, cut).Run();
    Stmt del(db, "DELETE FROM d WHERE dd < ?");
    del.Text(1, cut).Run();
  }
  Exec(db, "COMMIT");
  const double t = Now() - t0;
  sqlite3_close(db);
  Restore(d.dir);
  return t;
}

double DeskCheck(Docket&, int) {
  FreshProgram();
  const double t0 = Now();
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  const DocketCheckResult result = CheckDocketFiles();
  CloseFile(DocketFile);
  const double t = Now() - t0;
  // By now the docket has been through this round's adds, updates and deletes, so a failure here
  // may point to one of them and not to the check.
  if (!result.Sound()) {
    std::fprintf(stderr, "the check found the sound docket unsound\n");
    std::exit(1);
  }
  return t;
}

double SqliteCheck(Docket&, int) {
  sqlite3* db = OpenDb("d.db");
  const double t0 = Now();
  Exec(db, "PRAGMA integrity_check");
  const double t = Now() - t0;
  sqlite3_close(db);
  return t;
}

int RunProgram(const std::function<int()>& program) {
  try {
    // The program ends by throwing ProgramEnded, which is caught here so that its exit code comes
    // back as a value and the benchmark goes on.
    return program();
  } catch (const ProgramEnded& e) {
    return e.exitCode;
  }
}

// The lister up to its first screen, then Esc and N (no print).
double ListerFirstScreen(Docket&, int) {
  FreshProgram();
  // Esc at the list, N at the question whether to print it.
  int waits = 0;
  Keys().onWait = [&waits] {
    ++waits;
    if (Keys().PendingKeys() == 0) Keys().Char(Keys().Find("Shall I print") ? 'N' : 27);
  };
  const char* args[] = {"wxblist"};
  const double t0 = Now();
  const int code = RunProgram([&] { return RunLister(1, args); });
  const double t = Now() - t0;
  // The handler refers to the local counter, so it must be taken off before this function returns.
  Keys().onWait = nullptr;
  // Esc and N account for two waits. More than three means the lister asked something this script
  // does not expect, and the time would not be that of a first screen.
  if (code != 0 || waits > 3) {
    std::fprintf(stderr, "the lister ended with %d after %d keys\n", code, waits);
    std::exit(1);
  }
  return t;
}

std::string TodayKey(int daysAhead) {
  const auto now = std::chrono::system_clock::now() + std::chrono::hours(24 * daysAhead);
  const std::time_t tt = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buf[32];
  // Same two-digit year, month and day as the entries carry. tm_mon counts from 0, hence the 1
  // added.
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday);
  return DueDateKey(buf, "", "");
}

double SqliteFirstScreen(Docket&, int) {
  // The clock starts before the database is opened, because the lister's time includes opening its
  // docket. The same holds for SqliteReport.
  const double t0 = Now();
  sqlite3* db = OpenDb("d.db");
  {
    // The list starts at the first entry on the docket.
    Stmt first(db, "SELECT body FROM d ORDER BY dd, id LIMIT 20");
    DocketEntry e;
    while (first.Step() == SQLITE_ROW)
      DecodeDocketEntry(static_cast<const uint8_t*>(sqlite3_column_blob(first.s, 0)), e);
  }
  sqlite3_close(db);
  return Now() - t0;
}

// The printed report of 255 days ahead, unattended, into a file.
double ListerReport(Docket&, int) {
  FreshProgram();
  setenv("WXB_PRINTER", "printout", 1);
  const char* args[] = {"wxblist", "d255"};
  const double t0 = Now();
  const int code = RunProgram([&] { return PrintListUnattended(2, args); });
  // Closing the printer belongs to the time, since the report is complete only once its output
  // file is closed.
  ClosePrinter();
  const double t = Now() - t0;
  if (code != 0) {
    std::fprintf(stderr, "the report ended with %d\n", code);
    std::exit(1);
  }
  fs::remove("printout");
  return t;
}

double SqliteReport(Docket&, int) {
  const double t0 = Now();
  sqlite3* db = OpenDb("d.db");
  {
    // From the first entry on the docket to 255 days ahead.
    Stmt range(db, "SELECT body FROM d WHERE dd < ? ORDER BY dd, id");
    // Strictly below the key of day 256 with a blank time, which takes in the whole of day 255
    // whatever time an entry has.
    range.Text(1, TodayKey(256));
    DocketEntry e;
    std::string text;
    while (range.Step() == SQLITE_ROW) {
      DecodeDocketEntry(static_cast<const uint8_t*>(sqlite3_column_blob(range.s, 0)), e);
      text.append(e.DueDate.view()).append(" ").append(e.Client.view()).append("\n");
      for (const auto& a : e.Action)
        if (!a.empty()) text.append("      ").append(a.view()).append("\n");
    }
    FILE* f = std::fopen("printout", "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  sqlite3_close(db);
  fs::remove("printout");
  return Now() - t0;
}

// --- Measuring ----------------------------------------------------------------------------

struct Row {
  std::string name;
  // The three maps grow together in Measure, one value per round under each label, with the times
  // in seconds.
  std::map<std::string, std::vector<double>> ratio, desk, peer;  // by docket label
};

std::vector<Row>& Rows() {
  // Rows stay in the order in which they were first measured, and Report prints them in that
  // order.
  static std::vector<Row> rows;
  return rows;
}

Row& RowNamed(const std::string& name) {
  for (Row& r : Rows())
    if (r.name == name) return r;
  // Adding a row can move the others in memory, so a reference returned earlier holds only until
  // the next new name. Measure may keep its own because the functions it calls add no rows.
  Rows().push_back({name, {}, {}, {}});
  return Rows().back();
}

double Median(std::vector<double> v) {
  // Works on its own copy, since sorting would upset the order of the rounds. An even count gives
  // the upper of the two middle values: 1, 2, 3, 4 gives 3. No values give 0.
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Label(uint32_t n, bool half) {
  // Serves as map key, column heading and directory name at once, so Measure, Report and main must
  // all get it from here.
  return std::to_string(n) + (half ? " half" : " full");
}

void Measure(const std::string& name, Docket& d, int round,
             const std::function<double(Docket&, int)>& desk,
             const std::function<double(Docket&, int)>& peer) {
  Row& row = RowNamed(name);
  const std::string label = Label(d.n, d.half);
  if (std::getenv("WXB_SCALE_TRACE")) std::fprintf(stderr, "%s %s\n", name.c_str(), label.c_str());
  double a = 0;
  try {
    a = desk(d, round);
  } catch (const ScriptExhausted&) {
    std::fprintf(stderr, "%s waited for a key:\n%s\n", name.c_str(), Keys().Dump().c_str());
    std::exit(1);
  }
  const double b = peer(d, round);
  row.desk[label].push_back(a);
  row.peer[label].push_back(b);
  // The ratio is taken within the round, so a slow moment of the machine tends to weigh on both
  // sides alike. A peer time of 0 is recorded as ratio 0, not divided by.
  row.ratio[label].push_back(b > 0 ? a / b : 0);
}

void MeasureDocket(Docket& d) {
  fs::current_path(d.dir);
  for (int round = 0; round < kRounds; ++round) {
    for (char o : {'C', 'D', 'A', 'R', 'B'}) {
      const std::string name = o == 'B' ? std::string("locate R among blank references")
                                        : std::string("locate in order ") + o;
      Measure(
          name, d, round, [o](Docket& k, int) { return DeskLocates(k, o); },
          [o](Docket& k, int) { return SqliteLocates(k, o); });
    }
    Measure("add (durable)", d, round, DeskAdds, SqliteAdds);
    Measure("update (durable)", d, round, DeskUpdates, SqliteUpdates);
    Measure("delete (durable)", d, round, DeskDeletes, SqliteDeletes);
    // Only now, with both sides done, may the deleted entries leave the live list: ToDelete works
    // from that list and would otherwise give the second side other picks. The call here gives the
    // same picks once more, computed before the first one is erased.
    for (int32_t r : ToDelete(d, round)) {
      auto it = std::lower_bound(d.live.begin(), d.live.end(), r);
      if (it != d.live.end() && *it == r) d.live.erase(it);
    }
    Measure("start-up check", d, round, DeskCheck, SqliteCheck);
    Measure("lister first screen", d, round, ListerFirstScreen, SqliteFirstScreen);
    Measure("lister d255 report", d, round, ListerReport, SqliteReport);
    Measure("index rebuild", d, round, DeskIndexRebuild, SqliteReindex);
  }
  // These change the docket; each starts from the saved copy.
  Restore(d.dir);
  // The rounds above took their deletes out of the list, but the restored docket has those entries
  // again.
  d.live = LiveRecords(d.n, d.half);
  for (int round = 0; round < kRounds; ++round) {
    Measure("data-file rebuild", d, round, DeskDataRebuild, SqliteVacuum);
    Measure("Clean-Up of a tenth", d, round, DeskCleanUp, SqliteCleanUp);
  }
}

struct ConvertTimes {
  std::vector<double> convert, copy, sqlite;
};
std::map<uint32_t, ConvertTimes>& Conversions() {
  // Keyed by size, so Report lists the conversions from smallest to largest.
  static std::map<uint32_t, ConvertTimes> c;
  return c;
}

void MeasureConverter(const fs::path& dir, uint32_t n) {
  fs::create_directories(dir);
  fs::current_path(dir);
  WriteRelease21("MASTER21.DAT", n);
  ConvertTimes& t = Conversions()[n];
  for (int round = 0; round < kRounds; ++round) {
    // Clears the NEWFIL files and the copy from the last round, so each round writes new files.
    for (const char* name :
         {"NEWFIL.DAT", "NEWFIL.IXC", "NEWFIL.IXD", "NEWFIL.IXY", "NEWFIL.IXR", "COPY.DAT"})
      fs::remove(name);
    // The converter gets a copy of its own, so MASTER21.DAT stays the untouched source for each
    // round, for the plain copy and for SqliteConvert.
    CopyBytes("MASTER21.DAT", "WXBFIL.DAT");
    double t0 = Now();
    ConvertHere();
    t.convert.push_back(Now() - t0);
    t0 = Now();
    CopyBytes("MASTER21.DAT", "COPY.DAT");
    t.copy.push_back(Now() - t0);
    t0 = Now();
    SqliteConvert("MASTER21.DAT", n);
    t.sqlite.push_back(Now() - t0);
  }
}

// --- Peak memory: one program step in a fresh process -----------------------------------

std::string PeakFile() {
  // Named after the parent's process id, so that both processes arrive at the same name without
  // passing it: what getppid gives here is what getpid gives in PeakKb.
  return "/tmp/wxbscale_peak_" + std::to_string(getppid());
}

int Child(const std::string& step, const std::string& dir) {
  fs::current_path(dir);
  SetConsole(&Keys());
  // The live list is empty, so only steps that pick no entries can run here; Pick would divide by
  // its size. With n at 0, DeskAdds adds entries 7 to 106.
  Docket d{0, false, dir, {}, 0};
  // A name that matches none of these, such as the "none" used by main, does no work and so gives
  // the memory of the bare process.
  if (step == "check") DeskCheck(d, 0);
  if (step == "first-screen") ListerFirstScreen(d, 0);
  if (step == "report") ListerReport(d, 0);
  if (step == "add") DeskAdds(d, 0);
  if (step == "index-rebuild") DeskIndexRebuild(d, 0);
  if (step == "data-rebuild") DeskDataRebuild(d, 0);
  if (step == "convert") ConvertHere();
  // The high-water mark of this process's own memory since it started (exec'd afresh,
  // so nothing of the parent's counts), for the parent to read.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  // Stays at -1 when the status cannot be read or has no such line, and the parent then prints -1.
  long kb = -1;
  while (status && std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  if (status) std::fclose(status);
  std::FILE* out = std::fopen(PeakFile().c_str(), "w");
  if (!out) return 1;
  std::fprintf(out, "%ld\n", kb);
  std::fclose(out);
  return 0;
}

long PeakKb(const std::string& self, const std::string& step, const std::string& dir) {
  std::vector<std::string> args = {self, "--child", step, dir};
  std::vector<char*> argv;
  // argv points into the strings of args, which must therefore stay alive and unchanged until the
  // process is started. The list ends with a null pointer, as posix_spawn requires.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // Waiting for the end guarantees that the figure is written before it is read. A step that was
  // killed or ended with an error gives -1.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const std::string peak = "/tmp/wxbscale_peak_" + std::to_string(getpid());
  std::FILE* in = std::fopen(peak.c_str(), "r");
  long kb = -1;
  if (in) {
    if (std::fscanf(in, "%ld", &kb) != 1) kb = -1;
    std::fclose(in);
  }
  // Removed after reading, so that a later step cannot be credited with this one's figure.
  fs::remove(peak);
  return kb;
}

std::vector<uint32_t> Sizes() {
  const char* v = std::getenv("WXB_SCALE_SIZES");
  // A variable that is set but empty counts as unset. Items that are not positive numbers are
  // dropped: "10000,abc" leaves only 10000.
  std::string text = v && *v ? v : "10000,100000";
  std::vector<uint32_t> sizes;
  std::stringstream ss(text);
  for (std::string item; std::getline(ss, item, ',');)
    if (int64_t n = std::atoll(item.c_str()); n > 0) sizes.push_back(static_cast<uint32_t>(n));
  return sizes;
}

void Report(const std::vector<uint32_t>& sizes) {
  std::printf("\nProject time / SQLite time (median of %d rounds; below 1: faster)\n", kRounds);
  std::printf("%-34s", "operation");
  for (uint32_t n : sizes)
    for (bool half : {false, true}) std::printf("%14s", Label(n, half).c_str());
  // Growth compares exactly these two sizes, so its columns appear only when both were measured.
  const bool growth = std::count(sizes.begin(), sizes.end(), 100000u) &&
                      std::count(sizes.begin(), sizes.end(), 1000000u);
  if (growth) std::printf("%12s%12s", "grow full", "grow half");
  std::printf("\n");
  for (Row& row : Rows()) {
    std::printf("%-34s", row.name.c_str());
    for (uint32_t n : sizes)
      for (bool half : {false, true}) std::printf("%14.2f", Median(row.ratio[Label(n, half)]));
    if (growth)
      for (bool half : {false, true}) {
        const double a = Median(row.desk[Label(100000, half)]);
        const double b = Median(row.desk[Label(1000000, half)]);
        // This is the project's own time, not its ratio to SQLite: 2 ms growing to 3 ms prints
        // 1.50. A missing time prints 0.
        std::printf("%12.2f", a > 0 ? b / a : 0);
      }
    std::printf("\n");
  }
  std::printf("\nProject time in ms (median)\n");
  for (Row& row : Rows()) {
    std::printf("%-34s", row.name.c_str());
    for (uint32_t n : sizes)
      for (bool half : {false, true})
        std::printf("%14.2f", 1000 * Median(row.desk[Label(n, half)]));
    std::printf("\n");
  }
  std::printf("\nConverter on release 2.1 files (medians)\n");
  for (auto& [n, t] : Conversions()) {
    const double c = Median(t.convert), copy = Median(t.copy), s = Median(t.sqlite);
    // The medians are in seconds and are printed in ms. A conversion of 0.5 s against a copy of
    // 0.1 s shows as 500.0 ms and 5.00 x a copy.
    std::printf("%9u entries: %9.1f ms; %6.2f x a copy (%.1f ms), %6.2f x SQLite (%.1f ms)\n", n,
                1000 * c, copy > 0 ? c / copy : 0, 1000 * copy, s > 0 ? c / s : 0, 1000 * s);
  }
  if (growth) {
    const double a = Median(Conversions()[100000].convert);
    const double b = Median(Conversions()[1000000].convert);
    std::printf("converter growth 100,000 -> 1,000,000: %.2f (10 for linear)\n", a > 0 ? b / a : 0);
  }
}
}  // namespace

int main(int argc, char** argv) {
  // Checked before anything else, so that a child started by PeakKb runs its one step and leaves
  // without making a directory or docket of its own.
  if (argc == 4 && std::string(argv[1]) == "--child") {
    SetConsole(&Keys());
    return Child(argv[2], argv[3]);
  }
  // The library only takes its own flags out of the arguments here. No benchmark is registered
  // with it: the timing is done with Now.
  benchmark::Initialize(&argc, argv);
  SetConsole(&Keys());
  const fs::path home = fs::current_path();
  char tmpl[] = "/tmp/wxbscale_XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path root = tmpl;
  const std::vector<uint32_t> sizes = Sizes();
  for (uint32_t n : sizes) {
    for (bool half : {false, true}) {
      Docket d{n, half, root / Label(n, half), LiveRecords(n, half), 0};
      const double t0 = Now();
      BuildFixture(d.dir, n, half);
      std::printf("built %s in %.1f s\n", Label(n, half).c_str(), Now() - t0);
      // Shows the progress at once even when the output goes to a file or pipe, since the
      // measuring that follows can take long.
      std::fflush(stdout);
      MeasureDocket(d);
      std::printf("measured %s\n", Label(n, half).c_str());
      std::fflush(stdout);
    }
    MeasureConverter(root / ("conv" + std::to_string(n)), n);
  }
  Report(sizes);

  // Peak memory on the largest docket, full, each step in a process of its own.
  const uint32_t largest = *std::max_element(sizes.begin(), sizes.end());
  const fs::path full = root / Label(largest, false);
  Restore(full);
  FreshProgram();  // this process holds no lock the steps would wait for
  // An absolute path to this program. argv[0] may be relative, and the working directory has
  // changed since the start.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::printf("\nPeak memory of one program step, %u entries (a process doing nothing: %ld KB)\n",
              largest, PeakKb(self, "none", full.string()));
  // The steps run on the same files with no restore between them, so index-rebuild also works on
  // the 100 entries that add leaves. data-rebuild restores the docket itself when it is done.
  for (const char* step :
       {"check", "first-screen", "report", "add", "index-rebuild", "data-rebuild"})
    std::printf("  %-16s %8ld KB\n", step, PeakKb(self, step, full.string()));
  const fs::path conv = root / ("conv" + std::to_string(largest));
  fs::current_path(conv);
  // The input is laid out anew and earlier results are removed, so the child meets the same files
  // as a round of MeasureConverter.
  CopyBytes("MASTER21.DAT", "WXBFIL.DAT");
  for (const char* name : {"NEWFIL.DAT", "NEWFIL.IXC", "NEWFIL.IXD", "NEWFIL.IXY", "NEWFIL.IXR"})
    fs::remove(name);
  std::printf("  %-16s %8ld KB\n", "convert", PeakKb(self, "convert", conv.string()));

  // Back to the starting directory first, so that the process is not standing inside the tree it
  // removes.
  fs::current_path(home);
  if (!std::getenv("WXB_SCALE_KEEP")) fs::remove_all(root);
  benchmark::Shutdown();
  return 0;
}
