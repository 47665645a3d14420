// The screen list over real docket files: which entries the range holds, how screens fill
// and how the paging keys move through them.
#include "shared/listing/listing.h"

#include <gtest/gtest.h>

#include "lister_fixture.h"

namespace {

// Builds the expected client names for `from` to `to`, both ends included, in the "Client %02d"
// form that DailyEntries gives its entries, so Clients(5, 8) can be compared directly with what
// ClientsShown reads off a remembered screen. In each test the docket, the configuration and the
// whole key script are set up before Run, because Run plays the script through to the end of the
// program; the remembered screens and the bell count are then checked.
std::vector<std::string> Clients(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "Client %02d", i);
    out.push_back(name);
  }
  return out;
}

TEST_F(ListerTest, RangeRunsFromTheEarliestEntryToTheEndDate) {
  // Record order differs from date order; two entries share a due-date key (same date, no
  // time, same first five letters) and must come in record order.
  MakeDocket({TestEntry("900704", "Smithers Z"), TestEntry("900101", "Early"),
              TestEntry("900705", "Too late"), TestEntry("900704", "Smith A"),
              TestEntry("891231", "Last century")});
  // With the clock at 20 June, the default configuration ends the range 14 days on, at 4 July: the
  // entries of the 4th are in and the one of the 5th is out. There is no lower limit, so the entry
  // of 1989 comes first.
  MakeConfig();
  Snap();
  // Esc ends the list and N declines the print question that follows. Without the second key the
  // script would run out before the program ends.
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(ClientsShown(screens[0]),
            (std::vector<std::string>{"Last century", "Early", "Smithers Z", "Smith A"}));
  EXPECT_EQ(ScreenRow(screens[0], 2).substr(4, 29), "Docket Report, by Due Date:  ");
  EXPECT_EQ(ScreenRow(screens[0], 2).substr(34, 22), "First entry  to 7/4/90");
  EXPECT_TRUE(Shows(screens[0], "End of List")) << "the fourth is the last of the range";
}

// The argument d0 sets the days ahead to zero, which moves the end of the range from 4 July back
// to 20 June. An entry at 11:30 PM today must still be inside it, and tomorrow's outside.
TEST_F(ListerTest, DaysAheadZeroEndsWithTodaysLastEntryWhateverItsTime) {
  // The earliest entry is today itself: the range must still stop at today.
  MakeDocket({TestEntry("900620", "Morning", 0, "A 8:00"), TestEntry("900621", "Tomorrow"),
              TestEntry("900620", "Late night", 0, "P11:30"), TestEntry("900720", "Later")});
  MakeConfig();
  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run({"d0"}), 0);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(ClientsShown(screens[0]), (std::vector<std::string>{"Morning", "Late night"}))
      << screens[0];
  EXPECT_TRUE(Shows(screens[0], "End of List"));
}

TEST_F(ListerTest, EntryLayoutOnTheScreen) {
  DocketEntry e = TestEntry("900605", "Acme Widgets", 2, "A 9:05");
  e.Attorneys[1] = "KLM";
  // The second entry has neither attorney nor reference: only its record number shows.
  DocketEntry bare = TestEntry("900606", "No attorney");
  // TestEntry fills in an attorney and a reference, so both have to be emptied to get the bare
  // last line.
  bare.Attorneys[0] = "";
  bare.RefNo = "";
  MakeDocket({e, bare});
  MakeConfig();
  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(screens.size(), 1u);
  const std::string& s = screens[0];
  // Takes rows and columns counted from 1, as on the screen; only the column needs the shift here,
  // since ScreenRow shifts the row itself.
  auto at = [&](int row, int col, size_t len) { return ScreenRow(s, row).substr(col - 1, len); };
  std::string blank(80, ' ');
  EXPECT_EQ(at(4, 1, 28), "  6/5/90" + std::string(8, ' ') + "Acme Widgets");
  EXPECT_EQ(at(5, 17, 22), "Matter of Acme Widgets");
  // The stored time "A 9:05" is shown as " 9:05 AM" from column 5. Four blanks, eight characters
  // of time and four more blanks bring the action to column 17, under the client and the matter.
  EXPECT_EQ(at(6, 1, 31), "    " + std::string(" 9:05 AM") + "    File the answer");
  EXPECT_EQ(at(7, 17, 12), "and serve it");
  EXPECT_EQ(at(8, 17, 7), "by hand");
  EXPECT_EQ(at(9, 17, 19), "Attys:  JB   KLM   ");
  EXPECT_EQ(at(9, 45, 8), "Ref: R-1");
  EXPECT_EQ(at(9, 68, 10), "Rec.:    1");
  EXPECT_EQ(ScreenRow(s, 10), blank);
  // The first entry takes rows 4 to 9 and a blank row 10, seven lines with its two extra actions.
  // The second therefore starts on row 11, with its action on row 13 and its record number on row
  // 14.
  EXPECT_EQ(at(13, 1, 32), std::string(16, ' ') + "File the answer ");
  EXPECT_EQ(at(14, 1, 67), std::string(67, ' '));
  EXPECT_EQ(at(14, 68, 10), "Rec.:    2");
  EXPECT_EQ(at(24, 2, 78), std::string(32, '*') + " End of List " + std::string(33, '*'));
  EXPECT_EQ(at(25, 11, 59), " PgUp " + std::string(4, ' ') + " PgDn " + std::string(4, ' ') +
                                " Home " + std::string(4, ' ') + " End " + std::string(4, ' ') +
                                " Quit " + std::string(4, ' ') + " F1  Help ");
}

// One docket and one key sequence. The length of `extras` also sets the number of entries. An
// entry takes five lines plus its extra ones, and rows 4 to 24 give 21 lines: four plain entries
// use 20, three with two extras use exactly 21, and 7 + 7 + 5 = 19 leaves too little for a fourth.
struct PagingCase {
  const char* name;
  std::vector<int> extras;  // extra lines of each entry, in date order
  std::vector<uint8_t> keys;
  std::vector<std::string> shown;  // on the screen the last key leads to
  bool endOfList;
};

// ListerTest is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PagingTest : public ListerTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingTest, ScreenAfterKeys) {
  const PagingCase& c = GetParam();
  MakeDocket(DailyEntries(static_cast<int>(c.extras.size()), c.extras));
  MakeConfig();
  for (uint8_t scan : c.keys) feed.Ext(scan);
  // Queued after the paging keys, so the one remembered screen is the one the last key led to.
  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(ClientsShown(screens.back()), c.shown) << screens.back();
  EXPECT_EQ(Shows(screens.back(), "End of List"), c.endOfList) << screens.back();
  // A refused key rings the bell, so this also shows that Up and Down are passed over silently.
  EXPECT_EQ(con.bells, 0);
}

const std::vector<int> k12Plain(12, 0);

// PgUp and End step back four entries, or three when those four have more than one extra line
// between them. In the case with extras on entries 5 and 6, the second screen holds 5 to 7 (6 + 6
// + 5 = 17 lines) and the third starts at 8. Four back would be entry 4, but 4 to 7 need 22 lines
// and entry 7 would be cut off, so the screen starts at 5. End over ten entries with extras on 7
// and 8 likewise shows 8 to 10.
INSTANTIATE_TEST_SUITE_P(
    Lister, PagingTest,
    ::testing::Values(
        PagingCase{"FourPlainEntriesFillAScreen", {0, 0, 0, 0, 0}, {}, Clients(1, 4), false},
        PagingCase{"ThirdSevenLineEntryFitsExactly", {2, 2, 2, 0}, {}, Clients(1, 3), false},
        PagingCase{
            "FourthEntryDoesNotFitAfterNineteenLines", {2, 2, 0, 0}, {}, Clients(1, 3), false},
        PagingCase{
            "PgDnContinuesAfterTheLastShown", {2, 2, 0, 0, 0}, {Scan::PgDn}, Clients(4, 5), true},
        PagingCase{"PgUpGoesBackFourEntries",
                   k12Plain,
                   {Scan::PgDn, Scan::PgDn, Scan::PgUp},
                   Clients(5, 8),
                   false},
        PagingCase{"PgUpReturnsToTheFirstWhenFewerThanFourPrecede",
                   {2, 2, 2, 0, 0, 0, 0},
                   {Scan::PgDn, Scan::PgUp},
                   Clients(1, 3),
                   false},
        PagingCase{"PgUpOverEntriesTooLargeForOneScreen",
                   {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
                   {Scan::PgDn, Scan::PgDn, Scan::PgUp},
                   Clients(5, 7),
                   false},
        PagingCase{"HomeGoesToTheFirstOfTheRange",
                   k12Plain,
                   {Scan::PgDn, Scan::PgDn, Scan::Home},
                   Clients(1, 4),
                   false},
        PagingCase{
            "EndShowsTheLastFour", std::vector<int>(10, 0), {Scan::End}, Clients(7, 10), true},
        PagingCase{"EndShowsTheLastThreeWhenTheirExtraLinesExceedOne",
                   {0, 0, 0, 0, 0, 0, 1, 1, 0, 0},
                   {Scan::End},
                   Clients(8, 10),
                   true},
        PagingCase{"UpAndDownAreIgnored",
                   k12Plain,
                   {Scan::Up, Scan::Down, Scan::PgDn},
                   Clients(5, 8),
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// With a single entry in range, the first screen is both top and end of the list. The two dockets
// differ in what follows that entry in the index: one beyond the range end, or nothing at all.
TEST_F(ListerTest, OneEntryRangeRefusesEveryPagingKey) {
  struct Docket {
    const char* name;
    std::vector<DocketEntry> entries;
  };
  const Docket dockets[] = {
      {"one of two", {TestEntry("900610", "Only one"), TestEntry("900801", "Beyond")}},
      {"the only entry of the index", {TestEntry("900610", "Only one")}}};
  struct Refusal {
    uint8_t scan;
    const char* message;
  };
  const Refusal refusals[] = {{Scan::PgDn, "You're already at the end of the list."},
                              {Scan::End, "You're already at the end of the list."},
                              {Scan::PgUp, "You're already at the top of the list."},
                              {Scan::Home, "You're already at the top of the list."}};
  for (const Docket& d : dockets) {
    SCOPED_TRACE(d.name);
    MakeDocket(d.entries);
    MakeConfig();
    // Both dockets run within one test, so the screens and bells of the first must be cleared
    // before the second is counted.
    screens.clear();
    con.bells = 0;
    for (const Refusal& r : refusals) {
      feed.Ext(r.scan);
      // Only queued here; the check runs inside Run, after the key is handled and before the space
      // removes the message.
      feed.Look([this, r] { EXPECT_TRUE(con.Find(r.message)) << r.message << "\n" << con.Dump(); });
      feed.Char(' ');  // leaves the message box
    }
    Snap();
    feed.Char('q').Char(Ascii::Esc);  // Esc at the print question is a no
    EXPECT_EQ(Run(), 0);
    // One bell for each of the four refused keys; q, the spaces and Esc add none.
    EXPECT_EQ(con.bells, 4);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(ClientsShown(screens[0]), std::vector<std::string>{"Only one"});
    EXPECT_TRUE(Shows(screens[0], "End of List"));
    // The printer points at this file, so its absence shows that answering no sent nothing to
    // print.
    EXPECT_FALSE(fs::exists(printout_));
    ResetAll();
  }
}

TEST_F(ListerTest, HelpPageAndRefusedKeys) {
  MakeDocket(DailyEntries(2));
  MakeConfig();
  Snap();
  feed.Ext(Scan::F1);
  feed.Look([this] {
    EXPECT_TRUE(con.Find("Listing Procedure")) << con.Dump();
    // The page names the keys the list takes (Q and Esc end it; M is refused).
    EXPECT_TRUE(con.Find("or Q or Esc will end the list")) << con.Dump();
    EXPECT_FALSE(con.Find("hitting M")) << con.Dump();
    EXPECT_TRUE(con.Find("Press Any Key to Return"));
  });
  feed.Char('x');  // leaves the help page
  // The three snaps are taken before the help page, after it, and after the refused keys, so the
  // later two can be compared with the first.
  Snap();
  feed.Char('Z');      // a letter the list does not take: bell
  feed.Ext(Scan::F5);  // an extended key it does not know: bell
  feed.Char('R');      // not taken either
  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  // Z, F5 and R ring once each; the x that leaves the help page does not.
  EXPECT_EQ(con.bells, 3);
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[1], screens[0]) << "the help page puts the list back";
  EXPECT_EQ(screens[2], screens[0]) << "refused keys leave the list as it was";
  EXPECT_EQ(ClientsShown(screens[0]), Clients(1, 2));
}

// An index with no entries and one whose first entry falls on 5 July, a day past the end of the
// range, must lead to the same message and an orderly end.
TEST_F(ListerTest, NoEntriesFound) {
  struct Case {
    const char* name;
    std::vector<DocketEntry> entries;
  };
  const Case cases[] = {{"empty index", {}},
                        {"first entry beyond the end", {TestEntry("900705", "Too late")}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocket(c.entries);
    MakeConfig();
    screens.clear();
    Snap();
    feed.Char(' ');  // the message box; the script holds no answer to a print question
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Shows(screens[0], "No entries found.  Please try again.")) << screens[0];
    // The whole script was used up: the space closed the message box and the program ended without
    // asking for another key.
    EXPECT_TRUE(feed.Done());
    ResetAll();
  }
}

}  // namespace
