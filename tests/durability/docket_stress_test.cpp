// Several programs at one docket, driven through the docket library from processes of
// their own, each sharing the docket as the programs do: writers keep the docket files and
// the code files open and add, edit and delete entries and codes, each change taking the
// exclusive lock only for its span; readers keep the files open and walk the due-date
// index, each walk under the shared lock. Afterwards every confirmed change is there
// exactly once, every index matches the data file, and every walk saw only whole entries
// in key order. The same again with a writer killed (SIGKILL) now and then: the next
// change of another writer finds the marker it left, and the docket is checked and
// repaired first; nothing confirmed is lost. Fixed seeds; WXB_STRESS_SECONDS sets how
// long each round runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desk/codes/code_files.h"
#include "desk/entry/entry_ops.h"
#include "durability/durability_fixture.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_keys.h"
#include "shared/docket/docket_share.h"

namespace {

using Clock = std::chrono::steady_clock;

int StressSeconds() {
  const char* s = std::getenv("WXB_STRESS_SECONDS");
  const int n = s ? std::atoi(s) : 0;
  return n > 0 ? n : 2;
}

// Exit codes of the children, for the failure message.
enum Outcome {
  kDone = 0,
  kRefused = 3,     // the lock refused for another reason than a holder
  kNoMarker = 4,    // the marker could not be made
  kNoFiles = 5,     // the docket files did not open
  kLost = 6,        // a confirmed entry of this writer was not found
  kFailed = 7,      // a record-manager call failed
  kUnordered = 8,   // a walk went backwards
  kTorn = 9,        // a walk met an entry that does not match its key
  kException = 10,  // the library asked for a key (a problem box) or threw
};

std::string DueKey(const DocketEntry& e) {
  for (const DocketKey& k : KeysOfEntry(e))
    if (k.index == DocketIndexId::DueDate) return k.key;
  return "";
}

std::string RandomDate(std::mt19937& rng) {
  char d[8];
  std::snprintf(d, sizeof d, "27%02u%02u", static_cast<unsigned>(rng() % 12 + 1),
                static_cast<unsigned>(rng() % 28 + 1));
  return d;
}

// The check of the desk's start, and the repair where the docket is not sound (no copies
// kept here), with the docket files that are open closed around it: what a program does
// when it finds the marker of a change left unfinished.
bool CheckAndRepair() {
  const bool wasOpen = DocketFile.open;
  if (wasOpen) CloseOpenDocketFiles();
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) return false;
  const DocketCheckResult check = CheckDocketFiles();
  if (!check.Sound()) RepairDocketFiles(check);
  CloseFile(DocketFile);
  if (wasOpen && !OpenDocketFiles()) ::_exit(kNoFiles);
  return true;
}

// The next program after the last one.
bool RepairIfMarked() {
  if (!DocketMarkedOpen()) return true;
  if (!CheckAndRepair()) return false;
  MarkDocketClosed();
  return true;
}

void Log(int fd, const std::string& line) {
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(kFailed);
}

// A code of the writer's own, as the code forms store one: the table and the code's record
// in one change.
void AddCodeOf(const std::string& code) {
  DocketChange change;
  EnteredCode = CodeText(code);
  uint8_t found = 0;
  FindCode(found);
  if (found) ::_exit(kLost);  // nobody else adds this writer's codes
  DocketEntry details;
  details.Client = code;
  details.Matter = "Code";
  int32_t offset = 0;
  AppendCodeDetail(details, offset);
  const int32_t r = CodePointerCount();
  CodeBuffer.Code = CodeText(code);
  CodeBuffer.Offset = offset;
  WriteCodePointer(r);
  InsertCodeAt(CodePosition);
  CodeTable[CodePosition] = static_cast<int16_t>(r);
  SaveCodeFiles();
}

void DeleteCodeOf(const std::string& code) {
  DocketChange change;
  EnteredCode = CodeText(code);
  uint8_t found = 0;
  FindCode(found);
  if (!found) ::_exit(kLost);
  RemoveCodeAt(CodePosition);
  SaveCodeFiles();
}

// One writer: its own clients ("W03-000017") and codes ("K03-0017"), so that what it
// confirmed can be told apart. Logs each change before it starts ("B client date", "-"
// for a deletion; "K code +" or "K code -") and once it is confirmed ("C"), so that a
// writer killed in between leaves one change in doubt and no more.
int Writer(int id, unsigned seed, Clock::time_point until, const std::string& out) {
  const int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) return kFailed;
  std::mt19937 rng(seed);
  std::map<std::string, std::string> mine;
  std::vector<std::string> codes;
  int made = 0, codesMade = 0;
  InitRecordManager();
  StartDocketSharing("stress");
  SetDocketWaitHook([](const std::string&) { return true; });  // waits, as a desk does
  SetUnfinishedChangeCheck([log] {
    Log(log, "R\n");  // left by a writer killed mid-change
    if (!CheckAndRepair()) ::_exit(kFailed);
    return true;
  });
  if (!OpenDocketFiles()) return kNoFiles;
  if (!OpenCodeFiles()) return kNoFiles;
  EndDocketUse();
  while (Clock::now() < until) {
    const unsigned roll = rng() % 100;
    std::string client, date;
    bool code = false;
    if (roll >= 90) {
      code = true;
      if (codes.size() < 5 && (codes.empty() || roll < 96)) {
        char name[16];
        std::snprintf(name, sizeof name, "K%02d-%04d", id % 100, codesMade++ % 10000);
        client = name;
        Log(log, "K " + client + " +\n");
        AddCodeOf(client);
        codes.push_back(client);
      } else {
        const size_t at = rng() % codes.size();
        client = codes[at];
        Log(log, "K " + client + " -\n");
        DeleteCodeOf(client);
        codes.erase(codes.begin() + static_cast<long>(at));
      }
    } else if (mine.empty() || roll < 45) {
      char name[24];
      // Ten characters, all of them in the client index's key.
      std::snprintf(name, sizeof name, "W%02d-%06d", id % 100, made++);
      client = name;
      date = RandomDate(rng);
      Log(log, "B " + client + " " + date + "\n");
      DocketEntry e;
      e.Client = client;
      e.Matter = "Stress";
      e.DueDate = date;
      e.Action[0] = "Added";
      e.Attorneys[0] = "ST";
      int32_t r = 0;
      AddEntry(e, r);
    } else {
      auto it = mine.begin();
      std::advance(it, rng() % mine.size());
      client = it->first;
      // Found as a person finds it: under the shared lock, let go before the change.
      int32_t r = 0;
      SearchInOrder(client, 'C', r);
      if (!AccessOk) return kLost;
      DocketEntry old;
      GetEntry(r, old);
      if (old.Client.str() != client || old.DueDate.str() != it->second) return kLost;
      EndDocketUse();
      if (roll < 70) {
        DocketEntry changed = old;
        date = RandomDate(rng);
        Log(log, "B " + client + " " + date + "\n");
        changed.DueDate = date;
        changed.Action[0] = "Edited";
        UpdateEntry(r, changed, old);
      } else {
        Log(log, "B " + client + " -\n");
        DeleteEntry(old, r);
      }
    }
    if (!AccessOk) return kFailed;
    // Confirmed: on the disk, and the lock let go (as the desk waits for its next key).
    EndDocketUse();
    if (DocketLocked()) return kFailed;
    Log(log, "C\n");
    if (code)
      continue;
    else if (date.empty())
      mine.erase(client);
    else
      mine[client] = date;
  }
  CloseCodeFiles();
  CloseDocketFiles();
  StopDocketSharing();
  ::close(log);
  return kDone;
}

// One reader: the files kept open, whole walks of the due-date index, each under the
// shared lock.
int Reader(Clock::time_point until, const std::string& out) {
  int walks = 0;
  InitRecordManager();
  StartDocketSharing("stress-reader");
  SetDocketWaitHook([](const std::string&) { return true; });
  OpenFileForReading(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) return kNoFiles;
  OpenIndexForReading(DueDateIndex, kDueDateIndexName, static_cast<int>(kDueDateKeyLength), 1);
  if (!AccessOk) return kNoFiles;
  EndDocketUse();
  while (Clock::now() < until) {
    BeginDocketRead();
    if (DocketMarkedOpen()) {  // the lister lists nothing until the docket is checked
      EndDocketUse();
      ::usleep(1000);
      continue;
    }
    std::string previous;
    int32_t r = 0;
    IndexKey key;
    SearchKey(DueDateIndex, r, key);  // the first entry
    while (AccessOk) {
      if (key.str() < previous) return kUnordered;
      previous = key.str();
      DocketEntry e;
      GetEntry(r, e);
      if (!AccessOk || DueKey(e).substr(0, kDueDateKeyLength) != key.str()) return kTorn;
      NextKey(DueDateIndex, r, key);
    }
    EndDocketUse();
    ++walks;
    ::usleep(1000);  // a person reads the screen before the next one
  }
  StopDocketSharing();
  std::ofstream(out) << walks << '\n';
  return kDone;
}

template <class Body>
pid_t Spawn(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = kException;
    try {
      code = body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child %d: %s\n", ::getpid(), e.what());
    } catch (...) {
      std::fprintf(stderr, "child %d: ended by the library\n", ::getpid());
    }
    ::_exit(code);
  }
  return pid;
}

// What a writer's log says: the changes confirmed, and the one begun and not confirmed.
struct WriterLog {
  std::map<std::string, std::string> confirmed;  // client -> due date
  std::set<std::string> codes;                   // confirmed there
  bool codeInDoubt = false;
  std::string doubtCode, doubtSign;  // + added, - deleted
  int changes = 0;
  int checks = 0;  // markers found and checked
  bool inDoubt = false;
  std::string doubtClient, doubtDate;  // "-": a deletion
};

WriterLog ReadLog(const std::string& name) {
  WriterLog log;
  std::ifstream in(name);
  std::string tag;
  while (in >> tag) {
    if (tag == "B") {
      in >> log.doubtClient >> log.doubtDate;
      log.inDoubt = true;
    } else if (tag == "K") {
      in >> log.doubtCode >> log.doubtSign;
      log.codeInDoubt = true;
    } else if (tag == "C" && log.codeInDoubt) {
      if (log.doubtSign == "+")
        log.codes.insert(log.doubtCode);
      else
        log.codes.erase(log.doubtCode);
      log.codeInDoubt = false;
      ++log.changes;
    } else if (tag == "R") {
      ++log.checks;
    } else if (tag == "C" && log.inDoubt) {
      if (log.doubtDate == "-")
        log.confirmed.erase(log.doubtClient);
      else
        log.confirmed[log.doubtClient] = log.doubtDate;
      log.inDoubt = false;
      ++log.changes;
    }
  }
  return log;
}

class DocketStressTest : public DurabilityTest {};

TEST_F(DocketStressTest, WritersAndReadersSideBySideLoseNothingAndSeeWholeEntries) {
  const int seconds = StressSeconds();
  // Every few seconds in a long run; several times a round in a short one.
  const auto killEvery = std::chrono::milliseconds(seconds >= 30 ? 3000 : 300);
  for (bool kills : {false, true}) {
    for (int writers : {4, 8, 16}) {
      SCOPED_TRACE(std::to_string(writers) + " writers" +
                   (kills ? ", one killed now and then" : ""));
      AsIfStopped();
      for (const auto& f : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(f);
      CreateDocketFiles('B');
      CloseDocketFiles();
      const Clock::time_point until = Clock::now() + std::chrono::seconds(seconds);
      std::mt19937 rng(static_cast<unsigned>(writers));
      std::vector<pid_t> running;  // the writers now at work
      std::vector<bool> killed;    // by writer id
      int nextId = 0;
      auto startWriter = [&] {
        const int id = nextId++;
        EXPECT_LT(id, 100) << "writer names would repeat";
        const unsigned seed = static_cast<unsigned>(1000 * writers + id + (kills ? 500 : 0));
        running.push_back(
            Spawn([=] { return Writer(id, seed, until, "writer" + std::to_string(id)); }));
        killed.push_back(false);
      };
      std::vector<pid_t> ids;  // pid of each writer id
      for (int w = 0; w < writers; ++w) {
        startWriter();
        ids.push_back(running.back());
      }
      std::vector<pid_t> readers;
      for (int rd = 0; rd < 2; ++rd)
        readers.push_back(Spawn([=] { return Reader(until, "reader" + std::to_string(rd)); }));
      int killCount = 0;
      while (kills && Clock::now() + killEvery < until) {
        std::this_thread::sleep_for(killEvery);
        const size_t victim = rng() % running.size();
        const pid_t pid = running[victim];
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        for (size_t id = 0; id < ids.size(); ++id)
          if (ids[id] == pid) killed[id] = true;
        ++killCount;
        running.erase(running.begin() + static_cast<long>(victim));
        startWriter();
        ids.push_back(running.back());
      }
      for (size_t id = 0; id < ids.size(); ++id) {
        if (killed[id]) continue;
        int status = 0;
        ASSERT_EQ(::waitpid(ids[id], &status, 0), ids[id]);
        ASSERT_TRUE(WIFEXITED(status)) << "writer " << id << " was killed";
        EXPECT_EQ(WEXITSTATUS(status), kDone) << "writer " << id;
      }
      for (size_t rd = 0; rd < readers.size(); ++rd) {
        int status = 0;
        ASSERT_EQ(::waitpid(readers[rd], &status, 0), readers[rd]);
        ASSERT_TRUE(WIFEXITED(status)) << "reader " << rd << " was killed";
        EXPECT_EQ(WEXITSTATUS(status), kDone) << "reader " << rd;
      }

      std::map<std::string, std::string> confirmed;
      std::map<std::string, std::pair<std::string, std::string>> doubtful;  // before, after
      int changes = 0, checks = 0;
      std::set<std::string> codesConfirmed, codesInDoubt;
      for (size_t id = 0; id < ids.size(); ++id) {
        const WriterLog log = ReadLog("writer" + std::to_string(id));
        changes += log.changes;
        checks += log.checks;
        codesConfirmed.insert(log.codes.begin(), log.codes.end());
        if (log.codeInDoubt) {
          EXPECT_TRUE(killed[id]) << "writer " << id << " ended with a code change unconfirmed";
          codesInDoubt.insert(log.doubtCode);
          codesConfirmed.erase(log.doubtCode);
        }
        for (const auto& [client, date] : log.confirmed) confirmed[client] = date;
        if (!log.inDoubt) continue;
        EXPECT_TRUE(killed[id]) << "writer " << id << " ended with a change unconfirmed";
        const auto before = log.confirmed.find(log.doubtClient);
        doubtful[log.doubtClient] = {before == log.confirmed.end() ? "-" : before->second,
                                     log.doubtDate};
        confirmed.erase(log.doubtClient);
      }
      int walks = 0;
      for (int rd = 0; rd < 2; ++rd) {
        int n = 0;
        std::ifstream("reader" + std::to_string(rd)) >> n;
        walks += n;
      }
      EXPECT_GT(walks, 0) << "no reader got a turn";

      // The next program after the last one: a killed writer's marker has it check first.
      AsIfStopped();
      ASSERT_TRUE(RepairIfMarked());
      AsIfStopped();
      bool sound = false;
      const std::map<std::string, DocketEntry> live = LiveEntries(sound);
      EXPECT_TRUE(sound) << "an index does not match the data file";
      EXPECT_GT(confirmed.size(), 0u);
      for (const auto& [client, date] : confirmed) {
        const auto it = live.find(client);
        if (it == live.end()) {
          ADD_FAILURE() << client << " was confirmed and is gone";
          continue;
        }
        EXPECT_EQ(it->second.DueDate.str(), date) << client;
      }
      for (const auto& [client, e] : live) {
        if (confirmed.count(client)) continue;
        const auto doubt = doubtful.find(client);
        if (doubt == doubtful.end()) {
          ADD_FAILURE() << client << " is there but was never confirmed";
          continue;
        }
        const std::string date = e.DueDate.str();
        EXPECT_TRUE(date == doubt->second.first || date == doubt->second.second)
            << client << " holds " << date << ", neither before nor after its last change";
      }
      for (const auto& [client, states] : doubtful) {
        if (live.count(client)) continue;
        EXPECT_TRUE(states.first == "-" || states.second == "-")
            << client << " was there before and after its last change, and is gone";
      }
      // Every confirmed code in the table once, and no other but one in doubt.
      ASSERT_TRUE(OpenCodeFiles());
      std::map<std::string, int> inTable;
      for (int p = 1; p <= CodeCount; ++p) {
        ReadCodePointer(CodeTable[p]);
        ++inTable[CodeBuffer.Code.str()];
      }
      CloseCodeFiles();
      for (const std::string& c : codesConfirmed)
        EXPECT_EQ(inTable.count(c) ? inTable[c] : 0, 1) << "code " << c;
      for (const auto& [c, n] : inTable) {
        EXPECT_EQ(n, 1) << "code " << c;
        EXPECT_TRUE(codesConfirmed.count(c) || codesInDoubt.count(c))
            << "code " << c << " is there but was never confirmed";
      }
      std::printf(
          "%d writers, %d s, %d killed, %d markers checked, %zu changes in doubt: %d "
          "changes confirmed, %zu entries, %zu codes, %d walks\n",
          writers, seconds, killCount, checks, doubtful.size() + codesInDoubt.size(), changes,
          live.size(), inTable.size(), walks);
    }
  }
}

}  // namespace
