// One program at a time, the check after a run that did not close the docket, and the
// orderly end on a stop request.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "durability/durability_fixture.h"
#include "shared/platform/keys.h"
#include "shared/records/access.h"

namespace {
namespace fs = std::filesystem;

// The lock held by another program: its own open of the lock file, locked as the
// programs lock it (F_RDLCK to read, F_WRLCK to change).
class OtherProgram {
 public:
  explicit OtherProgram(short type) {
    fd_ = ::open(kDocketLockName, O_RDWR | O_CREAT, 0666);
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &fl), 0);
  }
  ~OtherProgram() { ::close(fd_); }

 private:
  int fd_;
};

class DocketRunTest : public DurabilityTest {
 protected:
  // A closed docket of five entries.
  void MakeDocket() {
    CreateDocketFiles('B');
    const char* clients[] = {"Adams", "Brook", "Cole", "Dunn", "Ellis"};
    for (int i = 0; i < 5; ++i) {
      DocketEntry e = Entry(clients[i], i < 3 ? "910315" : "910402", i % 2 ? "P 2:30" : "",
                            i % 2 ? "KLM" : "JB", i == 2 ? "" : clients[i]);
      if (i == 4) e.Attorneys[1] = "XY";
      records_.push_back(Store(e));
    }
    CloseDocketFiles();
  }

  // Overwrites bytes of a file where it lies, as a half-done change leaves them.
  static void Poke(const char* name, int64_t offset, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(name, O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  static std::vector<uint8_t> LE32(int32_t v) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
  }
  // What DeleteRec leaves in a record: the chain link, the rest of its scratch area.
  static std::vector<uint8_t> FreedImage() {
    std::vector<uint8_t> b(kDocketEntrySize, 0);
    std::memcpy(b.data(), LE32(-1).data(), 4);
    return b;
  }

 public:
  std::vector<int32_t> records_;
};

TEST_F(DocketRunTest, ExclusiveAndSharedLocks) {
  const struct {
    short held;  // F_UNLCK: none
    DocketLockMode wanted;
    bool granted;
  } cases[] = {
      {F_UNLCK, DocketLockMode::Exclusive, true}, {F_UNLCK, DocketLockMode::Shared, true},
      {F_RDLCK, DocketLockMode::Shared, true},    {F_RDLCK, DocketLockMode::Exclusive, false},
      {F_WRLCK, DocketLockMode::Shared, false},   {F_WRLCK, DocketLockMode::Exclusive, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "held " << c.held << ", wanted "
                                      << (c.wanted == DocketLockMode::Shared ? "shared" : "excl"));
    UnlockDocket();
    std::optional<OtherProgram> other;
    if (c.held != F_UNLCK) other.emplace(c.held);
    EXPECT_EQ(LockDocket(c.wanted, "wxbdesk", kDocketDataName), c.granted);
    UnlockDocket();
  }
  // The lock is given up with the program: once the other lets go, it is there to take.
  {
    OtherProgram other(F_WRLCK);
    EXPECT_FALSE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
  }
  EXPECT_TRUE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
}

TEST_F(DocketRunTest, ASecondDeskSaysSoAndTouchesNothing) {
  OtherProgram other(F_WRLCK);
  bool told = false;
  feed.Look([&] { told = con.Find("someone else is using this docket"); }).Char(13);
  EXPECT_FALSE(ClaimDocket());
  EXPECT_TRUE(told);
  BeginDocketRun();  // a program that did not claim the docket leaves its files alone
  EndDocketRun();
  for (const auto& f : fs::directory_iterator("."))
    EXPECT_EQ(f.path().filename(), kDocketLockName) << "a file was made";
}

TEST_F(DocketRunTest, TheCheckFindsEachKindOfDamageAndTheRepairMendsIt) {
  constexpr int kPage = PageRecordSize(kDueDateKeyLength);
  const struct {
    const char* what;
    std::function<void(DocketRunTest&)> damage;
    std::vector<int> badIndexes;  // 0 client, 1 due date, 2 attorney, 3 reference
    size_t strays;
  } cases[] = {
      {"nothing", [](DocketRunTest&) {}, {}, 0},
      {"an attorney key missing",
       [](DocketRunTest& t) {
         OpenIndex(AttorneyIndex, kAttorneyIndexName, kAttorneyKeyLength, 1);
         IndexKey key("XY 0910402");
         int32_t r = t.records_[4];
         DeleteKey(AttorneyIndex, r, key);
         CloseIndex(AttorneyIndex);
       },
       {2},
       0},
      {"a reference key too many",
       [](DocketRunTest& t) {
         OpenIndex(RefNoIndex, kRefNoIndexName, kRefNoKeyLength, 1);
         IndexKey key("Z-9");
         AddKey(RefNoIndex, t.records_[0], key);
         CloseIndex(RefNoIndex);
       },
       {3},
       0},
      {"a due-date page half written",
       [&](DocketRunTest&) { Poke(kDueDateIndexName, kPage + 5, std::vector<uint8_t>(60, 0x5A)); },
       {1},
       0},
      {"a client root on the free chain",
       [](DocketRunTest&) {
         Poke(kClientIndexName, 0, LE32(1));      // FreeHead: the root page
         Poke(kClientIndexName, 4, LE32(1));      // FreeCount
         Poke(kClientIndexName, 2189, LE32(-1));  // its link ends the chain
       },
       {0},
       0},
      {"a record freed but not yet on the chain",
       [](DocketRunTest& t) { Poke(kDocketDataName, int64_t{t.records_[1]} * 312, FreedImage()); },
       {0, 1, 2, 3},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AsIfStopped();
    for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
    records_.clear();
    MakeDocket();
    c.damage(*this);
    AsIfStopped();

    OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
    const DocketCheckResult check = CheckDocketFiles();
    for (int i = 0; i < 4; ++i) {
      const bool bad = std::count(c.badIndexes.begin(), c.badIndexes.end(), i) > 0;
      EXPECT_EQ(check.indexMatches[static_cast<size_t>(i)], !bad) << "index " << i;
    }
    EXPECT_EQ(check.strayRecords.size(), c.strays);
    EXPECT_EQ(check.liveEntries, static_cast<int32_t>(5 - c.strays));
    RepairDocketFiles(check);
    CloseFile(DocketFile);

    bool sound = false;
    const auto live = LiveEntries(sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(live.size(), 5 - c.strays);
    // The slot of the stray record is free again: the next entry takes it.
    if (c.strays) {
      ASSERT_TRUE(OpenDocketFiles());
      int32_t r = 0;
      AddRec(DocketFile, r, EncodeDocketEntry(Entry("Fox", "910501")).data());
      EXPECT_EQ(r, records_[1]);
      CloseDocketFiles();
    }
  }
}

// The desk's start: a check only after a run that left the marker, the repair when the
// user takes it, and the marker kept at the end when the user did not.
TEST_F(DocketRunTest, TheDeskChecksOnlyAfterAnUnfinishedRun) {
  const struct {
    bool marker;
    char answer;  // to the repair question; 0: none expected
    bool soundAfter, markerAfter;
  } cases[] = {
      {false, 0, false, false},
      {true, 'Y', true, false},
      {true, 'N', false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "marker " << c.marker << ", answer " << c.answer);
    AsIfStopped();
    ResetDocketRun();
    ResetDeskShell();
    for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
    records_.clear();
    MakeDocket();
    Poke(kDocketDataName, int64_t{records_[3]} * 312, FreedImage());  // Dunn half deleted
    AsIfStopped();
    if (c.marker) {
      ASSERT_EQ(MarkDocketOpen(), 0);
    }

    bool asked = false;
    con.onWait = [&] {
      if (con.PendingKeys()) return;
      if (con.Find("Repair now? (Y/N)")) {
        asked = true;
        con.Char(static_cast<uint8_t>(c.answer));
      } else if (con.Find("Select a letter")) {
        con.Char('Q');
      } else {
        con.Char(13);
      }
    };
    ASSERT_TRUE(ClaimDocket());
    EXPECT_THROW(RunDesk(), ProgramEnded);
    con.onWait = nullptr;
    EXPECT_EQ(asked, c.answer != 0);
    EXPECT_EQ(fs::exists(kDocketMarkerName), c.markerAfter);
    AsIfStopped();
    bool sound = false;
    const auto live = LiveEntries(sound);
    EXPECT_EQ(sound, c.soundAfter);
    EXPECT_EQ(live.count("Dunn"), 0u);
  }
}

// A stop request served at a wait (what a closed terminal or SIGTERM leads to) ends the
// desk as Q does: the files closed, nothing half stored, no marker, exit code 0.
TEST_F(DocketRunTest, AStopRequestEndsTheDeskAsQDoes) {
  const struct {
    const char* where;
    const char* keys;
    const char* shows;
  } cases[] = {
      {"the main menu", "", "Select a letter"},
      {"the entry form, half typed",
       "AS"
       "Zed",
       "Docket Entry Form"},
      {"the code files open", "USE", "I need some codes to edit."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    AsIfStopped();
    ResetDocketRun();
    ResetDeskShell();
    ResetStopRequest();
    for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
    records_.clear();
    MakeDocket();
    AsIfStopped();
    ASSERT_TRUE(ClaimDocket());
    SetStopHandler(StopDesk);
    feed.Type(c.keys);
    feed.Look([&] {
      EXPECT_TRUE(con.Find(c.shows)) << con.Dump();
      RequestStop();
      ServeStopRequest();
    });
    try {
      RunDesk();
      ADD_FAILURE() << "the desk went on";
    } catch (const ProgramEnded& e) {
      EXPECT_EQ(e.exitCode, 0);
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the stop was not served:\n" << con.Dump();
    }
    EXPECT_FALSE(DocketFile.open);
    for (IndexFile* ix : {&ClientIndex, &DueDateIndex, &AttorneyIndex, &RefNoIndex})
      EXPECT_FALSE(ix->data.open);
    EXPECT_FALSE(fs::exists(kDocketMarkerName));
    AsIfStopped();
    bool sound = false;
    const auto live = LiveEntries(sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(live.size(), 5u);
  }
}
}  // namespace
