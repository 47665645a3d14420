// Several programs at one docket, driven through the docket library from processes of
// their own: writers add, edit and delete entries, each change under the docket's
// exclusive lock (marker set, files opened, changed, closed, marker gone, lock let go);
// readers walk the due-date index under the shared lock. Afterwards every confirmed change
// is there exactly once, every index matches the data file, and every walk saw only whole
// entries in key order. Fixed seeds; WXB_STRESS_SECONDS sets how long each round runs.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "durability/durability_fixture.h"
#include "shared/docket/docket_keys.h"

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

void TakeLock(DocketLockMode mode) {
  while (!LockDocket(mode, "stress", kDocketDataName)) {
    if (DocketLockRefused() != DocketLockRefusal::InUse) ::_exit(kRefused);
    ::usleep(200);
  }
}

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

// One writer: its own clients ("W03-000017"), so that what it confirmed can be told
// apart. Writes what it confirmed (client and due date) to the file named.
int Writer(int id, unsigned seed, Clock::time_point until, const std::string& out) {
  std::mt19937 rng(seed);
  std::map<std::string, std::string> mine;
  int made = 0, changes = 0;
  while (Clock::now() < until) {
    TakeLock(DocketLockMode::Exclusive);
    if (MarkDocketOpen() != 0) return kNoMarker;
    InitRecordManager();
    if (!OpenDocketFiles()) return kNoFiles;
    const unsigned roll = rng() % 100;
    std::string client, date;
    bool removed = false;
    if (mine.empty() || roll < 50) {
      char name[24];
      std::snprintf(name, sizeof name, "W%02d-%06d", id, made++);
      client = name;
      date = RandomDate(rng);
      DocketEntry e;
      e.Client = client;
      e.Matter = "Stress";
      e.DueDate = date;
      e.Action[0] = "Added";
      e.Attorneys[0] = "ST";
      int32_t r = 0;
      DocketRecordBytes bytes = EncodeDocketEntry(e);
      AddRec(DocketFile, r, bytes.data());
      if (!AccessOk) return kFailed;
      AddKeysOfEntry(r, e);
    } else {
      auto it = mine.begin();
      std::advance(it, rng() % mine.size());
      client = it->first;
      int32_t r = 0;
      SearchInOrder(client, 'C', r);
      if (!AccessOk) return kLost;
      DocketEntry old;
      GetEntry(r, old);
      if (old.Client.str() != client || old.DueDate.str() != it->second) return kLost;
      if (roll < 75) {
        DocketEntry changed = old;
        date = RandomDate(rng);
        changed.DueDate = date;
        changed.Action[0] = "Edited";
        UpdateEntry(r, changed, old);
      } else {
        DeleteEntry(old, r);
        removed = true;
      }
    }
    if (!AccessOk) return kFailed;
    CloseDocketFiles();
    MarkDocketClosed();
    UnlockDocket();
    // Confirmed: on the disk, and the lock let go.
    ++changes;
    if (removed)
      mine.erase(client);
    else
      mine[client] = date;
  }
  std::ofstream f(out);
  f << changes << '\n';
  for (const auto& [client, date] : mine) f << client << ' ' << date << '\n';
  return f.good() ? kDone : kFailed;
}

// One reader: whole walks of the due-date index, each under the shared lock.
int Reader(Clock::time_point until, const std::string& out) {
  int walks = 0;
  while (Clock::now() < until) {
    TakeLock(DocketLockMode::Shared);
    InitRecordManager();
    OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
    if (!AccessOk) return kNoFiles;
    OpenIndex(DueDateIndex, kDueDateIndexName, static_cast<int>(kDueDateKeyLength), 1);
    if (!AccessOk) return kNoFiles;
    std::string previous;
    int32_t r = 0;
    IndexKey key;
    for (;;) {
      NextKey(DueDateIndex, r, key);
      if (!AccessOk) break;
      if (key.str() < previous) return kUnordered;
      previous = key.str();
      DocketEntry e;
      GetEntry(r, e);
      if (!AccessOk || DueKey(e).substr(0, kDueDateKeyLength) != key.str()) return kTorn;
    }
    CloseIndex(DueDateIndex);
    CloseFile(DocketFile);
    UnlockDocket();
    ++walks;
    ::usleep(1000);  // a person reads the screen before the next one
  }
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
    } catch (...) {
    }
    ::_exit(code);
  }
  return pid;
}

class DocketStressTest : public DurabilityTest {};

TEST_F(DocketStressTest, WritersAndReadersSideBySideLoseNothingAndSeeWholeEntries) {
  const int seconds = StressSeconds();
  for (int writers : {4, 8, 16}) {
    SCOPED_TRACE(std::to_string(writers) + " writers");
    AsIfStopped();
    for (const auto& f : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(f);
    CreateDocketFiles('B');
    CloseDocketFiles();
    const Clock::time_point until = Clock::now() + std::chrono::seconds(seconds);
    std::vector<pid_t> pids;
    for (int w = 0; w < writers; ++w) {
      const unsigned seed = static_cast<unsigned>(1000 * writers + w);
      pids.push_back(Spawn([=] { return Writer(w, seed, until, "writer" + std::to_string(w)); }));
    }
    for (int rd = 0; rd < 2; ++rd)
      pids.push_back(Spawn([=] { return Reader(until, "reader" + std::to_string(rd)); }));
    for (size_t i = 0; i < pids.size(); ++i) {
      int status = 0;
      ASSERT_EQ(::waitpid(pids[i], &status, 0), pids[i]);
      ASSERT_TRUE(WIFEXITED(status)) << "child " << i << " was killed";
      EXPECT_EQ(WEXITSTATUS(status), kDone)
          << (i < static_cast<size_t>(writers) ? "writer " : "reader ") << i;
    }

    std::map<std::string, std::string> confirmed;
    int changes = 0;
    for (int w = 0; w < writers; ++w) {
      std::ifstream in("writer" + std::to_string(w));
      int n = 0;
      in >> n;
      changes += n;
      std::string client, date;
      while (in >> client >> date) confirmed[client] = date;
    }
    int walks = 0;
    for (int rd = 0; rd < 2; ++rd) {
      int n = 0;
      std::ifstream("reader" + std::to_string(rd)) >> n;
      walks += n;
    }
    EXPECT_GT(walks, 0) << "no reader got a turn";
    AsIfStopped();
    bool sound = false;
    const std::map<std::string, DocketEntry> live = LiveEntries(sound);
    EXPECT_TRUE(sound) << "an index does not match the data file";
    EXPECT_GT(confirmed.size(), 0u);
    EXPECT_EQ(live.size(), confirmed.size());
    for (const auto& [client, date] : confirmed) {
      const auto it = live.find(client);
      if (it == live.end()) {
        ADD_FAILURE() << client << " was confirmed and is gone";
        continue;
      }
      EXPECT_EQ(it->second.DueDate.str(), date) << client;
    }
    for (const auto& [client, e] : live)
      EXPECT_TRUE(confirmed.count(client)) << client << " is there but was never confirmed";
    std::printf("%d writers, %d s: %d changes confirmed, %zu entries left, %d whole walks\n",
                writers, seconds, changes, confirmed.size(), walks);
  }
}

}  // namespace
