// The desk at a start after an orderly end, on docket files damaged in ways its first steps
// would trip over: a data file whose header or free chain cannot be trusted gets a new
// header built from its records, and a damaged index is rebuilt from the data file, each
// after the user agrees and the damaged files are copied aside. Without the repair the
// desk ends with a message and a failure's exit code; a sound docket is never questioned.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "durability/durability_fixture.h"
#include "support/damage.h"

namespace {
namespace fs = std::filesystem;

constexpr char kSaved[] = "WXBSAVED-19910301-093000";
constexpr int32_t kSize = static_cast<int32_t>(kDocketEntrySize);

class StartDamageTest : public DurabilityTest {
 protected:
  void Fresh() {
    AsIfStopped();
    ResetDocketRun();
    ResetDeskShell();
    for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
  }

  // Six entries in records 1..6, of which 2 and 4 deleted (the chain 4 -> 2), closed in
  // order: no marker.
  void MakeSmallDocket() {
    CreateDocketFiles('B');
    for (const char* client : {"Adams", "Brook", "Cole", "Dunn", "Ellis", "Frost"})
      Store(Entry(client, "910315", "", "JB", client));
    for (int32_t r : {2, 4}) {
      DocketEntry e;
      GetEntry(r, e);
      for (const DocketKey& k : KeysOfEntry(e)) {
        IndexKey key(k.key);
        int32_t ref = r;
        DeleteKey(DocketIndexFile(k.index), ref, key);
      }
      DeleteRec(DocketFile, r);
    }
    CloseDocketFiles();
  }

  // 120 entries: every index two levels deep with a root of several items.
  void MakeLargeDocket() {
    CreateDocketFiles('B');
    for (int i = 0; i < 120; ++i) {
      char client[16], date[8];
      std::snprintf(client, sizeof client, "Client %03d", i);
      std::snprintf(date, sizeof date, "91%02d%02d", 3 + i / 28, 1 + i % 28);
      Store(Entry(client, date, "", i % 2 ? "JB" : "KLM", client));
    }
    CloseDocketFiles();
  }

  static void Poke(int64_t offset, const std::vector<uint8_t>& bytes) {
    const int fd = ::open(kDocketDataName, O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  static std::vector<uint8_t> LE32(int32_t v) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
  }

  // Starts the desk answering `answer` to every Y/N question, a key to every message, Q at
  // the menu; the screens it waited on are kept, the exit code answered.
  int StartDesk(char answer) {
    screens.clear();
    con.onWait = [&] {
      if (con.PendingKeys()) return;
      screens.push_back(con.Dump());
      if (con.Find("(Y/N)"))
        con.Char(static_cast<uint8_t>(answer));
      else if (con.Find("Select a letter"))
        con.Char('Q');
      else
        con.Char(13);
    };
    int code = -1;
    EXPECT_TRUE(ClaimDocket());
    try {
      RunDesk();
    } catch (const ProgramEnded& end) {
      code = end.exitCode;
    }
    con.onWait = nullptr;
    AsIfStopped();
    ResetDocketRun();
    return code;
  }
  bool Shown(std::string_view text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::string AllScreens() const {
    std::string all;
    for (const std::string& s : screens) all += s + "\n";
    return all;
  }
  // Clients of the live entries on disk, and whether the files agree.
  std::set<std::string> Clients(bool& sound) {
    std::set<std::string> out;
    for (const auto& [client, entry] : LiveEntries(sound)) out.insert(client);
    AsIfStopped();
    return out;
  }

  std::vector<std::string> screens;
};

struct HeaderDamage {
  const char* what;
  std::function<void()> apply;
};

// Damage to WXBFIL.DAT's header and chain, each built from the layout: the header record
// is free head, free count, root page, record size; a deleted record's first four bytes
// link to the next.
std::vector<HeaderDamage> HeaderDamages() {
  auto poke = [](int64_t at, std::vector<uint8_t> bytes) {
    return [at, bytes] {
      const int fd = ::open(kDocketDataName, O_WRONLY);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
      ::close(fd);
    };
  };
  auto le = [](std::initializer_list<int32_t> values) {
    std::vector<uint8_t> b;
    for (int32_t v : values)
      for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return b;
  };
  return {
      {"header zeroed", poke(0, std::vector<uint8_t>(16, 0))},
      {"a free count beyond the file", poke(4, le({0x7FFFFFF0}))},
      {"the free head outside the file", poke(0, le({0x5A5A5A5A}))},
      {"bytes flipped in the record size", poke(12, {0x38 ^ 0xA5, 0x01 ^ 0xA5})},
      // The head on a live entry whose first bytes now link to itself.
      {"a free chain looping through an entry",
       [=] {
         poke(0, le({1, 2}))();
         poke(int64_t{kSize}, le({1}))();
       }},
      // The two deleted records link to each other for ever.
      {"a free chain looping between deleted records",
       [=] {
         poke(4, le({3}))();
         poke(2 * int64_t{kSize}, le({4}))();
       }},
      {"a free chain cut short", poke(4 * int64_t{kSize}, le({-1}))},
  };
}

TEST_F(StartDamageTest, ADamagedDataFileHeaderIsBuiltAnewKeepingEveryEntry) {
  for (const HeaderDamage& d : HeaderDamages()) {
    SCOPED_TRACE(d.what);
    Fresh();
    MakeSmallDocket();
    d.apply();
    const std::vector<char> damaged = FileBytes(kDocketDataName);
    const std::vector<char> clients = FileBytes(kClientIndexName);
    AsIfStopped();
    EXPECT_EQ(StartDesk('Y'), 0) << AllScreens();
    EXPECT_TRUE(Shown("WXBFIL.DAT is damaged: its header can't be trusted. Repair now? (Y/N)"))
        << AllScreens();
    EXPECT_TRUE(Shown("The docket is repaired: 4 entries kept.")) << AllScreens();
    EXPECT_TRUE(Shown("WXBFIL.DAT's header was damaged: built anew from its records."));
    EXPECT_TRUE(Shown("2 deleted records: free again.")) << AllScreens();
    EXPECT_TRUE(Shown(std::string("Copies of the damaged files are in ") + kSaved + "."));
    EXPECT_EQ(FileBytes(std::string(kSaved) + "/" + kDocketDataName), damaged);
    EXPECT_EQ(FileBytes(std::string(kSaved) + "/" + kClientIndexName), clients);
    bool sound = false;
    EXPECT_EQ(Clients(sound), (std::set<std::string>{"Adams", "Cole", "Ellis", "Frost"}));
    EXPECT_TRUE(sound);
    // The new chain hands out the deleted records, the front one first.
    OpenDocketFiles();
    EXPECT_EQ(UsedRecordCount(DocketFile), 4);
    EXPECT_EQ(Store(Entry("Gray", "910402")), 2);
    EXPECT_EQ(Store(Entry("Hale", "910402")), 4);
    EXPECT_EQ(Store(Entry("Ives", "910402")), 7);
    CloseDocketFiles();
    AsIfStopped();
    EXPECT_EQ(StartDesk('Y'), 0);
    EXPECT_FALSE(Shown("(Y/N)")) << AllScreens();
  }
}

// What is neither an entry nor a deleted record is set aside; an entry that no index
// names is kept and said; records after the last entry are cut off.
TEST_F(StartDamageTest, TheNewHeaderSetsGarbageAsideAndKeepsEntriesNoIndexNamed) {
  MakeSmallDocket();
  std::vector<uint8_t> garbage(kDocketEntrySize, 0x5A);
  Poke(3 * int64_t{kSize}, garbage);  // Cole: no entry any more
  OpenDocketFiles();
  // Frost's keys gone from every index, as by a run stopped half way through a change.
  DocketEntry frost;
  GetEntry(6, frost);
  for (const DocketKey& k : KeysOfEntry(frost)) {
    IndexKey key(k.key);
    int32_t ref = 6;
    DeleteKey(DocketIndexFile(k.index), ref, key);
  }
  CloseDocketFiles();
  fs::resize_file(kDocketDataName, 9 * kDocketEntrySize);  // two blank records at the end
  Poke(0, std::vector<uint8_t>(14, 0));
  const std::vector<char> damaged = FileBytes(kDocketDataName);
  AsIfStopped();
  EXPECT_EQ(StartDesk('Y'), 0);
  EXPECT_TRUE(Shown("The docket is repaired: 3 entries kept.")) << AllScreens();
  EXPECT_TRUE(Shown("1 entry no index named: kept.")) << AllScreens();
  EXPECT_TRUE(Shown("1 record held no entry: set aside.")) << AllScreens();
  EXPECT_TRUE(Shown("2 deleted records: free again.")) << AllScreens();
  EXPECT_TRUE(Shown("2 records after the last entry: cut off.")) << AllScreens();
  EXPECT_EQ(FileBytes(std::string(kSaved) + "/" + kDocketDataName), damaged);
  bool sound = false;
  EXPECT_EQ(Clients(sound), (std::set<std::string>{"Adams", "Ellis", "Frost"}));
  EXPECT_TRUE(sound);
  EXPECT_EQ(fs::file_size(kDocketDataName), 7 * kDocketEntrySize);
  OpenDocketFiles();
  EXPECT_EQ(DocketFile.FreeCount, 3);  // 2, the garbage's 3, and 4
  CloseDocketFiles();
}

// N leaves the files as they are and ends with the code of a docket that needs the check.
TEST_F(StartDamageTest, ARepairRefusedEndsTheDeskChangingNothing) {
  MakeSmallDocket();
  Poke(4, LE32(0x7FFFFFF0));
  const std::vector<char> damaged = FileBytes(kDocketDataName);
  AsIfStopped();
  EXPECT_EQ(StartDesk('N'), ExitCode::kNotClosed);
  EXPECT_TRUE(Shown("WXBFIL.DAT is damaged, so I stop here. I'll ask again next time."))
      << AllScreens();
  EXPECT_EQ(FileBytes(kDocketDataName), damaged);
  EXPECT_FALSE(fs::exists(kSaved));
  // Asked again at the next start.
  EXPECT_EQ(StartDesk('Y'), 0);
  EXPECT_TRUE(Shown("The docket is repaired: 4 entries kept.")) << AllScreens();
}

// A data file cut inside its header at an orderly start is made anew only when the user
// agrees, with what the indexes held copied aside first.
TEST_F(StartDamageTest, ADataFileCutInsideItsHeaderIsMadeAnewWhenAgreed) {
  for (char answer : {'N', 'Y'}) {
    SCOPED_TRACE(answer);
    Fresh();
    MakeSmallDocket();
    fs::resize_file(kDocketDataName, 10);
    const std::vector<char> clients = FileBytes(kClientIndexName);
    const int code = StartDesk(answer);
    EXPECT_TRUE(Shown("WXBFIL.DAT is cut inside its header. Repair now? (Y/N)")) << AllScreens();
    if (answer == 'N') {
      EXPECT_EQ(code, ExitCode::kNotClosed);
      EXPECT_EQ(fs::file_size(kDocketDataName), 10u);
      continue;
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Shown("WXBFIL.DAT was cut inside its header: made anew.")) << AllScreens();
    EXPECT_EQ(FileBytes(std::string(kSaved) + "/" + kClientIndexName), clients);
    bool sound = false;
    EXPECT_TRUE(Clients(sound).empty());
    EXPECT_TRUE(sound);
  }
}

// Index damage that opening the index or the first step into it would stop at, each kind
// built from the layout: offered for a rebuild from WXBFIL.DAT, a copy kept.
TEST_F(StartDamageTest, ADamagedIndexIsOfferedForARebuildAtAnOrderlyStart) {
  std::vector<damage::Kind> kinds;
  for (const damage::Kind& k : damage::AnyFileKinds()) {
    const std::string what = k.what;
    if (what == "header zeroed" || what == "cut inside its first bytes" || what == "emptied")
      kinds.push_back(k);
  }
  for (const damage::Kind& k : damage::RecordFileKinds()) kinds.push_back(k);
  for (const damage::Kind& k : damage::IndexPageKinds(DocketIndexKeyLength(DocketIndexId::DueDate)))
    kinds.push_back(k);
  for (const damage::Kind& kind : kinds) {
    for (char answer : {'Y', 'N'}) {
      SCOPED_TRACE(std::string(kind.what) + ", " + answer);
      Fresh();
      MakeLargeDocket();
      ASSERT_TRUE(kind.apply(kDueDateIndexName));
      const std::vector<char> damaged = FileBytes(kDueDateIndexName);
      AsIfStopped();
      const int code = StartDesk(answer);
      EXPECT_TRUE(Shown("WXBFIL.IXD is damaged. Rebuild it from WXBFIL.DAT now? (Y/N)"))
          << AllScreens();
      if (answer == 'N') {
        EXPECT_EQ(code, ExitCode::kNotClosed);
        EXPECT_TRUE(Shown("WXBFIL.IXD is damaged, so I stop here. Start me again to rebuild."))
            << AllScreens();
        EXPECT_EQ(FileBytes(kDueDateIndexName), damaged);
        continue;
      }
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(Shown("WXBFIL.IXD was damaged. I rebuilt it from WXBFIL.DAT.")) << AllScreens();
      EXPECT_TRUE(Shown(std::string("A copy of the damaged index is in ") + kSaved + "."));
      EXPECT_EQ(FileBytes(std::string(kSaved) + "/" + kDueDateIndexName), damaged);
      EXPECT_FALSE(fs::exists(std::string(kSaved) + "/" + kDocketDataName));
      bool sound = false;
      EXPECT_EQ(Clients(sound).size(), 120u);
      EXPECT_TRUE(sound);
    }
  }
}

TEST_F(StartDamageTest, TwoDamagedIndexesAreRebuiltTogether) {
  MakeLargeDocket();
  for (const damage::Kind& kind : damage::AnyFileKinds()) {
    if (std::string(kind.what) != "header zeroed") continue;
    for (const char* name : {kClientIndexName, kRefNoIndexName}) ASSERT_TRUE(kind.apply(name));
  }
  EXPECT_EQ(StartDesk('Y'), 0);
  EXPECT_TRUE(Shown("2 indexes are damaged. Rebuild them from WXBFIL.DAT now? (Y/N)"))
      << AllScreens();
  EXPECT_TRUE(Shown("2 docket indexes were damaged. I rebuilt them from WXBFIL.DAT."));
  EXPECT_TRUE(Shown(std::string("Copies of the damaged indexes are in ") + kSaved + "."));
  bool sound = false;
  EXPECT_EQ(Clients(sound).size(), 120u);
  EXPECT_TRUE(sound);
}

// Sound dockets are not questioned: an empty index is damage only beside an entry.
TEST_F(StartDamageTest, ASoundDocketIsNotQuestioned) {
  MakeSmallDocket();
  EXPECT_EQ(StartDesk('N'), 0);
  EXPECT_FALSE(Shown("(Y/N)")) << AllScreens();
  Fresh();
  CreateDocketFiles('B');
  const int32_t r = Store(Entry("Adams", "910315"));
  DocketEntry e;
  GetEntry(r, e);
  for (const DocketKey& k : KeysOfEntry(e)) {
    IndexKey key(k.key);
    int32_t ref = r;
    DeleteKey(DocketIndexFile(k.index), ref, key);
  }
  DeleteRec(DocketFile, r);
  CloseDocketFiles();
  EXPECT_EQ(StartDesk('N'), 0);
  EXPECT_FALSE(Shown("(Y/N)")) << AllScreens();
}
}  // namespace
