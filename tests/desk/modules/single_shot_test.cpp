/*
 * Plays typed sessions against the single-shot entry form and checks what ends up in the docket.
 * Keys and the screen texts to wait for are queued first; nothing happens until Run starts
 * SingleShotEntryModule, which then works through the queue in order. Afterwards the stored
 * entries are read back by due date. A script therefore has to hold the keys that take the module
 * to its end.
 */
#include <functional>
#include <string>
#include <vector>

#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"

namespace {
using SingleShotTest = ModuleTest;
using V = std::vector<std::string>;

TEST_F(SingleShotTest, StoresEntriesOneAfterAnotherWithTheWeekendMoveAccepted) {
  // A Saturday due date is moved back to the Friday; the second entry is typed after "Y".
  Type("Acme Tools");
  // Tabs count fields from the client: the matter is 1 on, the first attorney 2, the due date 6.
  // From the first attorney the date is therefore Tab(4).
  Tab().Type("Patent appeal");
  Tab().Type("jb");
  Tab(4).Type("3/16/91");
  Tab().Expect("Due Date moved to").Type("Y");  // any key but N accepts
  Tab().Type("File brief");
  F10().Expect("Entry stored.  Add another one? (Y/N)").Type("Y");
  Type("Baker");
  Tab(2).Type("KL");
  Tab(4).Type("4/2/91");
  F10().Type("N");
  Run(SingleShotEntryModule);

  auto stored = ByDueDate();
  ASSERT_EQ(stored.size(), 2u);
  const DocketEntry& acme = stored[0].entry;
  EXPECT_EQ(acme.Client.view(), "Acme Tools");
  EXPECT_EQ(acme.Matter.view(), "Patent appeal");
  // Typed as jb: the code is stored in capitals.
  EXPECT_EQ(acme.Attorneys[0].view(), "JB");
  // Dates are stored as YYMMDD, so 3/16/91 moved back one day is 910315.
  EXPECT_EQ(acme.DueDate.view(), "910315");
  EXPECT_EQ(acme.Action[0].view(), "File brief");
  EXPECT_EQ(stored[1].entry.Client.view(), "Baker");
  EXPECT_EQ(stored[1].entry.DueDate.view(), "910402");
  ExpectKeysMatchEntries();
  // Stored means on disk: the files were closed and opened again after each entry.
  CloseDocketFiles();
  ASSERT_TRUE(OpenDocketFiles());
  EXPECT_EQ(Clients(), (V{"Acme Tools", "Baker"}));
}

TEST_F(SingleShotTest, AnEntryThatFailsTheCheckGoesBackToTheFormAsTyped) {
  struct Case {
    const char* what;
    std::function<void()> firstTry;  // ends with F10 on an entry the check refuses
    const char* message;
    std::function<void()> fix;  // from the client field, then F10
  } cases[] = {
      {"no date",
       [this] {
         Type("Baker");
         Tab(2).Type("KL");
         F10();
       },
       "I need a Client and Date.", [this] { Tab(6).Type("4/2/91"); }},
      {"no attorney",
       [this] {
         Type("Baker");
         Tab(6).Type("4/2/91");
         F10();
       },
       "I need at least one Attorney.", [this] { Tab(2).Type("KL"); }},
      {"the same attorney twice",
       [this] {
         Type("Baker");
         Tab(2).Type("KL");
         Tab().Type("kl");
         Tab(3).Type("4/2/91");
         F10();
       },
       "Let's have different Attorneys, please.", [this] { Tab(3).Ext(Scan::F2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New files for each case, or the count of 1 below would fail from the second case on.
    CreateDocketFiles('B');
    c.firstTry();
    // Filled during Run, when the script reaches Snap, so it can be read only after Run.
    std::string form;
    Expect(c.message).Type(" ");
    Snap(form);
    c.fix();
    F10().Type("N");
    Run(SingleShotEntryModule);
    EXPECT_NE(form.find("Baker"), std::string::npos) << form;  // kept through the message
    auto stored = ByDueDate();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].entry.Client.view(), "Baker");
    EXPECT_EQ(stored[0].entry.Attorneys[0].view(), "KL");
    // In the last case F2, three fields on from the client, emptied the repeated kl; the other
    // cases type one attorney.
    EXPECT_EQ(stored[0].entry.Attorneys[1].view(), "");
    EXPECT_EQ(stored[0].entry.DueDate.view(), "910402");
  }
}

TEST_F(SingleShotTest, EscLeavesAnEmptyFormAtOnceAndAsksBeforeDroppingTypedWork) {
  Esc();
  Run(SingleShotEntryModule);
  EXPECT_TRUE(ByDueDate().empty());

  Type("Acme");
  Esc().Expect("Leave without storing this entry? (Y/N)").Type("N");
  // After N the cursor is still in the client field, so two tabs reach the first attorney.
  Tab(2).Type("JB");
  Tab(4).Type("4/2/91");
  Esc().Type("Y");
  Run(SingleShotEntryModule);
  EXPECT_TRUE(ByDueDate().empty());
  EXPECT_EQ(UsedRecordCount(DocketFile), 0);
  EXPECT_EQ(HelpContext, 'T');
}
TEST_F(SingleShotTest, AnEscInTheAddTimeWindowDoesNotEndTheAddMenu) {
  MenuKey = 'S';
  Type("Acme");
  Tab(2).Type("JB");
  Tab(4).Type("4/2/91");
  // Back to the date, whose options lead to the Add Time window; Esc there.
  Ext(Scan::ShiftTab).Tab().Expect("Date Editing Options").Type("A");
  Expect("Add Time").Esc();
  F10().Type("N");
  Run(SingleShotEntryModule);
  // A 27 left here would end the Add menu as well once the module returns.
  EXPECT_EQ(MenuKey, 'S');
  ASSERT_EQ(ByDueDate().size(), 1u);
  EXPECT_EQ(ByDueDate()[0].entry.DueDate.view(), "910402");
}
}  // namespace
