// The desk's windows as the user sees them while they wait for a key: every fixed text in
// its place and colours, for the date options, the Add Time window, the code prompt and
// list, the delete question and the rebuild panel.
#include <string>
#include <vector>

#include "desk/codes_fixture.h"
#include "desk/entry/date_options.h"
#include "desk/entry/entry_form.h"
#include "desk/entry/entry_ops.h"
#include "screen/review_cells.h"
#include "shared/docket/config.h"
#include "shared/screen/windows.h"

namespace {
const std::string kEnter = "\x11\xD9";

class ReviewScreensTest : public CodesTest {
 protected:
  // Checks the table at the next wait.
  void ExpectAtWait(std::vector<ScreenText> table) {
    feed.Look([this, table = std::move(table)] { ExpectScreenTexts(con, table); });
  }
};

TEST_F(ReviewScreensTest, DateEditingOptionsWindow) {
  // Window 4 from (15,16): its inside starts at column 16, row 17.
  const std::vector<ScreenText> common = {
      {30, 17, "Date Editing Options", 15, 1},
      {20, 20, "A", 10, 1},
      {21, 20, "dd Time window    ", 3, 1},
      {52, 20, "E", 10, 1},
      {53, 20, "dit Date", 3, 1},
      {20, 22, "Advance date one:", -1, 0},
      {39, 22, "D", 10, 1},
      {40, 22, "ay", 3, 1},
      {44, 22, "W", 10, 1},
      {45, 22, "eek", 3, 1},
      {50, 22, "M", 10, 1},
      {51, 22, "onth", 3, 1},
      {57, 22, "Y", 10, 1},
      {58, 22, "ear", 3, 1},
      {15, 16, "\xC9", 14, 1},  // double frame
  };
  std::vector<ScreenText> legend = common;
  for (const ScreenText& t : std::vector<ScreenText>{{17, 24, kEnter + ", TAB", 10, 1},
                                                     {24, 24, " Next", 3, 1},
                                                     {29, 24, "       Sh+TAB", 10, 1},
                                                     {42, 24, " Prev      ", 3, 1},
                                                     {53, 24, "   Esc", 10, 1},
                                                     {59, 24, " Quit", 3, 1}})
    legend.push_back(t);
  std::vector<ScreenText> bare = common;
  bare.push_back({17, 24, "   Esc", 10, 1});
  bare.push_back({23, 24, " Quit", 3, 1});

  for (bool withLegend : {true, false}) {
    SCOPED_TRACE(withLegend ? "with the legend" : "without the legend");
    ExpectAtWait(withLegend ? legend : bare);
    feed.Char(27);
    PString<6> date("910315");
    uint8_t key = 0;
    DateEditingOptions(date, key, withLegend);
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(key, 27);
  }
}

TEST_F(ReviewScreensTest, AddTimeWindowThroughAPass) {
  // Window 4 from (17,2): its inside starts at column 18, row 3.
  ExpectAtWait({
      {35, 4, " Add Time ", 15, 4},
      {20, 6, "Old Date: ", 1, 3},
      {30, 6, " 3/1/91 ", 14, 1},
      {43, 6, "New Date:           ", 1, 3},
      {20, 8, "Add:  ", 1, 3},
      {26, 8, " Days ", 14, 1},
      {32, 8, " Weeks  Months  Years ", 0, 3},
      {32, 10, "How many?", 1, 3},
      {19, 14, "F1", 0, 3},
      {21, 14, "  Help", 4, 3},
      {53, 14, "ESC", 0, 3},
      {56, 14, "  Quit", 4, 3},
      {26, 12, " \x1B \x1A, TAB", 0, 7},
      {35, 12, "  Choose    ", 4, 7},
      {47, 12, kEnter, 0, 7},
      {49, 12, "  Select ", 4, 7},
  });
  feed.Char(9);  // Tab: on to Weeks
  ExpectAtWait({{26, 8, " Days ", 0, 3}, {32, 8, " Weeks ", 14, 1}, {39, 8, " Months ", 0, 3}});
  feed.Char(13);
  ExpectAtWait({{26, 12, std::string(33, ' '), 1, 3}});
  feed.Type("2").Char(13);
  ExpectAtWait({
      {42, 10, "   2 ", 14, 1},
      {53, 6, " 3/15/91 ", 14, 1},
      {35, 12, " OK? (Y/N) ", 10, 4},
  });
  feed.Type("y");
  PString<6> date("910301");
  AddTimeWindow(date);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(date.view(), "910315");
}

TEST_F(ReviewScreensTest, CodePromptWithAndWithoutTheList) {
  AddCodes({{"ACME", "Acme Widgets"}});
  ASSERT_TRUE(OpenCodeFiles());
  // Window 13 from (18,18), single frame: its inside starts at column 19, row 19.
  const std::vector<ScreenText> prompt = {
      {18, 18, "\xDA", 15, 1},
      {20, 20, "Enter Client/Matter code:  ", 15, 1},
  };
  std::vector<ScreenText> withList = prompt;
  withList.push_back({31, 21, "F9  Code List", 14, 1});
  std::vector<ScreenText> without = prompt;
  without.push_back({31, 21, "             ", 15, 1});
  for (bool list : {true, false}) {
    SCOPED_TRACE(list ? "with the list" : "without the list");
    ExpectAtWait(list ? withList : without);
    feed.Type("acme").Char(13);
    uint8_t key = 0;
    EnterCode(list, key);
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(EnteredCode.view(), "ACME");
  }
  CloseCodeFiles();
}

TEST_F(ReviewScreensTest, CodeListWindowAndItsBar) {
  AddCodes(Numbered(3));  // K0002, K0004, K0006
  ASSERT_TRUE(OpenCodeFiles());
  // Window 14 from (44,6): its inside starts at column 45, row 7.
  ExpectAtWait({
      {44, 6, "\xC9", 1, 3},
      {49, 8, " Client/Matter Codes ", 0, 3},
      {54, 10, " K0002 ", 14, 4},
      {54, 11, " K0004 ", 1, 3},
      {54, 12, " K0006 ", 1, 3},
      {54, 13, "       ", 1, 3},
      {47, 21, " Home  End   PgUp  PgDn   \x18  \x19 ", 4, 3},
      {47, 22, kEnter + " ", 4, 3},
      {50, 22, "Select    ", 1, 3},
      {60, 22, "Q", 4, 3},
      {61, 22, "uit    ", 1, 3},
      {68, 22, "F1", 4, 3},
      {70, 22, " Help ", 1, 3},
  });
  feed.Ext(Scan::Down);
  ExpectAtWait({{54, 10, " K0002 ", 1, 3}, {54, 11, " K0004 ", 14, 4}});
  feed.Char(13);
  CodeText code;
  uint8_t key = 0;
  PickCode(code, key);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(code.view(), "K0004");
  CloseWindow();
  CloseCodeFiles();
}

TEST_F(ReviewScreensTest, EditCodesSelectAndDeleteQuestion) {
  AddCodes({{"A", "Alpha"}, {"B", "Bravo"}});
  // Only its text colour is given; the background is the cleared screen's.
  feed.Look([this] {
    EXPECT_EQ(con.Text(20, 8, 14), "Select a code:");
    EXPECT_EQ(con.AttrAt(20, 8) & 0x0F, 11);
  });
  feed.Char(13);  // the first code
  feed.Type("d");
  // Window 11 from (28,12): its inside starts at column 29, row 13.
  ExpectAtWait({{20, 8, std::string(14, ' '), -1, 0},
                {28, 12, "\xC9", 15, 4},
                {31, 14, "Are you sure? (Y/N)", 14, 4}});
  feed.Type("y");
  feed.Type("n");  // Continue editing? No.
  EditCodes();
  EXPECT_TRUE(feed.Done());
  ASSERT_EQ(OnFile().size(), 1u);
  EXPECT_EQ(OnFile()[0].first, "B");
}

TEST_F(ReviewScreensTest, RebuildPanel) {
  AddCodes({{"A", "Alpha"}, {"B", "Bravo"}});
  // Window 1 from (24,2): its inside starts at column 25, row 3.
  ExpectAtWait({
      {24, 2, "\xC9", 4, 1},
      {31, 4, "Rebuild Client Codes", 14, 1},
      {27, 7, "Total active codes:  ", 11, 1},
      {49, 7, "    2", 14, 1},
      {27, 9, "Old data: ", 11, 1},
      {29, 10, "Total codes:", 11, 1},
      {49, 10, "    2", 14, 1},
      {29, 11, "Bytes of data:", 11, 1},
      {27, 13, "Records read:        ", 11, 1},
      {49, 13, "    2", 14, 1},
      {27, 15, "New data: ", 11, 1},
      {29, 16, "Total codes:", 11, 1},
      {49, 16, "    2", 14, 1},
      {29, 17, "Bytes of data:", 11, 1},
      {26, 19, "  Press any key to continue  ", 11, 4},
  });
  feed.Char(' ');
  RebuildCodeFiles();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(WindowStack.depth, 0);
}
TEST_F(ReviewScreensTest, DeleteProblemBox) {
  // Window 22 from (13,3), single frame: its inside starts at column 14, row 4.
  ExpectAtWait({
      {13, 3, "\xDA", 3, 1},
      {16, 5, "I encountered a problem while deleting that record.", 15, 1},
      {16, 7, "  You should Rebuild Indexes as soon as possible.", 15, 1},
      {16, 9, "  See the Documentation if you have any questions.", 15, 1},
      {16, 12, "            Press any key to continue.", 14, 1},
  });
  feed.Char(' ');
  const std::vector<uint8_t> before(con.Image(), con.Image() + 4000);
  ShowDeleteProblem();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(std::vector<uint8_t>(con.Image(), con.Image() + 4000), before);
}

TEST_F(ReviewScreensTest, SearchOrderQuestionAndItsHelp) {
  // Window 4 from (22,3), single frame: its inside starts at column 23, row 4.
  std::vector<ScreenText> window = {{22, 3, "\xDA", 14, 1},
                                    {25, 5, "In what order should I search?", 15, 1}};
  const struct {
    int row;
    std::string text;
  } items[] = {{8, "Client"},    {10, "Due Date"}, {12, "Attorney"},
               {14, "Ref. No."}, {17, "Quit"},     {19, "Help"}};
  for (const auto& item : items) {
    window.push_back({37, item.row, item.text.substr(0, 1), 12, 1});
    window.push_back({38, item.row, item.text.substr(1), 7, 1});
  }
  ExpectAtWait(window);
  feed.Type("h");
  ExpectAtWait(window);  // asked again after the help page
  feed.Type("d");
  uint8_t letter = 0;
  AskSearchOrder(letter);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(letter, 'D');
  EXPECT_EQ(HelpPages(), std::vector<int>{17});
  EXPECT_EQ(WindowStack.depth, 0);
}
TEST_F(ReviewScreensTest, EntryFormColoursInBothSchemes) {
  CurrentConfig.Item(Cfg::UseTimeField) = "Y";
  // Reverse pairs are the plain pair in colour and black on grey in the monochrome scheme.
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "monochrome" : "colour");
    MonoScheme = mono;
    const int rf = mono ? 0 : 10, rb = mono ? 7 : 0;   // SetReverseColors(10, 0)
    const int tf = mono ? 7 : 12, wf = mono ? 7 : 14;  // the title, the key words
    const int ef = mono ? 0 : 11, eb = mono ? 7 : 1;   // a field being edited
    const std::string clientField(50, ' ');
    ExpectAtWait({
        {33, 2, " Wexlarbourne ", rf, rb},
        {31, 4, "Docket Entry Form", tf, 0},
        {13, 8, "Client:", 7, 0},
        {13, 10, "Matter:", 7, 0},
        {13, 12, "Attorneys:", 7, 0},
        {50, 12, "Ref. No.:", 7, 0},
        {13, 14, "Due Date:", 7, 0},
        {40, 14, "Time:", 7, 0},
        {13, 16, "Action:", 7, 0},
        {25, 8, clientField, ef, eb},
        {2, 23, "F1", rf, rb},
        {4, 23, " Help", wf, 0},
        {23, 23, "F9", rf, rb},
        {25, 23, " Code", wf, 0},
        {44, 23, kEnter + ", TAB", rf, rb},
        {51, 23, " Next", wf, 0},
        {72, 23, "Esc", rf, rb},
        {75, 23, " Quit", wf, 0},
    });
    feed.Char(27);
    DrawEntryForm();
    DocketEntry e;
    uint8_t key = 0;
    EditEntry(e, key);
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(key, 27);
  }
}
TEST_F(ReviewScreensTest, CodesFromTheDocketShowTheCodeGiven) {
  CreateDocketFiles('B');
  Store(Entry("Alpha", "910401"));
  CloseDocketFiles();
  // SearchPrompt for a client: window 6 from (13,4), its inside from column 14, row 5.
  ExpectAtWait({{13, 4, "\xDA", 7, 1}, {16, 6, "First Client:  ", 7, 1}});
  feed.Type("alpha").Char(13);
  feed.Type("a1").Char(13);
  // Under the prompt bar of the next question, on the code data entry form.
  ExpectAtWait({{25, 15, "Client / Matter Code:  ", 11, 0}, {48, 15, "A1", 10, 0}});
  feed.Char(27);
  AddCodesFromDocket();
  EXPECT_TRUE(feed.Done());
}
}  // namespace
