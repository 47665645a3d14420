// Edit S on an entry that someone else changes or deletes while its form is open: the
// box when storing, and what each answer leaves on the docket.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desk/entry/entry_conflict.h"
#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/docket/docket_archive.h"
#include "shared/records/access.h"

namespace {
class ConflictTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Store(Entry("Acme", "910315", "A 9:00", "JB", "R-1"));
    baker_ = Store(Entry("Baker", "910320", "", "KL"));
    Store(Entry("Carter", "910325", "", "JB"));
    FlushDocketFiles();
  }

  // Finds Baker and changes its time to P h:30 on the form; `meanwhile` runs while the
  // form is open, just before F10.
  void EditBakersTime(std::function<void()> meanwhile, const char* hour = "2") {
    Type("C").Type("baker").Enter().Showing("Baker");
    Type("E").Tab(7).Type(hour).Tab().Type("30");
    feed.Look(std::move(meanwhile));
    F10();
  }
  // Someone else's change of Baker's first action line.
  void TheyChangeTheAction() {
    DocketEntry old;
    GetEntry(baker_, old);
    DocketEntry theirs = old;
    theirs.Action[0] = "Call court";
    UpdateEntry(baker_, theirs, old);
  }
  void TheyDeleteIt() {
    DocketEntry e;
    GetEntry(baker_, e);
    DeleteEntry(e, baker_);
  }
  // Baker as first stored, for the next case.
  void PutBakerBack() {
    DocketEntry now;
    GetEntry(baker_, now);
    UpdateEntry(baker_, Entry("Baker", "910320", "", "KL"), now);
  }
  std::vector<DocketEntry> Bakers() {
    std::vector<DocketEntry> out;
    for (const Stored& s : ByDueDate())
      if (s.entry.Client.view() == "Baker") out.push_back(s.entry);
    return out;
  }

  int32_t baker_ = 0;
};

TEST_F(ConflictTest, ATheirChangeIsShownAndEachAnswerKeepsOrStoresAsChosen) {
  const struct {
    const char* what;
    std::string keys;  // answers in the box (the last one ends it)
    const char* status;
    const char* time;    // Baker's stored time afterwards
    const char* action;  // Baker's stored first action afterwards
  } cases[] = {
      {"keep theirs", "K", "Their version kept.", "", "Call court"},
      {"store yours", "S", "Changes stored.", "P 2:30", ""},
      {"go back to the form, store again, then yours", "G", "Changes stored.", "P 2:30", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutBakerBack();
    EditBakersTime([this] { TheyChangeTheAction(); });
    Expect(kEntryChangedText).Expect("Their version:").Expect("Call court");
    Type(c.keys);
    if (c.keys == "G") {
      // Back on the form with the typed time; storing again asks again.
      Expect("2:30 PM").F10().Expect(kEntryChangedText).Type("S");
    }
    Expect(c.status).Showing("Baker").Esc().Esc();
    Run(EditSingleEntryModule);
    const std::vector<DocketEntry> bakers = Bakers();
    ASSERT_EQ(bakers.size(), 1u);
    EXPECT_EQ(bakers[0].DueTime.view(), c.time);
    EXPECT_EQ(bakers[0].Action[0].view(), c.action);
    ExpectKeysMatchEntries();
  }
}

TEST_F(ConflictTest, AnEntryDeletedMeanwhileIsNeverStoredInItsPlace) {
  // Added anew on request: Baker is there once, with the time typed; the old one is in the
  // archive.
  EditBakersTime([this] { TheyDeleteIt(); });
  Expect(kEntryChangedText).Expect("It was deleted.").Type("A");
  Expect("Yours was added as a new entry.").Showing("Baker").Esc().Esc();
  Run(EditSingleEntryModule);
  std::vector<DocketEntry> bakers = Bakers();
  ASSERT_EQ(bakers.size(), 1u);
  EXPECT_EQ(bakers[0].DueTime.view(), "P 2:30");
  EXPECT_TRUE(ArchiveHoldsEntry(Entry("Baker", "910320", "", "KL")));
  ExpectKeysMatchEntries();

  // Left deleted: the screen goes on to the entry that follows in the order.
  const int32_t again = ByDueDate()[1].record;
  ASSERT_EQ(ByDueDate()[1].entry.Client.view(), "Baker");
  baker_ = again;
  EditBakersTime([this] { TheyDeleteIt(); }, "3");
  Expect("It was deleted.").Ext(Scan::F1).Type("K");
  Expect("That entry was deleted.  This is the next one.").Showing("Carter").Esc().Esc();
  Run(EditSingleEntryModule);
  EXPECT_TRUE(Bakers().empty());
  EXPECT_EQ(HelpPages(), std::vector<int>{69});
  ExpectKeysMatchEntries();
}

TEST_F(ConflictTest, DeletingAnEntrySomeoneChangedAsksFirst) {
  Type("C").Type("baker").Enter().Showing("Baker");
  feed.Look([this] { TheyChangeTheAction(); });
  Type("D").Type("Y").Expect(kEntryChangedText).Expect("Delete theirs all the same");
  Type("K").Expect("Their version kept.").Expect("Call court");
  Type("D").Type("Y").Expect("Entry deleted.").Showing("Carter").Esc().Esc();
  Run(EditSingleEntryModule);
  EXPECT_TRUE(Bakers().empty());
  ExpectKeysMatchEntries();
}
}  // namespace
