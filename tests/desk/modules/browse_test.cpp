/*
 * Checks the browse list by typing keys into it and reading the screen back. Numbered clients, due
 * on successive days, make the expected page plain arithmetic, so each position is given as the
 * client on the top line and the client under the bar. Sees queues such a check between
 * keystrokes, and Run plays the keys and checks together. The later tests delete an entry from
 * within the list and browse entries that have more than one attorney.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_text.h"

namespace {
// The list takes screen rows 7 to 21. The expected pages below rest on these 15 lines: a page that
// starts at C01 ends at C15, and the last page of 40 starts at C26.
constexpr int kFirstRow = 7, kRows = 15;
constexpr uint8_t kBarAttr = 0x1B;  // colour 11 on 1 through the identity table

// The zero in front keeps text order equal to number order, so C09 comes before C10.
std::string Client(int n) {
  char s[8];
  std::snprintf(s, sizeof s, "C%02d", n);
  return s;
}

class BrowseTest : public ModuleTest {
 protected:
  // Entries C01..C40 due one day after another from 1 April 1991, so that client and
  // due-date order agree.
  void StoreEntries(int count) {
    for (int n = 1; n <= count; ++n) {
      DateText date("910401");
      AddDays(date, n - 1);
      // Odd numbers get a time and even ones none, so that two neighbouring lines show both a
      // filled and a blank time column.
      DocketEntry e = Entry(Client(n).c_str(), date.str().c_str(), n % 2 ? "A 9:05" : "", "JB");
      e.Matter = "Matter " + Client(n);
      e.Action[0] = "Action of " + Client(n);
      Store(e);
    }
  }
  // The client on the top line and on the bar, as the screen shows them.
  struct View {
    std::string top, bar;
  };
  // The bar is found by its colour in column 2. With no such row the result is "none", which
  // matches no client and fails the check.
  View Seen() const {
    View v{con.Text(20, kFirstRow, 3), "none"};
    for (int r = kFirstRow; r < kFirstRow + kRows; ++r)
      if (con.AttrAt(2, r) == kBarAttr) v.bar = con.Text(20, r, 3);
    return v;
  }
  // The wanted view is captured by value because the check runs later, inside Run, when the
  // caller's temporary is gone.
  ModuleTest& Sees(View want) {
    feed.Look([this, want] {
      View got = Seen();
      EXPECT_EQ(got.top, want.top) << con.Dump();
      EXPECT_EQ(got.bar, want.bar) << con.Dump();
    });
    return *this;
  }
};

TEST_F(BrowseTest, ShowsOneLinePerEntryFromTheStartWithTheBarOnIt) {
  StoreEntries(40);
  // The start is typed in lower case and must still find C10.
  Type("C").Type("c10").Enter();
  std::string title, line10, line11, last;
  uint8_t barAttr = 0, nextAttr = 0;
  feed.Look([&] {
    title = con.Row(4);
    line10 = con.Row(kFirstRow);
    line11 = con.Row(kFirstRow + 1);
    last = con.Text(20, kFirstRow + kRows - 1, 3);
    barAttr = con.AttrAt(40, kFirstRow);
    nextAttr = con.AttrAt(40, kFirstRow + 1);
  });
  Esc();
  Run(BrowseModule);
  EXPECT_NE(title.find("Browsing by Client"), std::string::npos) << title;
  // Date, time, client, matter, first attorney and first action line in their columns.
  const struct {
    int col;
    const char* text;
  } cells[] = {{2, " 4/10/91 "},    {11, "         "}, {20, "C10 "},
               {39, "Matter C10 "}, {54, "JB "},       {58, "Action of C10 "}};
  // Screen columns count from 1 and string positions from 0, hence the minus one.
  for (const auto& c : cells)
    EXPECT_EQ(line10.substr(static_cast<size_t>(c.col - 1), std::string(c.text).size()), c.text)
        << line10;
  EXPECT_EQ(line11.substr(10, 9), " 9:05 AM ") << line11;
  EXPECT_EQ(last, "C24");
  EXPECT_EQ(barAttr, kBarAttr);
  EXPECT_NE(nextAttr, kBarAttr);
}

TEST_F(BrowseTest, TheBarAndThePageMoveWithTheKeys) {
  StoreEntries(40);
  struct Step {
    uint8_t scan;
    View after;
    int bells;  // rung so far
  };
  // A start at C35 has six entries left, too few for 15 lines, so the page begins at C26 and the
  // bar stands on the tenth line. PgUp from there shows C11 with the bar on C20, the same line.
  const struct {
    const char* what;
    const char* start;
    View first;
    std::vector<Step> steps;
  } cases[] = {
      {"down, then past the bottom row the page scrolls",
       "c01",
       {"C01", "C01"},
       {{Scan::Down, {"C01", "C02"}, 0},
        {Scan::End, {"C26", "C40"}, 0},
        {Scan::Home, {"C01", "C01"}, 0},
        {Scan::PgDn, {"C16", "C16"}, 0},
        {Scan::Up, {"C15", "C15"}, 0}}},
      {"the ends of the order ring the bell",
       "c01",
       {"C01", "C01"},
       {{Scan::Up, {"C01", "C01"}, 1},
        {Scan::PgUp, {"C01", "C01"}, 2},
        {Scan::End, {"C26", "C40"}, 2},
        {Scan::Down, {"C26", "C40"}, 3},
        {Scan::PgDn, {"C26", "C40"}, 4}}},
      {"a start near the end fills the page upwards",
       "c35",
       {"C26", "C35"},
       {{Scan::PgUp, {"C11", "C20"}, 0}, {Scan::PgDn, {"C26", "C35"}, 0}}},
      {"page up keeps the bar's row",
       "c20",
       {"C20", "C20"},
       {{Scan::Down, {"C20", "C21"}, 0}, {Scan::PgUp, {"C05", "C06"}, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The bell count adds up within a case, so it has to start from zero for each.
    con.bells = 0;
    Type("C").Type(c.start).Enter();
    Sees(c.first);
    for (const Step& s : c.steps) {
      Ext(s.scan);
      Sees(s.after);
      feed.Look([this, bells = s.bells] { EXPECT_EQ(con.bells, bells); });
    }
    Esc();
    Run(BrowseModule);
  }
}

TEST_F(BrowseTest, ScrollingOffTheBottomRow) {
  StoreEntries(40);
  Type("C").Type("c01").Enter();
  // Fourteen steps put the bar on the bottom line without scrolling; the fifteenth moves the page
  // by one line.
  for (int i = 0; i < kRows - 1; ++i) Ext(Scan::Down);
  Sees({"C01", "C15"}).Ext(Scan::Down);
  Sees({"C02", "C16"}).Esc();
  Run(BrowseModule);
}

TEST_F(BrowseTest, EnterOpensTheEntryAndTheListFollowsWhatWasDoneThere) {
  StoreEntries(20);
  Type("D").Type("4/3/91").Enter();
  Sees({"C03", "C03"});
  Ext(Scan::Down).Ext(Scan::Down);
  Sees({"C03", "C05"});
  // Deleting C05 brings up C06, and Esc returns to the list. C06 has moved up into the third line,
  // so the top stays at C03.
  Enter().Showing("C05").Type("D").Type("Y").Showing("C06").Esc();
  Sees({"C03", "C06"}).Esc();  // the bar keeps its row
  Run(BrowseModule);
  EXPECT_EQ(ByDueDate().size(), 19u);
  EXPECT_EQ(Clients()[4], "C06");
  ExpectKeysMatchEntries();
}

TEST_F(BrowseTest, TheAttorneyOrderListsAnEntryUnderEachOfItsAttorneys) {
  DocketEntry e = Entry("Both", "910410", "", "AB");
  e.Attorneys[1] = "CD";
  Store(e);
  Store(Entry("Single", "910405", "", "BC"));
  // An empty start begins at the first key of the order. Both has a key for AB and one for CD, so
  // it is listed twice, on either side of Single under BC.
  Type("A").Enter();
  std::vector<std::string> seen;
  feed.Look([&] {
    for (int r = kFirstRow; r < kFirstRow + 4; ++r) seen.push_back(con.Text(20, r, 6));
  });
  Esc();
  Run(BrowseModule);
  // Under AB, BC and CD; nothing after the end of the order.
  EXPECT_EQ(seen, (std::vector<std::string>{"Both  ", "Single", "Both  ", "      "}));
}
}  // namespace
