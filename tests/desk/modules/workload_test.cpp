/*
 * Checks the workload calendar on two levels: CountMonth, EntriesOfDay and WorkloadThreshold are
 * called directly, while the grid, the day list, editing and printing are driven through
 * WorkloadCalendarModule by queued keys. Entries are stored before Run, and screen checks go to
 * feed.Look, which makes them at that point of the key script. The calendar opens on March 1991
 * with the 1st as today, and the positions and dates expected here depend on that.
 */
#include "desk/modules/workload.h"

#include <stdlib.h>

#include <string>
#include <vector>

#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/docket/config.h"
#include "shared/listing/lister_state.h"
#include "shared/platform/printer.h"

namespace {
class WorkloadTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ResetListerState();
  }
  void TearDown() override {
    ResetListerState();
    // The variable belongs to the whole process and would otherwise redirect printing in later
    // tests.
    unsetenv("WXB_PRINTER");
    ModuleTest::TearDown();
  }
  static DocketEntry ThreeAttorneys(const char* client, const char* date) {
    DocketEntry e = Entry(client, date, "P 2:00", "JB");
    e.Attorneys[1] = "KLM";
    e.Attorneys[2] = "RS";
    return e;
  }
  // The text of the grid cell of a day of March 1991 (it begins on a Friday, so the
  // first of the month stands in the fifth column of the first week).
  std::string Cell(int day, int line) {
    // Slots count from the Monday of the first week. Day 20 is slot 23: 23 % 7 = 2 gives column
    // 24, and 23 / 7 = 3 gives row 15, to which line is added.
    const int slot = 4 + day - 1;
    return con.Text(2 + 11 * (slot % 7), 6 + 3 * (slot / 7) + line, 10);
  }
};

TEST_F(WorkloadTest, CountsEachEntryOnceOverallAndOncePerAttorneyNamed) {
  Store(Entry("Timed", "910315", "A 9:00", "JB"));
  Store(Entry("Untimed", "910315", "", "KLM"));
  Store(ThreeAttorneys("Three", "910315"));
  Store(Entry("Other day", "910301", "", "JB"));
  // The neighbouring months' last and first days stay out of March.
  Store(Entry("February", "910228", "", "JB"));
  Store(Entry("April", "910401", "", "JB"));

  // An empty attorney means no filter. The result is indexed by day of the month, so all[15] is
  // the 15th.
  const auto all = CountMonth(91, 3, "");
  EXPECT_EQ(all[15], 3);
  EXPECT_EQ(all[1], 1);
  int total = 0;
  for (int n : all) total += n;
  // 3 on the 15th and 1 on the 1st; a neighbouring month's entry counted under some day would
  // raise this.
  EXPECT_EQ(total, 4);

  const struct {
    const char* attorney;
    // JB has Timed and Three on the 15th and Other day on the 1st. K must find nothing: a code
    // matches whole, not as the start of KLM.
    int on15, on1;
  } cases[] = {{"JB", 2, 1}, {"KLM", 2, 0}, {"RS", 1, 0}, {"XYZ", 0, 0}, {"K", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attorney);
    const auto counts = CountMonth(91, 3, c.attorney);
    EXPECT_EQ(counts[15], c.on15);
    EXPECT_EQ(counts[1], c.on1);
  }
  EXPECT_EQ(EntriesOfDay("910315", "RS").size(), 1u);
  EXPECT_EQ(EntriesOfDay("910315", "").size(), 3u);
}

TEST_F(WorkloadTest, MonthsAtTheTurnOfTheCenturyDigitShowTheirOwnEntries) {
  // As text 000101 sorts before 991231, so a plain comparison of dates across this turn of the
  // year would go wrong.
  Store(Entry("Dec 1999", "991231", "", "JB"));
  Store(Entry("Jan 2000", "000101", "", "JB"));
  Store(Entry("Jan 2000 b", "000131", "", "JB"));
  Store(Entry("Dec 2079", "791231", "", "JB"));
  Store(Entry("Jan 2080", "800101", "", "JB"));
  const struct {
    int yy, month, day, count;
  } cases[] = {{99, 12, 31, 1}, {0, 1, 1, 1}, {0, 1, 31, 1}, {79, 12, 31, 1}, {80, 1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.yy) + "/" + std::to_string(c.month));
    for (const char* attorney : {"", "JB"}) {
      const auto counts = CountMonth(c.yy, c.month, attorney);
      int total = 0;
      for (int n : counts) total += n;
      EXPECT_EQ(counts[static_cast<size_t>(c.day)], c.count);
      // January 2000 holds two entries, on the 1st and the 31st; the other months hold one.
      EXPECT_EQ(total, c.month == 1 && c.yy == 0 ? 2 : 1);
    }
  }
}

TEST_F(WorkloadTest, TheGridMarksTodayHolidaysReservedDaysAndBusyDays) {
  // Five entries reach the default threshold, which puts the star in the cell; a single entry does
  // not.
  for (int i = 0; i < 5; ++i) Store(Entry("Busy", "910320"));
  Store(Entry("Quiet", "910305", "A 9:00"));
  ReservedDateTable reserved{};
  reserved[0] = "910312";
  ASSERT_EQ(WriteReservedDates(reserved), 0);
  feed.Look([this] {
    EXPECT_TRUE(con.Find("Workload Calendar -- All attorneys")) << con.Dump();
    EXPECT_TRUE(con.Find("March 1991"));
    EXPECT_EQ(con.Text(2, 5, 3), "Mon");
    // Weeks run from Monday to Sunday in steps of 11 columns: 2 + 11 * 6 = 68.
    EXPECT_EQ(con.Text(68, 5, 3), "Sun");
    EXPECT_EQ(Cell(1, 0), " 1 Today  ");
    EXPECT_EQ(Cell(5, 1), "  1 due   ");
    EXPECT_EQ(Cell(20, 1), "  5 due * ");
    EXPECT_EQ(Cell(12, 0), "12 R      ");
    EXPECT_EQ(Cell(12, 2), "Reserved  ");
    // A day without entries leaves its count line blank instead of showing 0 due.
    EXPECT_EQ(Cell(6, 1), "          ");
  });
  Esc();
  Run(WorkloadCalendarModule);
}

TEST_F(WorkloadTest, KeysMoveTheDayAndTheMonthAndTheAttorneyFilterNamesItsCalendar) {
  Store(Entry("Labor", "910902", "", "JB"));  // kept on Labor Day by hand
  Store(Entry("Someone else", "910902", "", "KL"));
  Ext(Scan::PgDn).Expect("April 1991").Ext(Scan::PgUp).Expect("March 1991");
  for (int i = 0; i < 6; ++i) Ext(Scan::PgDn);
  Expect("September 1991");
  // September 1991 begins on a Sunday; Labor Day is the Monday after it.
  feed.Look([this] {
    // The 1st takes slot 6, so the 2nd opens the second week at row 6 + 3 = 9. Cell cannot be used
    // here, as its offset fits March.
    EXPECT_EQ(con.Text(2, 9, 10), " 2        ") << con.Dump();
    EXPECT_EQ(con.Text(2, 10, 10), "  2 due   ");
    EXPECT_EQ(con.Text(2, 11, 10), "Labor Day ");
  });
  Type("A").Type("jb").Enter().Expect("Workload Calendar -- JB");
  feed.Look([this] { EXPECT_EQ(con.Text(2, 10, 10), "  1 due   ") << con.Dump(); });
  Ext(Scan::Home).Expect("March 1991").Esc();
  Run(WorkloadCalendarModule);
}

TEST_F(WorkloadTest, EnterListsTheDayAndAnEntryOpenedThereIsEditedAsInEditSingle) {
  Store(Entry("Acme", "910304", "P 2:00", "JB"));
  Store(Entry("Baker", "910304", "A 9:00", "KL"));
  Store(Entry("Carter", "910305", "", "JB"));
  Ext(Scan::Right).Ext(Scan::Right).Ext(Scan::Right).Enter();  // Monday the 4th
  Expect("Due Mon March  4, 1991 -- All attorneys").Expect("2 entries due");
  feed.Look([this] {
    // Listed by time, not in the order stored: Baker at 9:00 AM stands above Acme at 2:00 PM,
    // hence the Down that follows.
    EXPECT_NE(con.Text(2, 6, 78).find("Baker"), std::string::npos) << con.Dump();
    EXPECT_NE(con.Text(2, 7, 78).find("Acme"), std::string::npos);
  });
  Ext(Scan::Down).Enter().Showing("Acme");
  // Edit: to the date field, a week later (W there moves on to the time), done.
  Type("E").Tab(6).Type("W").F10().Expect("Changes stored.").Esc();
  Expect("1 entry due").Esc().Expect("Workload Calendar").Esc();
  Run(WorkloadCalendarModule);
  auto stored = ByDueDate();
  ASSERT_EQ(stored.size(), 3u);
  // A week on from the 4th is the 11th, which puts Acme after Baker and Carter.
  EXPECT_EQ(stored[2].entry.Client.view(), "Acme");
  EXPECT_EQ(stored[2].entry.DueDate.view(), "910311");
  ExpectKeysMatchEntries();
}

TEST_F(WorkloadTest, PrintingSendsTheGridAndEachDaysEntriesToThePrinter) {
  const std::string printer = "month.prn";
  // The variable names a file here, so that the output can be read back after the run.
  setenv("WXB_PRINTER", printer.c_str(), 1);
  DocketEntry e = Entry("Acme", "910315", "A 9:00", "JB");
  e.Action[0] = "File brief";
  Store(e);
  Store(Entry("Baker", "910402", "", "JB"));
  Type("P").Esc();
  Run(WorkloadCalendarModule);
  auto bytes = FileBytes(printer);
  const std::string report(bytes.begin(), bytes.end());
  EXPECT_NE(report.find("March 1991 -- All attorneys"), std::string::npos) << report;
  EXPECT_NE(report.find("Fri March 15, 1991"), std::string::npos) << report;
  EXPECT_NE(report.find(" 9:00 AM Acme"), std::string::npos) << report;
  EXPECT_NE(report.find("File brief"), std::string::npos);
  EXPECT_EQ(report.find("Baker"), std::string::npos);
  EXPECT_FALSE(PrinterOpen());
}

TEST_F(WorkloadTest, TheThresholdComesFromTheConfigurationsLastSpareItem) {
  // The item is looked up at each call; text that is no number and a zero both give the default of
  // 5.
  EXPECT_EQ(WorkloadThreshold(), 5);
  CurrentConfig.Item(Cfg::WorkloadThreshold) = "3";
  EXPECT_EQ(WorkloadThreshold(), 3);
  CurrentConfig.Item(Cfg::WorkloadThreshold) = "x";
  EXPECT_EQ(WorkloadThreshold(), 5);
  CurrentConfig.Item(Cfg::WorkloadThreshold) = "0";
  EXPECT_EQ(WorkloadThreshold(), 5);
}
}  // namespace
