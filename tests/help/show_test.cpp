#include <gtest/gtest.h>

#include "help_fixture.h"
#include "shared/platform/keys.h"
#include "shared/platform/program.h"
#include "shared/screen/windows.h"

namespace {

class ShowHelpTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    std::vector<HelpImage> pages;
    for (int p = 1; p <= 55; ++p) pages.push_back(NumberedPage(p));
    WriteHelpFiles(pages);
    // Something to put back: a window with text in it over a drawn screen.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        con.PutCell(c, r, static_cast<uint8_t>('0' + (c + r) % 10), 0x2E);
    con.SetCursorPos(12, 7);
  }
  // Runs ShowHelp and answers the page on the screen at each wait for a key.
  std::vector<int> PagesSeen(int page) {
    std::vector<int> seen;
    con.onWait = [&] {
      seen.push_back(PageOnScreen());
      cursors.emplace_back(con.CursorCol(), con.CursorRow());
    };
    ShowHelp(page);
    con.onWait = nullptr;
    return seen;
  }
  std::vector<std::pair<int, int>> cursors;
};

// Every page the file holds is reached by leafing: N goes on past page 50 and wraps from
// the last page to the first, P from the first to the last.
TEST_F(ShowHelpTest, NAndPLeafThroughEveryPageWrappingAtTheLast) {
  struct Case {
    int start;
    const char* keys;
    std::vector<int> seen;
  } cases[] = {
      {50, "N", {50, 51}},      {1, "P", {1, 55}},        {2, "np", {2, 3, 2}},
      {53, "PP", {53, 52, 51}}, {53, "NN", {53, 54, 55}}, {55, "Nn", {55, 1, 2}},
      {51, "pP", {51, 50, 49}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    std::vector<uint8_t> before = Screen();
    cursors.clear();
    con.Type(c.keys).Char(Ascii::Esc);
    EXPECT_EQ(PagesSeen(c.start), c.seen);
    for (auto [col, row] : cursors) EXPECT_EQ(std::pair(col, row), std::pair(70, 24));
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(std::pair(con.CursorCol(), con.CursorRow()), std::pair(12, 7));
    EXPECT_EQ(con.PendingKeys(), 0u);
  }
}

TEST_F(ShowHelpTest, LeavingWithAnExtendedKeyLeavesNothingPending) {
  // Down's scan code is the code of "P", Up's of "H": neither may act or stay behind.
  for (uint8_t scan : {Scan::Down, Scan::Up, Scan::Left, Scan::F1}) {
    con.Ext(scan);
    EXPECT_EQ(PagesSeen(5), std::vector<int>{5});
    EXPECT_FALSE(con.KeyPressed());
  }
}

TEST_F(ShowHelpTest, OpenWindowsAndTheirScreenAreAsBefore) {
  DefineWindow(4, 24, 4, 56, 21, 2, 4, 1);
  OpenWindow(4);
  Crt::WriteAt(3, 2, "Inside the window");
  std::vector<uint8_t> before = Screen();
  const WindowDescriptor current = CurrentWindow;
  const int depth = WindowStack.depth;
  const int x = Crt::WhereX(), y = Crt::WhereY();
  const uint8_t attr = Crt::TextAttr();

  con.Type("NP").Char(Ascii::Esc);
  EXPECT_EQ(PagesSeen(7), (std::vector<int>{7, 8, 7}));
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(WindowStack.depth, depth);
  EXPECT_EQ(CurrentWindow, current);
  EXPECT_EQ(std::pair(Crt::WhereX(), Crt::WhereY()), std::pair(x, y));
  EXPECT_EQ(Crt::TextAttr(), attr);
  EXPECT_EQ(std::pair(Crt::WinX1(), Crt::WinY1()), std::pair(25, 5));

  CloseWindow();
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(ShowHelpTest, MonochromeShowsThePageGreyOnBlack) {
  MonoScheme = true;
  const HelpImage page = NumberedPage(9);
  bool checked = false;
  con.onWait = [&] {
    for (int c = 0; c < 2000; ++c) {
      ASSERT_EQ(con.Image()[2 * c], page[2 * c]);
      ASSERT_EQ(con.Image()[2 * c + 1], 0x07);
    }
    checked = true;
  };
  con.Char(Ascii::Esc);
  ShowHelp(9);
  EXPECT_TRUE(checked);
}

TEST_F(ShowHelpTest, MissingFilesAreReportedAndTheCallerCarriesOn) {
  struct Case {
    bool dat, ptr;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const Case& c : cases) {
    if (!c.dat) std::filesystem::remove("WXBSCR.DAT");
    if (!c.ptr) std::filesystem::remove("WXBSCR.PTR");
    std::vector<uint8_t> before = Screen();
    bool told = false;
    con.onWait = [&] { told = con.Find("Help Screen file not located.  Bailing out now."); };
    con.Char('N');
    ShowHelp(1);
    EXPECT_TRUE(told) << c.dat << c.ptr;
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(WindowStack.depth, 0);
    SetUp();  // the files back for the next case
  }
}

TEST_F(ShowHelpTest, APageTheTableDoesNotHoldIsReported) {
  for (int page : {0, 56, -3}) {
    std::vector<uint8_t> before = Screen();
    bool told = false;
    con.onWait = [&] { told = con.Find("That page isn't in the help file."); };
    con.Char(Ascii::Esc);
    ShowHelp(page);
    EXPECT_TRUE(told) << page;
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(con.PendingKeys(), 0u);
  }
}

TEST_F(ShowHelpTest, DamagedPageRecordsShowWhatLiesWithinTheData) {
  EncodedHelpPage first = EncodeHelpImage(NumberedPage(1));
  std::vector<uint8_t> data = first.bytes;
  data.resize(data.size() + 5000, 0x01);  // more bytes than a page may have
  WriteBytes("WXBSCR.DAT", data);
  std::vector<uint8_t> table;
  AppendPageRecord(table, static_cast<uint32_t>(-5), 0, 100);  // start before the file
  AppendPageRecord(table, 100, 0, 50);                         // end before start
  AppendPageRecord(table, 0, 0, 1u << 30);                     // far too long
  AppendPageRecord(table, 90000, 0, 94000);                    // beyond the end of the file
  WriteBytes("WXBSCR.PTR", table);

  const std::vector<uint8_t> blank(Console::kImageBytes, 0);
  const HelpImage firstImage = NumberedPage(1);
  const std::vector<uint8_t> firstPage(firstImage.begin(), firstImage.end());
  const std::vector<uint8_t>* want[] = {&blank, &blank, &firstPage, &blank};
  for (int page = 1; page <= 4; ++page) {
    std::vector<uint8_t> shown;
    con.onWait = [&] { shown = Screen(); };
    con.Char(Ascii::Esc);
    ShowHelp(page);
    EXPECT_EQ(shown, *want[page - 1]) << "page " << page;
  }
}

TEST_F(ShowHelpTest, AFailingReadEndsTheProgramWithItsCode) {
  files.failReadCode = 100;
  con.Char(Ascii::Esc);
  try {
    ShowHelp(3);
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.exitCode, 100);
  }
}

}  // namespace
