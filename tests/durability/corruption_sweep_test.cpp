// The desk program on damaged files: each kind of damage to each file it reads, one by
// one. Whatever the damage, the program never hangs or crashes; it ends with a message
// that names the file, or it repairs, keeping every entry whose record is intact and
// keeping copies of the damaged files when it removes anything.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "desk/forms/docket_open.h"
#include "desk/shell/steps.h"
#include "durability/durability_fixture.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/autochain.h"
#include "shared/screen/help.h"
#include "support/damage.h"
#include "support/no_hang.h"

namespace {
namespace fs = std::filesystem;

constexpr int kEntries = 120;  // two levels in every index, roots of several items

class CorruptionSweepTest : public DurabilityTest {
 protected:
  // A closed docket of kEntries entries, a configuration, help files and chain forms.
  void MakeDocket() {
    CreateDocketFiles('B');
    const char* attorneys[] = {"JB", "KLM", "AB"};
    for (int i = 0; i < kEntries; ++i) {
      char client[16], date[8], ref[8];
      std::snprintf(client, sizeof client, "Client %02d", i);
      std::snprintf(date, sizeof date, "91%02d%02d", 3 + i / 28, 1 + i % 28);
      std::snprintf(ref, sizeof ref, "R%03d", i);
      Store(Entry(client, date, i % 2 ? "P 2:30" : "", attorneys[i % 3], ref));
    }
    CloseDocketFiles();
    ASSERT_EQ(WriteConfigFile(DefaultConfig()), 0);
  }

  // The entries whose whole record is as it was, by client.
  static std::set<std::string> IntactEntries(const damage::FileBytes& before) {
    std::set<std::string> intact;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(kDocketDataName, ec))) return intact;
    const damage::FileBytes now = damage::Read(kDocketDataName);
    for (size_t at = kDocketEntrySize; at + kDocketEntrySize <= before.size();
         at += kDocketEntrySize) {
      if (at + kDocketEntrySize > now.size() ||
          !std::equal(before.begin() + static_cast<long>(at),
                      before.begin() + static_cast<long>(at + kDocketEntrySize),
                      now.begin() + static_cast<long>(at)))
        continue;
      DocketEntry e;
      if (DecodeDocketEntry(before.data() + at, e)) intact.insert(e.Client.str());
    }
    return intact;
  }

  // Starts the desk and answers every question as a user would who wants the docket back:
  // Y to a repair or a new configuration, N to any other question, a key to every message,
  // Q at the menu. Every screen it waited on is kept.
  bool RunDeskThrough(const std::string& file) {
    screens.clear();
    int waits = 0;
    con.onWait = [&] {
      if (con.PendingKeys()) return;
      screens.push_back(con.Dump());
      if (++waits > 200) {
        RequestStop();  // going round in circles: the test fails below
        con.Char(27);
        return;
      }
      if (con.Find("Repair now? (Y/N)") || con.Find("Make a new one? (Y/N)") ||
          con.Find("from WXBFIL.DAT now? (Y/N)"))
        con.Char('Y');
      else if (con.Find("(Y/N)"))
        con.Char('N');
      else if (con.Find("Select a letter"))
        con.Char('Q');
      else
        con.Char(13);
    };
    const bool finished = FinishesWithoutWaiting({file}, [&] {
      try {
        if (ClaimDocket()) RunDesk();
      } catch (const ProgramEnded&) {
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << con.Dump();
      }
    });
    con.onWait = nullptr;
    EXPECT_LE(waits, 200) << "the desk kept asking";
    return finished;
  }
  // The live entries on disk; a docket the record manager cannot read has none (its fatal
  // report is answered and the end it asks for caught).
  std::map<std::string, DocketEntry> ReadableEntries(bool& sound, bool* readable = nullptr) {
    std::map<std::string, DocketEntry> live;
    sound = false;
    if (readable) *readable = true;
    con.onWait = [&] { con.Char(13); };
    try {
      live = LiveEntries(sound);
    } catch (const ProgramEnded&) {
      live.clear();
      sound = false;
      if (readable) *readable = false;
    }
    con.onWait = nullptr;
    AsIfStopped();
    return live;
  }
  bool Shown(std::string_view text) const {
    for (const std::string& s : screens)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
  std::string LastScreen() const { return screens.empty() ? std::string() : screens.back(); }

  std::vector<std::string> screens;
};

struct Target {
  std::string name;
  std::vector<damage::Kind> kinds;
};

std::vector<Target> DocketTargets() {
  std::vector<Target> targets;
  auto with = [](std::vector<damage::Kind> a, const std::vector<damage::Kind>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const auto common = with(damage::AnyFileKinds(), damage::RecordFileKinds());
  targets.push_back({kDocketDataName, common});
  for (DocketIndexId id : kDocketIndexes)
    targets.push_back(
        {DocketIndexName(id), with(common, damage::IndexPageKinds(DocketIndexKeyLength(id)))});
  return targets;
}

// Each docket file, each kind of damage, with the marker a stopped program (or a lister
// that found damage) leaves, and without it: every damage to a plain file that the start
// looks at is repaired keeping every intact entry.
TEST_F(CorruptionSweepTest, TheDeskOnEachDamagedDocketFileRepairsKeepingEveryIntactEntry) {
  for (const Target& t : DocketTargets()) {
    for (const damage::Kind& kind : t.kinds) {
      for (bool marker : {true, false}) {
        SCOPED_TRACE(t.name + ": " + kind.what + (marker ? ", marker left" : ""));
        AsIfStopped();
        ResetDocketRun();
        ResetDeskShell();
        ResetStopRequest();
        for (const auto& f : fs::directory_iterator(".")) fs::remove_all(f);
        MakeDocket();
        const damage::FileBytes before = damage::Read(kDocketDataName);
        if (!kind.apply(t.name)) continue;
        if (marker) {
          ASSERT_EQ(MarkDocketOpen(), 0);
        }
        const std::set<std::string> intact = IntactEntries(before);
        AsIfStopped();
        ASSERT_TRUE(RunDeskThrough(t.name)) << "hung on " << t.name;
        AsIfStopped();
        const bool named = Shown(t.name);
        const bool repaired = Shown("The docket is repaired") ||
                              Shown("I rebuilt it from WXBFIL.DAT") ||
                              Shown("I rebuilt them from WXBFIL.DAT");
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(t.name, ec))) {
          // Nothing is made over a name that is no plain file.
          EXPECT_TRUE(named) << LastScreen();
          EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(t.name, ec)));
          continue;
        }
        // At a start after an orderly end only the data file's header and chain and the
        // indexes' tops are looked at: a data file cut between two records is not seen.
        const bool seenAtAnOrderlyStart =
            !(t.name == kDocketDataName && std::string(kind.what) == "cut to half");
        if (!marker && !seenAtAnOrderlyStart) {
          // Whatever the desk did, it removed no intact entry.
          bool sound = false;
          const auto live = ReadableEntries(sound);
          for (const std::string& c : intact) EXPECT_EQ(live.count(c), 1u) << c << " lost";
          continue;
        }
        // Every other damage to a plain file is repaired, nothing sound lost.
        EXPECT_TRUE(repaired) << LastScreen();
        bool sound = false;
        const auto live = ReadableEntries(sound);
        EXPECT_TRUE(sound) << "the docket is not sound after the repair";
        for (const std::string& c : intact) EXPECT_EQ(live.count(c), 1u) << c << " lost";
        bool copies = false;
        for (const auto& f : fs::directory_iterator("."))
          copies = copies || f.path().filename().string().rfind("WXBSAVED-", 0) == 0;
        if (live.size() < static_cast<size_t>(kEntries)) {
          EXPECT_TRUE(copies) << "entries removed with no copies kept";
        }
      }
    }
  }
}
}  // namespace
