// Adding entries by a chain and several at once, and a chain following its trigger, on the
// scripted console over real docket files (today is Friday 1 March 1991).
#include "desk/modules/autochain.h"

#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/docket/chain_file.h"
#include "shared/docket/docket_chains.h"

namespace {

// Key and check calls only queue a script. Run then plays it into the module, so an expectation
// has to be queued before Run, at the point where the screen should show it. What was stored is
// checked after Run returns.
class AutoChainTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ChainForm f;
    f.FormName = "Trial";
    f.StepCount = 3;
    const char* actions[] = {"Pretrial statement", "Motions in limine", "Post-trial motions"};
    const char* amounts[] = {"30", "14", "28"};
    const char* dirs[] = {"B", "B", "F"};
    for (int i = 0; i < 3; ++i) {
      f.StepAction[i] = actions[i];
      f.StepAmount[i] = amounts[i];
      f.StepUnit[i] = "D";
      f.StepDirection[i] = dirs[i];
    }
    // Form slot 0 is the one the tests pick with the first Enter. ASSERT stops here if the write
    // reports anything but 0, as no script below makes sense without the form.
    ASSERT_EQ(WriteChainForm(0, f), 0);
  }

  // The form picked, the shared fields typed and the trigger (Tuesday 17 September 1991).
  void TypeTrial() {
    // Enter takes the form under the bar. Tab(3) after the initials passes the two further
    // attorney fields, which stay empty, and lands on the reference.
    Enter();
    Type("Acme").Tab().Type("Widget suit").Tab().Type("JB").Tab(3).Type("R-7").Tab();
    Type("9/17/91").F10();
  }

  static std::vector<ChainMember> Chain(uint32_t n = 1) { return ChainMembers(n); }
};

TEST_F(AutoChainTest, AChainIsPreviewedAndItsTickedStepsStoredWithTheTrigger) {
  TypeTrial();
  // 17 Sep - 30 days is Sunday 18 August, moved back to Friday the 16th.
  Expect("Trigger: Tue September 17, 1991  Trial").Expect("8/18/91  8/16/91  Sun");
  // Step 2 unticked, step 3's date typed by hand.
  Ext(Scan::Down).Char(' ').Ext(Scan::Down).Char('D').Type("10/18/91").Enter();
  // The mark must be on the screen before F10 stores. The three entries are the trigger, step 1
  // and step 3; the unticked step 2 is left out altogether.
  Expect("by hand").F10();
  Expect("3 entries stored.").Enter();
  Run([] { AutoChainModule('A'); });

  const std::vector<ChainMember> chain = Chain();
  ASSERT_EQ(chain.size(), 3u);
  // The chain is expected in due-date order, not step order: the trigger is step 0 and stands
  // between step 1 before it and step 3 after it. Step 3 keeps "+28D" in its second action line
  // although its date was typed; counted, it would have been 15 October.
  const struct {
    const char* date;
    uint8_t step;
    bool byHand;
    const char* action;
    const char* line2;
  } want[] = {{"910816", 1, false, "Pretrial statement", "Trial 9/17/91 -30D"},
              {"910917", 0, false, "Trial", "Trial 9/17/91 trigger"},
              {"911018", 3, true, "Post-trial motions", "Trial 9/17/91 +28D"}};
  for (size_t i = 0; i < 3; ++i) {
    const ChainMember& m = chain[i];
    EXPECT_EQ(m.Entry.DueDate.view(), want[i].date);
    EXPECT_EQ(m.Link.Step, want[i].step);
    EXPECT_EQ(m.Link.ByHand, want[i].byHand);
    EXPECT_EQ(m.Entry.Action[0].view(), want[i].action);
    EXPECT_EQ(m.Entry.Action[1].view(), want[i].line2);
    EXPECT_EQ(m.Entry.Client.view(), "Acme");
    EXPECT_EQ(m.Entry.Matter.view(), "Widget suit");
    EXPECT_EQ(m.Entry.RefNo.view(), "R-7");
    EXPECT_EQ(m.Entry.Attorneys[0].view(), "JB");
  }
  // The link holds the chain number, the step, the by-hand mark and then the count as amount, unit
  // and direction. It keeps the 30 days as counted, although the entry itself was moved from the
  // 18th to the 16th.
  EXPECT_EQ(chain[0].Link, (ChainLink{1, 1, false, 30, 'D', 'B'}));
  ExpectKeysMatchEntries();
  EXPECT_FALSE(std::filesystem::exists(kPendingChainFile));
}

TEST_F(AutoChainTest, AReservedStepDateIsMarkedAndLeavingThePreviewStoresNothing) {
  ReservedDateTable reserved{};
  reserved[0] = DateText("910903");  // step 2: 14 days before the trial
  ASSERT_EQ(WriteReservedDates(reserved), 0);
  TypeTrial();
  Expect("9/3/91   RESERVED").Esc();
  // N must return to the preview with its rows intact, which the second look at the reserved line
  // proves. Y on the second round then leaves with neither an entry nor a pending chain file
  // behind.
  Expect("Leave without storing any of these? (Y/N)").Char('N');
  Expect("9/3/91   RESERVED").Esc();
  Expect("Leave without storing any of these? (Y/N)").Char('Y');  // back to the menu
  Run([] { AutoChainModule('A'); });
  EXPECT_TRUE(Chain().empty());
  EXPECT_TRUE(ByDueDate().empty());
  EXPECT_FALSE(std::filesystem::exists(kPendingChainFile));
}

// D opens the step's date field where the bar stands: the bar steps aside while the date
// is typed, so that the field shows as one, and comes back afterwards.
TEST_F(AutoChainTest, TheDateFieldOfAStepStandsOutFromItsRow) {
  static constexpr uint8_t kField = 0x1B, kRow = 0x0B;  // 11 on 1, 11 on 0
  static constexpr int kStep2Row = 9, kDueCol = 48, kActionCol = 6;
  TypeTrial();
  Ext(Scan::Down).Expect("Motions in limine").Char('D');
  // The open field and the bar share one attribute, so the date field can be told from its row
  // only if the rest of the row, sampled in the action column, has dropped back to the plain
  // colour.
  feed.Look([this] {
    EXPECT_EQ(con.AttrAt(kDueCol, kStep2Row), kField) << con.Dump();
    EXPECT_EQ(con.AttrAt(kActionCol, kStep2Row), kRow) << "the bar hides the date field";
  });
  // This Esc closes just the date field and the bar returns to the row. The next one leaves the
  // preview, which is why the question comes only then.
  Esc();
  feed.Look([this] { EXPECT_EQ(con.AttrAt(kActionCol, kStep2Row), kField) << "no bar"; });
  Esc().Expect("Leave without storing any of these? (Y/N)").Char('Y');
  Run([] { AutoChainModule('A'); });
  EXPECT_TRUE(ByDueDate().empty());
}

TEST_F(AutoChainTest, LeavingAChangedFormAsksFirstAndKeepsTheStoredOne) {
  // The whole file is kept as bytes, so that any rewrite that changes it shows up, not just a
  // changed name.
  const std::vector<char> before = FileBytes(kChainFileName);
  Enter().Type("Jury trial");
  Esc().Expect("Leave without saving the changes? (Y/N)").Char('N');
  // After N the typed name must still be in the field. The second Esc is answered Y without
  // looking for the question again.
  Expect("Jury trial").Esc().Char('Y');
  Expect("Trial").Enter().Esc();  // opened again unchanged: Esc asks nothing
  Esc();
  Run([] { AutoChainModule('E'); });
  EXPECT_EQ(FileBytes(kChainFileName), before);
}

TEST_F(AutoChainTest, MovingTheTriggerRecountsTheStepsButKeepsOnesChangedByHand) {
  TypeTrial();
  // Two steps down is step 3, whose date is set by hand before all four entries are stored: the
  // trigger and its three steps.
  Ext(Scan::Down).Ext(Scan::Down).Char('D').Type("10/18/91").Enter().F10().Enter();
  Run([] { AutoChainModule('A'); });
  ASSERT_EQ(Chain().size(), 4u);

  // Edit single entry: the trigger found by date, moved a week with the date options.
  Type("D").Type("9/17/91").Enter().Showing("Acme").Expect("V Chain");
  Type("E").Tab(6).Type("W").Tab().F10();
  Expect("Trigger moved from Tue September 17, 1991 to Tue September 24, 1991");
  // From 24 September, 30 days back is Sunday 25 August, moved to Friday the 23rd, and 14 days
  // back is 10 September. Step 3 would count to 22 October but stays on the 18th, so the message
  // speaks of 2 steps moved.
  Expect("8/16/91  8/23/91").Expect("by hand: kept").F10();
  Expect("2 steps moved.").Enter();
  Expect("Changes stored.").Esc().Esc();
  Run(EditSingleEntryModule);

  const std::vector<ChainMember> chain = Chain();
  ASSERT_EQ(chain.size(), 4u);
  const char* dates[] = {"910823", "910910", "910924", "911018"};
  const int steps[] = {1, 2, 0, 3};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(chain[i].Entry.DueDate.view(), dates[i]) << i;
    EXPECT_EQ(chain[i].Link.Step, steps[i]) << i;
  }
  // The second action line names the trigger date, so it has to be rewritten along with the due
  // dates, on the trigger as well as on the steps.
  EXPECT_EQ(chain[0].Entry.Action[1].view(), "Trial 9/24/91 -30D");
  EXPECT_EQ(chain[2].Entry.Action[1].view(), "Trial 9/24/91 trigger");
  EXPECT_TRUE(chain[3].Link.ByHand);
  ExpectKeysMatchEntries();
}

TEST_F(AutoChainTest, AStepsDateChangedOnTheFormIsMarkedByHand) {
  TypeTrial();
  F10().Enter();
  Run([] { AutoChainModule('A'); });
  Type("D").Type("9/3/91").Enter().Showing("Acme");  // step 2, 14 days back
  // D with the date options moves the date by one day, from 3 to 4 September. No question about a
  // trigger is expected, since this entry is a step.
  Type("E").Tab(6).Type("D").Tab().F10();
  Expect("Changes stored.").Esc().Esc();
  Run(EditSingleEntryModule);
  const std::vector<ChainMember> chain = Chain();
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[1].Entry.DueDate.view(), "910904");
  // The mark is set but the count of 14 days back stays in the link. The neighbouring step must
  // not pick up the mark.
  EXPECT_EQ(chain[1].Link, (ChainLink{1, 2, true, 14, 'D', 'B'}));
  EXPECT_FALSE(chain[0].Link.ByHand);
}

TEST_F(AutoChainTest, TheChainViewListsTheChainAndMovesItsTrigger) {
  TypeTrial();
  F10().Enter();
  Run([] { AutoChainModule('A'); });
  // Nothing is due on 1 October, so the search stops at the next entry, step 3 on the 15th. The
  // view is thus opened from a step, yet M moves the trigger.
  Type("D").Type("10/1/91").Enter().Showing("Acme").Char('V');
  Expect("T  9/17/91").Expect("3 10/15/91").Expect("<- here").Char('M');
  Type("9/19/91").Enter();
  // The trigger goes from 17 to 19 September, a Thursday, and 28 days on is Thursday 17 October,
  // so no closed day interferes.
  Expect("Trigger moved from").Expect("10/15/91 10/17/91").F10().Enter();
  Expect("3 10/17/91").Esc().Esc().Esc();
  Run(EditSingleEntryModule);
  const std::vector<ChainMember> chain = Chain();
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[2].Entry.DueDate.view(), "910919");
  EXPECT_EQ(chain[3].Entry.DueDate.view(), "911017");
  ExpectKeysMatchEntries();
}

TEST_F(AutoChainTest, DeletingTheTriggerAsksAboutTheRest) {
  for (char answer : {'N', 'Y'}) {
    SCOPED_TRACE(answer);
    TypeTrial();
    F10().Enter();
    Run([] { AutoChainModule('A'); });
    // Both rounds run over the same files, so the second chain is looked up under the next number.
    const uint32_t chain = answer == 'N' ? 1 : 2;
    Type("D").Type("9/17/91").Enter().Showing("Acme");
    Char('D').Expect("Delete this entry? (Y/N)").Char('Y');
    // The count leaves out the trigger just deleted: four entries were stored, so three are left.
    // With N the docket goes on to the entry after it; with Y it is empty and a different message
    // has to be answered.
    Expect("Delete its other 3 entries too? (Y/N)").Char(static_cast<uint8_t>(answer));
    if (answer == 'Y') {
      Expect("That was the last entry").Enter();  // nothing left of the docket
    } else {
      Expect("Entry deleted.").Esc();  // on the entry that followed
    }
    Esc();
    Run(EditSingleEntryModule);
    EXPECT_EQ(Chain(chain).size(), answer == 'N' ? 3u : 0u);
    ExpectKeysMatchEntries();
    // Clear what is left for the next round.
    for (ChainMember& m : Chain(chain)) DeleteEntry(m.Entry, m.Record);
  }
}

TEST_F(AutoChainTest, MultipleEntriesTakeDatesAndCountsAndCanBecomeAForm) {
  // Shared fields with the first date, Monday 2 September 1991 (Labor Day).
  Type("Baker").Tab().Tab().Type("KL").Tab(4).Type("9/3/91").F10();
  Type("Answer").Tab().Type("+20d").Tab();
  Type("Hearing").Tab().Type("9/28/91").Tab();  // a Saturday: moved back to Friday
  Type("Brief").Tab().Type("-1W").F10();
  // The counts start from Tuesday 3 September: 20 days on is Monday the 23rd, and one week back is
  // Tuesday 27 August.
  Expect("First date: Tue September  3, 1991").Expect("9/23/91  9/23/91");
  Expect("9/28/91  9/27/91  Sat").F10();
  Expect("3 entries stored.").Enter();
  Expect("Save the counted lines as a new AutoChain form? (Y/N)").Char('Y');
  Type("Answer set").F10();
  Expect("Form saved.").Enter();
  Run([] { AutoChainModule('M'); });

  const std::vector<ChainMember> chain = Chain();
  // There are three entries and no step 0: the first date is only what the lines are counted from
  // and is not stored as an entry.
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0].Entry.DueDate.view(), "910827");
  // The step is the number of the line as typed, so the third line comes first by date and still
  // carries step 3.
  EXPECT_EQ(chain[0].Link, (ChainLink{1, 3, false, 1, 'W', 'B'}));
  EXPECT_EQ(chain[1].Entry.DueDate.view(), "910923");
  EXPECT_EQ(chain[2].Entry.DueDate.view(), "910927");
  EXPECT_EQ(chain[2].Link, (ChainLink{1, 2, false, 0, 0, 0}));  // a date of its own
  ExpectKeysMatchEntries();
  const ChainForms forms = ReadChainForms();
  ASSERT_EQ(forms.Forms.size(), 2u);
  EXPECT_EQ(forms.Forms[1].FormName.view(), "Answer set");
  // The line with a fixed date has no count to save, so the form gets two steps and the third line
  // closes up to index 1, with its backward direction.
  EXPECT_EQ(forms.Forms[1].StepCount, 2);
  EXPECT_EQ(forms.Forms[1].StepDirection[1].view(), "B");
}
}  // namespace
