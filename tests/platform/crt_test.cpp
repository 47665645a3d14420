/*
 * Checks text output through Crt, key input and length-prefixed strings without a real terminal.
 * The fixture installs a ScriptedConsole and then resets Crt, whose window, colours and cursor are
 * shared static state that would otherwise carry over between tests. Output goes in through Crt
 * and is read back from the console's cells or from Crt's own cursor and attribute. The last two
 * tests need no fixture.
 */
#include "shared/platform/crt.h"

#include <gtest/gtest.h>

#include "shared/platform/keys.h"
#include "shared/platform/pstring.h"
#include "shared/platform/scripted_console.h"

namespace {
class CrtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConsole(&con);
    Crt::Reset();
  }
  // con dies with the fixture, so the pointer to it is withdrawn first.
  void TearDown() override { SetConsole(nullptr); }
  ScriptedConsole con;
};

TEST_F(CrtTest, ColourAboveFifteenBlinksAndBackgroundTakesThreeBits) {
  Crt::TextBackground(12);  // 12 & 7 = red
  // 26 is 16 + 10: the 16 turns into the blink bit 0x80 and 10 stays as 0x0A, giving 0xCA with the
  // red background.
  Crt::TextColor(26);       // blinking light green
  EXPECT_EQ(Crt::TextAttr(), 0x80 | 0x40 | 0x0A);
  Crt::TextColor(3);
  EXPECT_EQ(Crt::TextAttr(), 0x43);
}

TEST_F(CrtTest, WindowRelativeOutputWrapsAndScrollsInsideTheWindow) {
  Crt::SetWindow(10, 5, 12, 6);
  Crt::SetTextAttr(0x1F);
  Crt::ClrScr();
  Crt::Write("abcdefgh");  // 3 columns x 2 rows: "abc","def" then scroll for "gh"
  EXPECT_EQ(con.Text(10, 5, 3), "def");
  EXPECT_EQ(con.Text(10, 6, 3), "gh ");
  // Column 9 lies just left of the window, so neither the clearing nor its 0x1F may reach it.
  EXPECT_EQ(con.CharAt(9, 5), ' ');
  EXPECT_EQ(con.AttrAt(9, 5), 0x07);
  EXPECT_EQ(Crt::WhereX(), 3);
  EXPECT_EQ(Crt::WhereY(), 2);
}

TEST_F(CrtTest, TeletypeKeepsTheCellAttributeAndDoesNotScrollAtTheLastCell) {
  con.PutCell(80, 25, ' ', 0x4E);
  // A marker: a scroll would carry the X off the top row.
  con.PutCell(1, 1, 'X', 0x07);
  con.SetCursorPos(80, 25);
  Crt::Teletype('Z');
  EXPECT_EQ(con.CharAt(80, 25), 'Z');
  EXPECT_EQ(con.AttrAt(80, 25), 0x4E);
  EXPECT_EQ(con.CharAt(1, 1), 'X');
}

// Text from a stored record may hold any byte: BS, BEL, CR and LF are drawn as their
// glyphs and neither move the cursor nor ring; a new line is NewLine's.
TEST_F(CrtTest, ControlBytesAreDrawnAsGlyphs) {
  // 16 glyphs and then 6 more make 22 cells, which leaves the cursor in column 23 of the same row.
  Crt::WriteAt(1, 1, "back\b\b\b\bspaced\a\x1b[2J\r\nX");
  EXPECT_EQ(con.Text(1, 1, 16), "back\b\b\b\bspaced\a\x1b");
  EXPECT_EQ(con.Text(17, 1, 6), "[2J\r\nX");
  EXPECT_EQ(con.bells, 0);
  EXPECT_EQ(Crt::WhereX(), 23);
  EXPECT_EQ(Crt::WhereY(), 1);
  Crt::SetWindow(10, 5, 12, 6);
  Crt::GotoXY(2, 1);
  Crt::NewLine();
  EXPECT_EQ(Crt::WhereX(), 1);
  EXPECT_EQ(Crt::WhereY(), 2);
}

TEST(ScriptedConsoleTest, ExtendedKeysArriveAsZeroThenScanCode) {
  ScriptedConsole con;
  con.Type("a").Ext(Scan::F1);
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_TRUE(con.KeyPressed());
  EXPECT_EQ(con.ReadKey(), 0);
  EXPECT_TRUE(con.KeyPressed());
  EXPECT_EQ(con.ReadKey(), Scan::F1);
  EXPECT_FALSE(con.KeyPressed());
  EXPECT_THROW(con.ReadKey(), ScriptExhausted);
}

TEST(PStringTest, StoredLengthBeyondCapacityIsClampedAndReported) {
  // The first byte claims 9 characters where 3 fit.
  uint8_t stored[4] = {9, 'a', 'b', 'c'};
  PString<3> s;
  EXPECT_FALSE(s.Decode(stored));
  EXPECT_EQ(s.view(), "abc");
  PString<3> cut("abcdef");
  EXPECT_EQ(cut.view(), "abc");
  uint8_t out[4] = {};
  cut.Encode(out);
  EXPECT_EQ(out[0], 3);
}
}  // namespace
