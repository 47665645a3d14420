// The lister on damaged files: each kind of damage to each docket file and to the
// configuration, one by one. Whatever the damage, the lister never hangs or crashes; it
// ends with a message naming the file (or saying the docket files are missing), or it
// lists every entry of the range.
#include <set>

#include "lister_fixture.h"
#include "shared/platform/docket_lock.h"
#include "support/damage.h"
#include "support/no_hang.h"

namespace {

constexpr int kEntries = 120;  // two levels in the due-date index
constexpr int kInRange = 34;   // 1 June to 4 July 1990: the list's range on 20 June

struct Target {
  std::string name;
  std::vector<damage::Kind> kinds;
};

std::vector<Target> Targets() {
  auto with = [](std::vector<damage::Kind> a, const std::vector<damage::Kind>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const auto any = damage::AnyFileKinds();
  const auto records = with(any, damage::RecordFileKinds());
  return {
      {kDocketDataName, records},
      {kDueDateIndexName, with(records, damage::IndexPageKinds(kDueDateKeyLength))},
      {kClientIndexName, records},  // not read by the lister: the list is as before
      {kConfigFileName, any},
      {kDocketLockName, any},
  };
}

TEST_F(ListerTest, EachDamagedFileEndsTheListerNamingItOrTheWholeRangeIsListed) {
  std::set<std::string> wanted;
  for (const DocketEntry& e : DailyEntries(kInRange)) wanted.insert(e.Client.str());
  for (const Target& t : Targets()) {
    for (const damage::Kind& kind : t.kinds) {
      SCOPED_TRACE(t.name + ": " + kind.what);
      ResetAll();
      for (auto& f : fs::directory_iterator(".")) fs::remove_all(f.path());
      MakeDocket(DailyEntries(kEntries));
      MakeConfig();
      ASSERT_TRUE(
          LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));  // its lock file
      UnlockDocket();
      ResetAll();
      if (!kind.apply(t.name)) continue;
      std::set<std::string> listed;
      std::vector<std::string> seen;
      bool ended = false;
      int waits = 0;
      con.onWait = [&] {
        if (con.PendingKeys()) return;
        seen.push_back(con.Dump());
        if (++waits > 100) {
          con.Char(Ascii::Esc);
          return;
        }
        if (con.Find("Make a new one? (Y/N)")) {
          con.Char('Y');
        } else if (con.Find("Shall I print this List?")) {
          con.Char('N');
        } else if (con.Find(" PgDn ")) {
          for (const std::string& c : ClientsShown(seen.back())) listed.insert(c);
          if (con.Find(" End of List ")) {
            ended = true;
            con.Char(Ascii::Esc);
          } else {
            con.Ext(Scan::PgDn);
          }
        } else {
          con.Char(' ');
        }
      };
      int code = 0;
      ASSERT_TRUE(FinishesWithoutWaiting({t.name}, [&] { code = Run(); })) << "hung";
      con.onWait = nullptr;
      EXPECT_LE(waits, 100) << "the lister kept asking";
      if (!ended) {
        // No list: a message that names the file, or says the docket is not there; damage
        // to the data file may show as an index that does not match it.
        bool told = false;
        for (const std::string& s : seen)
          told = told || Shows(s, t.name) || Shows(s, "Data files missing. Punting now.") ||
                 (t.name == kDocketDataName &&
                  Shows(s, "WXBFIL.IXD is damaged. Start wxbdesk to repair it."));
        EXPECT_TRUE(told) << (seen.empty() ? std::string() : seen.back());
        EXPECT_TRUE(listed.empty()) << "a partial list was shown";
        continue;
      }
      EXPECT_EQ(code, 0);
      EXPECT_EQ(listed, wanted) << "the list is not the whole range";
    }
  }
}
}  // namespace
