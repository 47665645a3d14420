/*
 * Checks changes made to many entries at once: choosing a range, ticking entries, picking an
 * operation, confirming its preview and storing the result. Most tests queue that dialogue as a
 * script, run EditMultipleModule, and then read the records back and compare the index keys with
 * the entries. Range collection and date shifting are also called directly, where a table of cases
 * says more than a script. Two larger tests guard the loop over the entries: one moves dates
 * within the very order used to select them, the other asks for a stop part way through.
 */
#include "desk/modules/edit_multiple.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "desk/entry/entry_form.h"
#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/date_text.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"

namespace {
using Records = std::vector<int32_t>;

// The scripts are queued first and played by EditMultipleModule, so record numbers are kept from
// Store for looking at the entries afterwards.
class EditMultipleTest : public ModuleTest {
 protected:
  // Order letter and the range window's fields, then the tick list with every entry ticked,
  // Enter for the operations window.
  EditMultipleTest& Select(const char* order, std::vector<const char*> fields) {
    // The number of fields must suit the order: one for attorneys, two for dates, four for
    // clients. The script is left in the tick list, so a test can change ticks before its own
    // Enter.
    Type(order);
    for (const char* f : fields) Type(f).Enter();
    return *this;
  }
  // Walks the whole attorney index and keeps the keys pointing at one record. A stale or doubled
  // key therefore shows up as an extra element.
  static std::vector<std::string> AttorneyKeysOf(int32_t record) {
    std::vector<std::string> out;
    for (const auto& [key, r] : Walk(AttorneyIndex))
      if (r == record) out.push_back(key);
    return out;
  }
  // Fetches the entry by record number, which does not depend on any key being right.
  static DocketEntry Read(int32_t record) {
    DocketEntry e;
    GetEntry(record, e);
    return e;
  }
};

TEST_F(EditMultipleTest, EachOrdersRangeCollectsItsEntriesOnce) {
  // With three attorneys this entry can be reached through three keys, yet must be collected once.
  DocketEntry three = Entry("Acme", "991231", "", "JB");
  three.Attorneys[1] = "KL";
  three.Attorneys[2] = "RS";
  const int32_t acme = Store(three);
  const int32_t baker = Store(Entry("Baker", "000101", "A 9:00", "KL", "R-2"));
  const int32_t carter = Store(Entry("Carter", "791231", "", "RS", "R-3"));
  // Two-digit years run from 84 for 1984 through 99 and 00 to 83 for 2083, so 800102 is in 2080
  // and comes after 791231. The small x keeps this reference out of the R range.
  const int32_t dunn = Store(Entry("Dunn", "800102", "", "JB", "x-1"));
  const int32_t early = Store(Entry("Early", "840101", "", "KL"));
  const struct {
    const char* name;
    char order;
    std::vector<KeyRange> ranges;
    Records want;
  } cases[] = {
      {"clients B to C", 'C', ClientRanges("b", "", "carter", ""), {baker, carter}},
      {"every client", 'C', ClientRanges("", "", "", ""), {acme, baker, carter, dunn, early}},
      {"over 1999/2000", 'D', DateRanges("991201", "000131"), {acme, baker}},
      {"over 2079/2080", 'D', DateRanges("791201", "800131"), {carter, dunn}},
      {"from 2080 on", 'D', DateRanges("800101", ""), {dunn}},
      {"up to 1999", 'D', DateRanges("", "991231"), {early, acme}},
      {"every date", 'D', DateRanges("", ""), {early, acme, baker, carter, dunn}},
      {"KL in any field", 'A', AttorneyRanges("kl"), {acme, baker, early}},
      {"RS in the third field", 'A', AttorneyRanges("RS"), {acme, carter}},
      {"K alone is no attorney", 'A', AttorneyRanges("K"), {}},
      {"references R", 'R', RefNoRanges("R", "R-9"), {baker, carter}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Records got = CollectRecords(c.order, c.ranges);
    // Only for dates is the order of the result part of the check; for the others both sides are
    // sorted first.
    if (c.order != 'D') {
      std::sort(got.begin(), got.end());
      Records want = c.want;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want);
    } else {
      EXPECT_EQ(got, c.want);  // in calendar order
    }
  }
}

TEST_F(EditMultipleTest, ReplacingAnAttorneyInTheSecondAndThirdFieldsKeepsEveryKeyExact) {
  // The four entries hold the old attorney in the second field, the third, the third beside the
  // new one, and the first.
  DocketEntry second = Entry("Second", "910315", "A 9:00", "JB");
  second.Attorneys[1] = "OLD";
  DocketEntry third = Entry("Third", "910318", "", "JB");
  third.Attorneys[1] = "KL";
  third.Attorneys[2] = "OLD";
  // Naming the new attorney already: one field keeps them, the other is emptied.
  DocketEntry both = Entry("Both", "910320", "P 2:00", "NEW");
  both.Attorneys[2] = "OLD";
  DocketEntry first = Entry("First", "910322", "", "OLD");
  const int32_t r2 = Store(second), r3 = Store(third), rb = Store(both), r1 = Store(first);
  Store(Entry("Untouched", "910325", "", "KL"));

  // The old attorney is typed twice: once as the range to search and once as the name to replace.
  // Small letters must match the stored capitals.
  Select("A", {"old"}).Enter().Type("R").Type("old").Enter().Type("new").Enter();
  Expect("4 entries to change").Expect("JB/OLD/-- -> JB/NEW/--").Expect("NEW/--/OLD -> NEW/--/--");
  Type("Y").Expect("4 entries changed.").Type(" ");
  // The tick list shows the entries as they are now.
  Expect("JB/NEW/--").Esc().Esc();
  Run(EditMultipleModule);

  EXPECT_EQ(Read(r2).Attorneys[1].view(), "NEW");
  EXPECT_EQ(Read(r3).Attorneys[2].view(), "NEW");
  EXPECT_EQ(Read(r3).Attorneys[1].view(), "KL");
  EXPECT_EQ(Read(rb).Attorneys[0].view(), "NEW");
  EXPECT_EQ(Read(rb).Attorneys[2].view(), "");
  EXPECT_EQ(Read(r1).Attorneys[0].view(), "NEW");
  // One key, not two: NEW in both fields would have filed the entry twice. A key holds the
  // attorney padded to three characters, a digit, the date and the first five characters of the
  // time, so P 2:00 ends as P 2:0.
  EXPECT_EQ(AttorneyKeysOf(rb), (std::vector<std::string>{"NEW0910320P 2:0"}));
  // An entry without a time has a key that ends with the date.
  EXPECT_EQ(AttorneyKeysOf(r3),
            (std::vector<std::string>{"JB 0910318", "KL 0910318", "NEW0910318"}));
  EXPECT_EQ(AttorneyKeysOf(r2), (std::vector<std::string>{"JB 0910315A 9:0", "NEW0910315A 9:0"}));
  // Looks through the whole index, so a key left behind by an entry that was changed is found
  // whatever record it points to.
  for (const auto& [key, r] : Walk(AttorneyIndex)) EXPECT_NE(key.substr(0, 3), "OLD") << r;
  ExpectKeysMatchEntries();
}

TEST_F(EditMultipleTest, AShiftOverAHolidayMovesOffItAndThePreviewSaysSo) {
  // Monday 26 August 1991 plus a week is Labor Day; moved back to Friday 30 August.
  const int32_t a = Store(Entry("Acme", "910826", "", "JB"));
  // Friday 1 March plus a week is a Friday: no move.
  const int32_t b = Store(Entry("Baker", "910301", "A 9:00", "JB"));
  DocketEntry chained = Entry("Chained", "910301", "", "JB");
  // Chain 7, step 2, not yet marked as moved by hand.
  WriteChainLink(chained, ChainLink{7, 2, false, 10, 'D', 'F'});
  const int32_t c = Store(chained);

  Select("A", {"JB"}).Enter().Type("S").Type("1").Enter().Type("W");
  Expect("8/26/91 -> 8/30/91 Fri  off Labor Day").Expect("3/1/91 -> 3/8/91 Fri");
  Type("Y").Expect("3 entries changed.").Type(" ").Esc().Esc();
  Run(EditMultipleModule);
  EXPECT_EQ(Read(a).DueDate.view(), "910830");
  EXPECT_EQ(Read(b).DueDate.view(), "910308");
  const auto link = ReadChainLink(Read(c));
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->Chain, 7u);
  EXPECT_EQ(link->Step, 2);
  // The shift keeps the entry in its chain at the same step but marks the date as set by hand. An
  // entry that had no link must not gain one.
  EXPECT_TRUE(link->ByHand);
  EXPECT_FALSE(ReadChainLink(Read(a)).has_value());
  ExpectKeysMatchEntries();
}

// The note names the closed day first landed on, or the reason for a refusal; a refused shift
// leaves the date as it was. For example, 18 December 1992 plus a week is Christmas Day, a Friday,
// and moving forward passes the weekend to Monday the 28th.
TEST_F(EditMultipleTest, ShiftsFollowTheMoveDirectionAndStopAtTheCalendarsEdge) {
  const struct {
    const char* date;
    char unit;
    int amount;
    char direction;
    bool ok;
    const char* after;
    const char* note;
  } cases[] = {
      {"920627", 'W', 1, 'B', true, "920703", "Sat"},  // 4 July 1992 is a Saturday
      {"920627", 'W', 1, 'F', true, "920706", "Sat"},
      {"921218", 'W', 1, 'F', true, "921228", "Christmas Day"},
      {"991231", 'D', 1, 'F', true, "000103", "Sat"},  // into 2000
      {"790615", 'Y', 1, 'B', true, "800614", "Sat"},  // into 2080
      {"830615", 'Y', 1, 'B', false, "830615", "beyond the calendar"},
      {"840105", 'M', -1, 'B', false, "840105", "beyond the calendar"},
      {"910301", 'Y', -100, 'B', false, "910301", "too far back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    // The direction is a program-wide setting that ShiftDueDate reads, so it must be set before
    // the call. It matters only when the shifted date is a closed day: from Saturday 4 July 1992,
    // B gives Friday the 3rd and F gives Monday the 6th.
    MoveDirection = c.direction;
    DocketEntry e = Entry("X", c.date);
    std::string note;
    EXPECT_EQ(ShiftDueDate(e, c.unit, c.amount, note), c.ok);
    EXPECT_EQ(e.DueDate.view(), c.after);
    EXPECT_EQ(note, c.note);
  }
}

// The entries are selected by date and moved later in that same order, so a loop that followed the
// index while changing it could meet an entry again or pass one over.
TEST_F(EditMultipleTest, AThousandEntriesAreEachChangedOnceAndNoneIsSkipped) {
  std::map<int32_t, std::string> before;
  int changing = 0;
  for (int i = 0; i < 1000; ++i) {
    DateText date = "910101";
    // 400 dates for 1000 entries, from 1 January 1991 to 4 February 1992, so that two or three
    // entries share a date.
    AddDays(date, i % 400);
    const int32_t r = Store(Entry(("Client " + std::to_string(i)).c_str(), date.str().c_str()));
    before[r] = std::string(date.view());
    // A Friday before a Monday holiday plus three days moves back onto itself.
    DocketEntry model = Entry("", date.str().c_str());
    std::string note;
    // Works out beforehand whether this entry will move. Friday 30 August 1991 plus three days is
    // Labor Day, which goes back to the 30th: such an entry is ticked but not counted as a change.
    ShiftDueDate(model, 'D', 3, note);
    if (!(model.DueDate == date)) ++changing;
  }
  // Keeps the test from passing on a model that hardly moves anything.
  ASSERT_GT(changing, 900);
  // Not in the range: stays as it is.
  const int32_t outside = Store(Entry("Outside", "930101"));
  Select("D", {"1/1/91", "12/31/92"}).Expect("1000 of 1000 entries ticked").Enter();
  const std::string n = std::to_string(changing);
  Type("S").Type("3").Enter().Type("D").Expect(n + " entries to change").Type("Y");
  Expect(n + " entries changed.").Type(" ").Esc().Esc();
  Run(EditMultipleModule);

  std::set<int32_t> after;
  for (const Stored& s : ByDueDate()) after.insert(s.record);
  std::set<int32_t> want;
  for (const auto& [r, date] : before) want.insert(r);
  want.insert(outside);
  // Equal sets of record numbers mean that no entry was lost or added and that changes were made
  // in place.
  EXPECT_EQ(after, want);
  // The model: each date shifted exactly once.
  for (const auto& [r, date] : before) {
    DocketEntry model = Entry("", date.c_str());
    std::string note;
    // Starts again from the date before the run, so a second shift would show: 1 January 1991 must
    // become the 4th, whereas shifting twice would give the 7th.
    ASSERT_TRUE(ShiftDueDate(model, 'D', 3, note));
    EXPECT_EQ(Read(r).DueDate.view(), model.DueDate.view()) << r;
  }
  EXPECT_EQ(Read(outside).DueDate.view(), "930101");
  ExpectKeysMatchEntries();
}

// Asks the program to stop at the nth write, as a signal arriving mid-way would.
class StopAtWrite : public PosixFiles {
 public:
  explicit StopAtWrite(int n) : at_(n) {}
  // The write that raises the request is still carried out in full. The program is asked to stop,
  // not made to fail, and the request is raised once because the count passes at_ a single time.
  int Write(Handle h, int64_t offset, const void* buf, size_t n) override {
    if (++writes_ == at_) RequestStop();
    return PosixFiles::Write(h, offset, buf, n);
  }

 private:
  int at_, writes_ = 0;
};

TEST_F(EditMultipleTest, AStopMidWayLeavesEachEntryOldOrNewWithEveryKeyExact) {
  std::map<int32_t, std::pair<std::string, std::string>> dates;  // record: before, after
  // Mondays a week apart become Thursdays, so all 20 entries change and an old date can never be
  // mistaken for a new one.
  DateText date = "910107";                                      // a Monday
  for (int i = 0; i < 20; ++i, AddDays(date, 7)) {
    DocketEntry model = Entry("", date.str().c_str());
    std::string note;
    ASSERT_TRUE(ShiftDueDate(model, 'D', 3, note));
    const int32_t r = Store(Entry(("Client " + std::to_string(i)).c_str(), date.str().c_str()));
    dates[r] = {std::string(date.view()), model.DueDate.str()};
  }
  // Put in place after the entries are stored, so the count starts here. Write 40 has to fall
  // after the first entry is finished and before the last is begun.
  StopAtWrite stopping(40);
  SetFiles(&stopping);
  Select("D", {"1/1/91", "12/31/91"}).Expect("20 of 20 entries ticked").Enter();
  Type("S").Type("3").Enter().Type("D").Expect("20 entries to change").Type("Y");
  // The stop leaves the module as an exception, so the script needs no keys for closing the
  // windows.
  EXPECT_THROW(EditMultipleModule(), ProgramEnded);
  // The local object must be taken out of use before it goes out of scope, and the request cleared
  // so that it does not end later work as well.
  SetFiles(nullptr);
  ResetStopRequest();

  int changed = 0;
  for (const auto& [r, d] : dates) {
    const std::string now = Read(r).DueDate.str();
    EXPECT_TRUE(now == d.first || now == d.second) << r << ": " << now;
    // Adds 1 when the entry has its new date.
    changed += now == d.second;
  }
  // Stopped between two entries: some were changed, the rest were not begun.
  EXPECT_GT(changed, 0);
  EXPECT_LT(changed, 20);
  ExpectKeysMatchEntries();
}

TEST_F(EditMultipleTest, UntickedEntriesAreLeftAlone) {
  const int32_t a = Store(Entry("Acme", "910315", "", "JB"));
  const int32_t b = Store(Entry("Baker", "910318", "", "JB"));
  // Four empty fields select all clients. Space then takes the tick off the entry under the bar.
  Select("C", {"", "", "", ""}).Expect("2 of 2 entries ticked").Type(" ");
  Expect("1 of 2 entries ticked").Enter().Type("T").Type("S");
  // Hour 9, minutes 0, and a bare Enter that accepts the morning: stored as A 9:00.
  Type("9")
      .Enter()
      .Type("0")
      .Enter()
      .Enter()
      .Expect("no time -> 9:00 AM")
      .Type("Y")
      .Expect("1 entry changed.");
  Type(" ").Esc().Esc();
  Run(EditMultipleModule);
  // The bar starts on the first entry of the order: Space took Acme's tick off.
  EXPECT_EQ(Read(a).DueTime.view(), "");
  EXPECT_EQ(Read(b).DueTime.view(), "A 9:00");
  ExpectKeysMatchEntries();
}

TEST_F(EditMultipleTest, TimeClearedAndNamesSetFromTheFieldsOrFromACode) {
  const int32_t a = Store(Entry("Acme", "910315", "A 9:00", "JB", "R-1"));
  const int32_t b = Store(Entry("Acme", "910318", "P 2:00", "KL"));
  // The same name at both ends selects the two Acme entries.
  Select("C", {"acme", "", "acme", ""}).Enter().Type("T").Type("C");
  Expect("9:00 AM -> no time").Type("Y").Type(" ");
  // After a change the tick list is still there, so Enter leads straight to another operation on
  // the same entries. The second Tab passes over the matter, which stays empty.
  Enter().Type("C").Type("Acme Corp").Tab().Tab().Type("R-9").Enter();
  Expect("Acme / -- / R-1 -> Acme Corp / -- / R-9").Type("Y").Type(" ").Esc().Esc();
  Run(EditMultipleModule);
  for (int32_t r : {a, b}) {
    EXPECT_EQ(Read(r).DueTime.view(), "");
    EXPECT_EQ(Read(r).Client.view(), "Acme Corp");
    EXPECT_EQ(Read(r).RefNo.view(), "R-9");
  }
  ExpectKeysMatchEntries();

  // Replaces the code picker with one that fills in fixed values and reports Enter, so the test
  // needs no code list.
  SetCodePickFunction([](DocketEntry& e, uint8_t& key) {
    e.Client = "Zenith Ltd";
    e.Matter = "Appeal";
    e.Attorneys[0] = "ZZ";
    e.RefNo = "Z-1";
    key = 13;
  });
  // The entries are now called Acme Corp, yet acme as the upper end still takes them in: longer
  // names that begin with it belong to the range.
  Select("C", {"acme", "", "acme", ""}).Enter().Type("C").Ext(Scan::F9);
  Expect("ZZ/--/--  (from the code)").Enter().Enter().Enter();
  Expect("2 entries to change").Type("Y").Type(" ").Esc().Esc();
  Run(EditMultipleModule);
  for (int32_t r : {a, b}) {
    const DocketEntry e = Read(r);
    EXPECT_EQ(e.Client.view(), "Zenith Ltd");
    EXPECT_EQ(e.Matter.view(), "Appeal");
    // Both entries get the code's attorney, in place of JB in one and KL in the other.
    EXPECT_EQ(e.Attorneys[0].view(), "ZZ");
    EXPECT_EQ(e.Attorneys[1].view(), "");
    EXPECT_EQ(e.RefNo.view(), "Z-1");
  }
  ExpectKeysMatchEntries();
}

TEST_F(EditMultipleTest, DeletingMoreThanOneEntryIsAskedTwice) {
  Store(Entry("Acme", "910315"));
  Store(Entry("Baker", "910318"));
  Store(Entry("Carter", "910320"));
  // Saying no the second time keeps them.
  Select("D", {"3/15/91", "3/18/91"}).Enter().Type("D").Expect("2 entries to change").Type("Y");
  // The first Y accepts the preview; this second question comes before anything is deleted.
  Expect("Really delete 2 entries?").Type("N").Esc().Esc();
  Run(EditMultipleModule);
  EXPECT_EQ(Clients(), (std::vector<std::string>{"Acme", "Baker", "Carter"}));

  Select("D", {"3/15/91", "3/18/91"}).Enter().Type("D").Type("Y").Type("Y");
  // Deleting returns to the choice of order, not to the tick list, so a single Esc ends the module
  // here.
  Expect("2 entries deleted.").Type(" ").Expect("In what order should I search?").Esc();
  Run(EditMultipleModule);
  EXPECT_EQ(Clients(), (std::vector<std::string>{"Carter"}));
  ExpectKeysMatchEntries();
}
}  // namespace
