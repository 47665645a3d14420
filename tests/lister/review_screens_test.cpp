// The lister's screens in their colours: the list with its end line and key legend, the
// print question, the not-ready window and the printing notice.
#include <string>
#include <vector>

#include "lister_fixture.h"
#include "screen/review_cells.h"

namespace {
class ListerScreensTest : public ListerTest {
 protected:
  void ExpectAtWait(std::vector<ScreenText> table) {
    feed.Look([this, table = std::move(table)] { ExpectScreenTexts(con, table); });
  }
};

TEST_F(ListerScreensTest, ListAndPrintQuestion) {
  MakeDocket(DailyEntries(1));
  MakeConfig();
  // 20 June 1990 and 14 days ahead; the list area's row 1 is screen row 4.
  ExpectAtWait({
      {5, 2, "Docket Report, by Due Date:  ", 10, 0},
      {35, 2, "First entry  to 7/4/90", 10, 0},
      {3, 4, "6/1/90", 11, 0},
      {2, 24, std::string(32, '*'), 5, 0},
      {34, 24, " End of List ", 14, 5},
      {47, 24, std::string(33, '*'), 5, 0},
      {11, 25, " PgUp ", 1, 3},
      {17, 25, "    ", 1, 1},
      {21, 25, " PgDn ", 1, 3},
      {27, 25, "    ", 1, 1},
      {31, 25, " Home ", 1, 3},
      {37, 25, "    ", 1, 1},
      {41, 25, " End ", 1, 3},
      {46, 25, "    ", 1, 1},
      {50, 25, " Q", 1, 3},
      {52, 25, "uit ", 7, 1},
      {56, 25, "    ", 1, 1},
      {60, 25, " F1 ", 1, 3},
      {64, 25, " Help ", 7, 1},
  });
  feed.Char(Ascii::Esc);
  // Window 11 from (23,9): its inside starts at column 24, row 10.
  ExpectAtWait({
      {23, 9, "\xC9", 14, 5},
      {26, 11, "Shall I print this List?  (", 15, 5},
      {53, 11, "Y/N", 11, 5},
      {56, 11, ")", 15, 5},
  });
  feed.Char('N');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(feed.Done());
}

// A report output that is not ready until the test says so, and that takes a look at the
// screen as the first bytes go out.
bool printerOn = false;
const ScriptedConsole* watched = nullptr;
std::string noticeText;
std::vector<uint8_t> noticeAttrs;
int WatchSend(std::string_view) {
  if (noticeText.empty()) {
    // Window 10 from (23,4): its inside starts at column 24, row 5.
    noticeText = watched->Text(26, 6, 31);
    for (int c = 26; c < 26 + 31; ++c) noticeAttrs.push_back(watched->AttrAt(c, 6));
  }
  return 0;
}

TEST_F(ListerScreensTest, PrinterNotReadyAndPrintingNotice) {
  MakeDocket(DailyEntries(1));
  MakeConfig();
  printerOn = false;
  watched = &con;
  noticeText.clear();
  noticeAttrs.clear();
  feed.Char(Ascii::Esc).Char('Y');
  // Window 9 from (21,9): its inside starts at column 22, row 10.
  feed.Look([this] {
    ExpectScreenTexts(con, {
                               {21, 9, "\xC9", 14, 5},
                               {27, 11, "Your printer is not ready.", 11, 5},
                               {29, 13, "Please turn it on now.", 11, 5},
                               {25, 15, "Then press any key to continue.", 11, 5},
                               {29, 18, "Press Esc to bail out.", 14, 5},
                           });
    printerOn = true;
  });
  feed.Char(' ');
  // Run() resets nothing of the report output; the fixture's reset puts the printer back.
  ListerKit.printer = {[] { return printerOn; }, WatchSend, "the test printer"};
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(noticeText, "Printing now.  Please stand by.");
  EXPECT_EQ(noticeAttrs, std::vector<uint8_t>(31, AttrOf(30, 1)));  // blinking yellow on blue
}
}  // namespace
