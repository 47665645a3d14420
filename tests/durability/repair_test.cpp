// The repair at the start after an unfinished run, on damaged files built from the
// layouts: the free chain says what is free, every sound entry is kept, garbage and blank
// slots are told apart, and nothing is removed before the damaged files are copied aside.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "durability/durability_fixture.h"
#include "shared/platform/keys.h"
#include "shared/records/access.h"

namespace {
namespace fs = std::filesystem;

constexpr char kSaved[] = "WXBSAVED-19910301-093000";
const char* const kClients[] = {"Adams", "Brook", "Cole", "Dunn", "Ellis"};

class RepairTest : public DurabilityTest {
 protected:
  // A closed docket of five entries in records 1..5, the marker of an unfinished run.
  void MakeDocket() {
    CreateDocketFiles('B');
    for (int i = 0; i < 5; ++i)
      Store(Entry(kClients[i], i < 3 ? "910315" : "910402", i % 2 ? "P 2:30" : "",
                  i % 2 ? "KLM" : "JB", kClients[i]));
    CloseDocketFiles();
    ASSERT_EQ(MarkDocketOpen(), 0);
  }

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
  // What DeleteRec leaves in a record: the chain link, then the header it wrote last.
  static std::vector<uint8_t> FreedImage() {
    std::vector<uint8_t> b(kDocketEntrySize, 0);
    std::memcpy(b.data(), LE32(-1).data(), 4);
    b[12] = kDocketEntrySize & 0xFF;
    b[13] = kDocketEntrySize >> 8;
    return b;
  }

  // Starts the desk, answers Y to the repair question and a key to every message, and
  // leaves at the menu; every screen it waited on is kept.
  void StartDesk() {
    screens.clear();
    con.onWait = [&] {
      if (con.PendingKeys()) return;
      screens.push_back(con.Dump());
      if (con.Find("Repair now? (Y/N)"))
        con.Char('Y');
      else if (con.Find("Select a letter"))
        con.Char('Q');
      else
        con.Char(13);
    };
    ASSERT_TRUE(ClaimDocket());
    EXPECT_THROW(RunDesk(), ProgramEnded);
    con.onWait = nullptr;
    AsIfStopped();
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

  std::vector<std::string> screens;
};

TEST_F(RepairTest, AnEntryWithALinkInItsFirstBytesIsKeptAndMended) {
  for (int32_t link : {7, -1, 0x41424344}) {
    SCOPED_TRACE(link);
    AsIfStopped();
    ResetDocketRun();
    for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
    MakeDocket();
    Poke(kDocketDataName, 3 * 312, LE32(link));  // Cole, referred to by all four indexes
    AsIfStopped();
    StartDesk();
    bool sound = false;
    const auto live = LiveEntries(sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(live.size(), 5u);
    ASSERT_EQ(live.count("Cole"), 1u);
    EXPECT_EQ(live.at("Cole").RecordLink, 0);
    EXPECT_TRUE(Shown("The docket is repaired: 5 entries.")) << AllScreens();
    EXPECT_FALSE(fs::exists(kSaved));  // nothing was removed, so nothing was copied
  }
}

TEST_F(RepairTest, GarbageIsSetAsideWithTheDamagedFilesCopied) {
  MakeDocket();
  Poke(kDocketDataName, 2 * 312, FreedImage());  // Brook freed, the header not yet written
  const std::vector<char> damaged = FileBytes(kDocketDataName);
  const std::vector<char> dueDates = FileBytes(kDueDateIndexName);
  AsIfStopped();
  StartDesk();
  bool sound = false;
  const auto live = LiveEntries(sound);
  EXPECT_TRUE(sound);
  EXPECT_EQ(live.size(), 4u);
  EXPECT_TRUE(Shown("The docket is repaired: 4 entries kept.")) << AllScreens();
  EXPECT_TRUE(Shown("1 record held no entry: set aside.")) << AllScreens();
  EXPECT_TRUE(Shown(std::string("Copies of the damaged files are in ") + kSaved + "."))
      << AllScreens();
  EXPECT_EQ(FileBytes(std::string(kSaved) + "/" + kDocketDataName), damaged);
  EXPECT_EQ(FileBytes(std::string(kSaved) + "/" + kDueDateIndexName), dueDates);
}

// A data file emptied or cut short beside full indexes: what the indexes held is copied
// aside before anything is made anew, and the message says what was lost.
TEST_F(RepairTest, ACutDataFileIsCopiedAsideAndTheLossSaid) {
  const struct {
    const char* what;
    int64_t size;
    size_t kept;
    const char* lines[2];
  } cases[] = {
      {"empty",
       0,
       0,
       {"WXBFIL.DAT was cut inside its header: made anew.",
        "20 index entries named no entry: dropped."}},
      {"inside the header", 100, 0, {"WXBFIL.DAT was cut inside its header: made anew.", ""}},
      {"after two entries", 3 * 312 + 40, 2, {"12 index entries named no entry: dropped.", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AsIfStopped();
    ResetDocketRun();
    for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
    MakeDocket();
    const std::vector<char> clients = FileBytes(kClientIndexName);
    fs::resize_file(kDocketDataName, static_cast<uintmax_t>(c.size));
    AsIfStopped();
    StartDesk();
    bool sound = false;
    const auto live = LiveEntries(sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(live.size(), c.kept);
    EXPECT_TRUE(Shown("The docket is repaired: " + std::to_string(c.kept) + " entries kept."))
        << AllScreens();
    for (const char* line : c.lines) {
      if (!*line) continue;
      EXPECT_TRUE(Shown(line)) << line << "\n" << AllScreens();
    }
    EXPECT_TRUE(Shown(std::string("Copies of the damaged files are in ") + kSaved + "."));
    EXPECT_EQ(FileBytes(std::string(kSaved) + "/" + kClientIndexName), clients);
  }
}

// A console that types Esc once the check shows its progress.
class EscOnProgress : public ScriptedConsole {
 public:
  bool armed = false;
  void Present() override {
    ScriptedConsole::Present();
    if (armed && Find("Checking the docket")) {
      armed = false;
      Char(KeyCode::Esc);
    }
  }
};

// A data file extended with zeros: blank slots are no entries. The check of a large file
// shows its progress and stops on Esc, leaving everything as it was.
TEST_F(RepairTest, BlankRecordsAreNoEntriesAndALongCheckAnswersEsc) {
  constexpr int kBlanks = 20000;
  for (bool esc : {false, true}) {
    SCOPED_TRACE(esc ? "Esc" : "to the end");
    AsIfStopped();
    ResetDocketRun();
    for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
    MakeDocket();
    Poke(kDocketDataName, 3 * 312, std::vector<uint8_t>(312, 0));  // Cole blanked out
    fs::resize_file(kDocketDataName, (6 + kBlanks) * 312);
    AsIfStopped();
    EscOnProgress escCon;
    escCon.armed = esc;
    SetConsole(&escCon);
    screens.clear();
    escCon.onWait = [&] {
      if (escCon.PendingKeys()) return;
      screens.push_back(escCon.Dump());
      if (escCon.Find("Repair now? (Y/N)"))
        escCon.Char('Y');
      else if (escCon.Find("Select a letter"))
        escCon.Char('Q');
      else
        escCon.Char(13);
    };
    ASSERT_TRUE(ClaimDocket());
    EXPECT_THROW(RunDesk(), ProgramEnded);
    escCon.onWait = nullptr;
    SetConsole(&con);
    AsIfStopped();
    if (esc) {
      EXPECT_TRUE(Shown("The check was stopped")) << AllScreens();
      EXPECT_TRUE(fs::exists(kDocketMarkerName));
      EXPECT_EQ(fs::file_size(kDocketDataName), (6u + kBlanks) * 312);
      continue;
    }
    bool sound = false;
    const auto live = LiveEntries(sound);
    EXPECT_TRUE(sound);
    EXPECT_EQ(live.size(), 4u);
    EXPECT_EQ(live.count("Cole"), 0u);
    EXPECT_TRUE(Shown("The docket is repaired: 4 entries kept.")) << AllScreens();
    EXPECT_TRUE(Shown(std::to_string(kBlanks + 1) + " blank records freed.")) << AllScreens();
    // The blank end is cut off; the blank slot inside is free for the next entry.
    EXPECT_EQ(fs::file_size(kDocketDataName), 6u * 312);
    ASSERT_TRUE(OpenDocketFiles());
    int32_t r = 0;
    AddRec(DocketFile, r, EncodeDocketEntry(Entry("Fox", "910501")).data());
    EXPECT_EQ(r, 3);
    CloseDocketFiles();
  }
}
}  // namespace
