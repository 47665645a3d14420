#include "shared/screen/fatal_box.h"

#include <string>
#include <vector>

#include "screen/screen_fixture.h"

namespace {
using FatalBoxTest = ScreenTest;

TEST_F(FatalBoxTest, LayoutToneAndScreenAfterTheKey) {
  // Every cell gets a dot in 0x1E, so a blank inside the box proves it was painted and a dot
  // outside proves it was not.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) con.PutCell(c, r, '.', 0x1E);
  std::vector<uint8_t> box;
  con.onWait = [&] { box.assign(con.Image(), con.Image() + Console::kImageBytes); };
  con.Type(" ");
  ShowFatalBox("100: Disk read error", "See DIVURIR.ERR for more information");
  ASSERT_EQ(box.size(), size_t(Console::kImageBytes));
  EXPECT_EQ(con.tones, (std::vector<std::pair<int, int>>{{220, 200}}));
  auto ch = [&](int c, int r) { return box[Console::Offset(c, r)]; };
  auto at = [&](int c, int r) { return box[Console::Offset(c, r) + 1]; };
  auto text = [&](int c, int r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(ch(c + i, r)));
    return s;
  };
  // The codes are the double-line frame of the PC character set. Columns 28 and 49 are the line
  // cells on either side of the 20-character title, which fills 29 to 48.
  struct Cell {
    int col, row;
    uint8_t ch;
  } frame[] = {{5, 18, 201},  {75, 18, 187}, {5, 23, 200},  {75, 23, 188}, {6, 18, 205},
               {74, 23, 205}, {5, 19, 186},  {75, 22, 186}, {28, 18, 205}, {49, 18, 205}};
  for (const Cell& c : frame) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    EXPECT_EQ(ch(c.col, c.row), c.ch);
    EXPECT_EQ(at(c.col, c.row), 0x0F);
  }
  EXPECT_EQ(text(29, 18, 20), " Rozav Everir Error ");
  EXPECT_EQ(text(6, 20, 30), "  100: Disk read error        ");
  EXPECT_EQ(at(8, 20), 0x0F);
  EXPECT_EQ(text(21, 22, 36), "See DIVURIR.ERR for more information");
  EXPECT_EQ(text(6, 19, 69), std::string(69, ' '));
  EXPECT_EQ(at(6, 19), 0x0F);
  // Outside the box the screen is untouched.
  EXPECT_EQ(ch(4, 18), '.');
  EXPECT_EQ(ch(5, 17), '.');
  EXPECT_EQ(ch(76, 23), '.');
  // Still a dot here, as the picture dates from before the key; the checks below read the live
  // screen.
  EXPECT_EQ(ch(5, 24), '.');

  // After the key: line 24 cleared in low intensity, cursor at its start.
  EXPECT_EQ(con.Row(24), std::string(80, ' '));
  EXPECT_EQ(con.AttrAt(1, 24), 0x07);
  EXPECT_EQ(con.CursorCol(), 1);
  EXPECT_EQ(con.CursorRow(), 24);
  EXPECT_EQ(con.PendingKeys(), 0u);
}

TEST_F(FatalBoxTest, TheInfoLineIsCentredInTheBox) {
  std::string row22;
  con.onWait = [&] { row22 = con.Row(22); };
  con.Type(" ");
  ShowFatalBox("5: File access denied", "Could not create error file DIVURIR.ERR");
  // These 39 characters start at column 20 (index 19), where the 36 characters of the test above
  // start at column 21.
  EXPECT_EQ(row22.substr(19, 39), "Could not create error file DIVURIR.ERR");
  EXPECT_EQ(row22.substr(6, 13), std::string(13, ' '));
}
// The file the error is in has the line between the two: the user is told which file to
// look at, not only how.
TEST_F(FatalBoxTest, TheFileOfTheErrorIsNamedUnderTheCodeLine) {
  std::string row20, row21;
  con.onWait = [&] {
    row20 = con.Row(20);
    row21 = con.Row(21);
  };
  con.Type(" ");
  ShowFatalBox("1003: Data File created with different record size",
               "See DIVURIR.ERR for more information", "WXBFIL.DAT");
  EXPECT_EQ(row20.substr(7, 50), "1003: Data File created with different record size");
  // Index 5 is column 6, the first inside the frame, so "in" starts at column 8, straight below
  // the code line.
  EXPECT_EQ(row21.substr(5, 20), "  in WXBFIL.DAT     ");
}
}  // namespace
