// Storing a chain with the program stopped at each of its writes (a failed write ends it
// with the fatal report, as a kill would leave the files): at the next start, after the
// check and repair, the entries stored before the stop are complete and findable through
// every index, they are the chain's first steps in the order stored, and the screen of the
// interrupted store names exactly those as stored and the rest as missing.
#include <set>
#include <vector>

#include "desk/forms/docket_open.h"
#include "desk/modules/autochain.h"
#include "desk/modules/chain_plan.h"
#include "durability/durability_fixture.h"
#include "shared/docket/docket_chains.h"
#include "shared/docket/docket_keys.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"

namespace {

class ChainStoreTest : public DurabilityTest {
 protected:
  void MakeDocket() {
    CreateDocketFiles('B');
    Store(Entry("Older", "910301", "", "KL"));  // an entry of no chain, stored before
    CloseDocketFiles();
    ASSERT_EQ(MarkDocketOpen(), 0);
  }

  // The trigger and three steps of a trial on Tuesday 17 September 1991.
  static void Plan(DocketEntry& trigger, std::vector<PlannedStep>& steps) {
    trigger = Entry("Acme", "910917", "A 9:30", "JB", "R-7");
    trigger.Matter = "Widget suit";
    trigger.Action[0] = "Trial";
    const struct {
      const char* action;
      StepRule rule;
    } rows[] = {{"Pretrial statement", {30, 'D', 'B'}},
                {"Motions in limine", {14, 'D', 'B'}},
                {"Post-trial motions", {28, 'D', 'F'}}};
    steps.clear();
    for (int i = 0; i < 3; ++i) {
      PlannedStep s;
      s.Step = static_cast<uint8_t>(i + 1);
      s.Action = rows[i].action;
      s.Rule = rows[i].rule;
      PlanStep(s, trigger.DueDate);
      steps.push_back(s);
    }
  }

  // True when the store ended in the fatal report.
  bool RunStore(Files& files) {
    EXPECT_TRUE(OpenDocketFiles());
    SetFiles(&files);
    // The error box's key, or the one "4 entries stored." waits for.
    con.onWait = [this] {
      if (con.PendingKeys() == 0) {
        waits_.push_back(con.Dump());
        con.Char(13);
      }
    };
    DocketEntry trigger;
    std::vector<PlannedStep> steps;
    Plan(trigger, steps);
    waits_.clear();
    try {
      StoreChain(trigger, &trigger, steps);
    } catch (const ProgramEnded& e) {
      con.onWait = nullptr;
      EXPECT_EQ(e.exitCode, ExitCode::kFatal);
      return true;
    }
    con.onWait = nullptr;
    return false;
  }
  std::vector<std::string> waits_;

  void Restart() {
    AsIfStopped();
    ResetDocketRun();
    ResetScreenKit();
    con.FlushKeys();
    con.onWait = [this] {
      if (con.PendingKeys() == 0) con.Char(con.Find("Repair now?") ? 'Y' : 13);
    };
    ASSERT_TRUE(ClaimDocket());
    BeginDocketRun();
    OpenDocketFilesStep();
  }
};

TEST_F(ChainStoreTest, StoppedAtEachWriteTheStoredStepsAreWholeAndTheNextStartNamesThem) {
  MakeDocket();
  PosixFiles posix;
  FaultyFiles calm(posix);
  ASSERT_FALSE(RunStore(calm));
  ASSERT_EQ(waits_.size(), 1u);
  EXPECT_NE(waits_[0].find("4 entries stored."), std::string::npos) << waits_[0];
  const int writes = calm.writes;
  SetFiles(nullptr);
  ASSERT_GT(writes, 8);

  DocketEntry trigger;
  std::vector<PlannedStep> planned;
  Plan(trigger, planned);
  // The order of the store: trigger, then steps 1..3.
  const std::vector<int> order = {0, 1, 2, 3};
  std::set<size_t> storedCounts;
  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("stopped at write " + std::to_string(k));
    AsIfStopped();
    for (const auto& f : std::filesystem::directory_iterator(".")) std::filesystem::remove(f);
    MakeDocket();
    FaultyFiles faulty(posix);
    faulty.failWriteAt = k;
    const bool ended = RunStore(faulty);
    SetFiles(nullptr);
    Restart();

    const DocketCheckResult check = CheckDocketFiles();
    EXPECT_TRUE(check.Sound());
    std::vector<ChainMember> members = ChainMembers(1);
    std::sort(members.begin(), members.end(),
              [](const ChainMember& a, const ChainMember& b) { return a.Link.Step < b.Link.Step; });
    storedCounts.insert(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
      const ChainMember& m = members[i];
      EXPECT_EQ(m.Link.Step, order[i]) << "the stored steps are not the first ones";
      EXPECT_EQ(m.Entry.Client.view(), "Acme");
      EXPECT_EQ(m.Entry.Matter.view(), "Widget suit");
      EXPECT_EQ(m.Entry.RefNo.view(), "R-7");
      if (m.Link.Step == 0) {
        EXPECT_EQ(m.Entry.DueDate.view(), "910917");
        EXPECT_EQ(m.Entry.DueTime.view(), "A 9:30");
      } else {
        const PlannedStep& p = planned[m.Link.Step - 1];
        EXPECT_EQ(m.Entry.DueDate, p.Due);
        EXPECT_EQ(m.Entry.Action[0], p.Action);
        EXPECT_EQ(m.Link.Amount, p.Rule.Amount);
      }
      // Findable in every order: the due-date index holds its key.
      int32_t r = 0;
      IndexKey key(DueDateKey(m.Entry.DueDate.view(), m.Entry.DueTime.view(), "Acme"));
      FindKey(DueDateIndex, r, key);
      EXPECT_TRUE(AccessOk);
    }

    // The next start shows the interrupted store step by step, once.
    con.onWait = [this] {
      if (con.PendingKeys() == 0) con.Char(13);
    };
    ReportUnfinishedChainStore();
    con.onWait = nullptr;
    const bool noteShown = con.Find("a Store Was Interrupted");
    if (!ended) {
      EXPECT_FALSE(noteShown);  // the note itself failed: nothing stored, nothing to tell
      EXPECT_TRUE(members.empty());
    } else {
      ASSERT_TRUE(noteShown) << con.Dump();
      int storedRows = 0, missingRows = 0;
      for (int row = 8; row <= 11; ++row) {
        const std::string line = con.Text(1, row, 80);
        storedRows += line.find("stored") != std::string::npos;
        missingRows += line.find("MISSING") != std::string::npos;
      }
      EXPECT_EQ(storedRows, static_cast<int>(members.size())) << con.Dump();
      EXPECT_EQ(missingRows, 4 - static_cast<int>(members.size())) << con.Dump();
    }
    EXPECT_FALSE(std::filesystem::exists(kPendingChainFile));
    EndDocketRun();
  }
  // Stops fell before, between and after the entries.
  EXPECT_TRUE(storedCounts.count(0));
  EXPECT_TRUE(storedCounts.count(2));
  EXPECT_TRUE(storedCounts.count(4));
}
}  // namespace
