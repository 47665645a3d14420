#include <string>
#include <vector>

#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/records/access.h"

namespace {
using V = std::vector<std::string>;

class EditSingleTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    DocketEntry acme = Entry("Acme", "910315", "A 9:00", "JB", "R-1");
    acme.Action[0] = "File brief";
    Store(acme);
    Store(Entry("Baker", "910320", "", "KL"));
    Store(Entry("Carter", "910325", "", "JB"));
  }
};

TEST_F(EditSingleTest, EachOrderFindsTheFirstEntryAtOrAboveTheStartTyped) {
  const struct {
    char order;
    const char* typed;
    const char* found;
  } cases[] = {
      {'C', "ba", "Baker"}, {'C', "", "Acme"},    {'D', "3/21/91", "Carter"},
      {'D', "", "Acme"},    {'A', "kl", "Baker"}, {'A', "JB", "Acme"},
      {'R', "r", "Acme"},   {'R', "", "Baker"},  // an empty reference is keyed as blanks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.order) + " " + c.typed);
    Char(static_cast<uint8_t>(c.order)).Type(c.typed).Enter();
    Showing(c.found).Esc().Esc();
    Run(EditSingleEntryModule);
  }
}

TEST_F(EditSingleTest, StepsThroughTheOrderBothWaysAndRoundTheEnds) {
  Type("C").Type("baker").Enter().Showing("Baker").Expect("In Client order");
  Ext(Scan::PgDn).Showing("Carter").Ext(Scan::Down).Showing("Acme");
  Ext(Scan::PgUp).Showing("Carter").Ext(Scan::Up).Showing("Baker");
  Esc().Esc();
  Run(EditSingleEntryModule);
}

TEST_F(EditSingleTest, ChangingTheTimeStoresTheEntryAndItsNewKeys) {
  Type("C").Type("baker").Enter().Showing("Baker");
  // Client to the date (whose options window passes Tab on), then the time.
  Type("E").Tab(7).Type("2").Tab().Type("30").F10();
  Expect("Changes stored.").Ext(Scan::PgUp).Showing("Acme");
  Esc().Esc();
  Run(EditSingleEntryModule);
  auto stored = ByDueDate();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1].entry.Client.view(), "Baker");
  EXPECT_EQ(stored[1].entry.DueTime.view(), "P 2:30");
  ExpectKeysMatchEntries();
}

TEST_F(EditSingleTest, DeletingAsksFirstThenShowsTheNextEntry) {
  Type("D").Enter().Showing("Acme");
  Type("D").Expect("Delete this entry? (Y/N)").Type("N").Showing("Acme");
  Type("D").Type("Y").Expect("Entry deleted.").Showing("Baker");
  Esc().Esc();
  Run(EditSingleEntryModule);
  EXPECT_EQ(Clients(), (V{"Baker", "Carter"}));
  EXPECT_EQ(UsedRecordCount(DocketFile), 2);
  ExpectKeysMatchEntries();
}

TEST_F(EditSingleTest, DeletingTheLastEntryOfTheDocketSaysSoAndAsksForAnOrderAgain) {
  for (const char* client : {"Acme", "Baker"}) {
    Type("C").Type(client).Enter().Type("D").Type("Y").Esc();
  }
  Type("C").Type("carter").Enter().Type("D").Type("Y");
  Expect("That was the last entry on the docket.").Type(" ");
  Expect("In what order should I search?").Esc();
  Run(EditSingleEntryModule);
  EXPECT_TRUE(ByDueDate().empty());
  ExpectKeysMatchEntries();
}

TEST_F(EditSingleTest, RefusalsLeaveTheDocketAsItWas) {
  // Nothing at or above the start.
  Type("C").Type("zz").Enter().Expect("Record not found.").Type(" ");
  // An edit that fails the check goes back to the form; Esc then asks before dropping it.
  Type("C").Type("acme").Enter().Type("E").Ext(Scan::F2).F10();
  Expect("I need a Client and Date.").Type(" ");
  Esc().Expect("Leave without storing the changes? (Y/N)").Type("Y").Showing("Acme");
  // An edit that changes nothing stores nothing.
  Type("E").F10().Expect("Nothing changed.");
  Esc().Esc();
  FlushDocketFiles();
  const auto before = FileBytes("WXBFIL.DAT");
  Run(EditSingleEntryModule);
  FlushDocketFiles();
  EXPECT_EQ(FileBytes("WXBFIL.DAT"), before);
  EXPECT_EQ(Clients(), (V{"Acme", "Baker", "Carter"}));
}

// A past due date moved on the options window or typed anew: one F10 ends the form and
// stores it, the past-date question asked only for the typed date.
TEST_F(EditSingleTest, OneF10StoresAPastDateMovedOrTyped) {
  Store(Entry("Dunn", "910215", "", "JB"));
  Type("C").Type("dunn").Enter().Showing("Dunn");
  // W: Friday 15 February to Friday 22 February, and on into the time field.
  Type("E").Tab(6).Type("W").F10().Expect("Changes stored.").Expect("2/22/91");
  Type("E").Tab(6).Type("E").Type("2/20/91").F10();
  Expect("That date is before today's date.  Is that OK? (Y/N)").Type("Y");
  Expect("Changes stored.").Esc().Esc();
  Run(EditSingleEntryModule);
  const auto stored = ByDueDate();
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0].entry.Client.view(), "Dunn");
  EXPECT_EQ(stored[0].entry.DueDate.view(), "910220");
  ExpectKeysMatchEntries();
}

// The word about the last change goes when the form is opened again: until the next F10,
// nothing of what is typed there is stored.
TEST_F(EditSingleTest, TheLastChangeIsNotReportedWhileTheFormIsOpenAgain) {
  Type("C").Type("baker").Enter().Showing("Baker");
  Type("E").Tab(2).Type("MN").F10().Expect("Changes stored.");
  Type("E");
  feed.Look([this] {
    EXPECT_FALSE(con.Find("Changes stored.")) << "the form is open:\n" << con.Dump();
  });
  Esc().Expect("In Client order").Esc().Esc();
  Run(EditSingleEntryModule);
  EXPECT_EQ(ByDueDate()[1].entry.Attorneys[0].view(), "MN");
}
}  // namespace
