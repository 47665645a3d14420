/*
 * Checks the window kit by driving it on a scripted console and reading back cells, cursor, output
 * area and text colour. A test fills a window slot with DefineWindow, opens it, writes through
 * Crt, and then either looks at the drawn cells or closes the window and compares the whole screen
 * with an earlier copy. The arguments of DefineWindow are slot, left, top, right, bottom, frame,
 * background and text colour. The kit's state is global (slots, stack, current window, scheme,
 * colour table), so the tests rely on the fixture's reset before and after each one.
 */
#include "shared/screen/windows.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screen/screen_fixture.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"

namespace {
using WindowsTest = ScreenTest;

// Copies the image bytes out, so that later drawing on the console leaves the snapshot as it was.
std::vector<uint8_t> Snapshot(const Console& c) {
  return {c.Image(), c.Image() + Console::kImageBytes};
}

// A screen where every cell differs from its neighbours in character and attribute, so a
// restore that is off by one cell or drops attributes shows.
void FillPattern(ScriptedConsole& c) {
  // The character runs from 33 to 122 and is therefore never a blank; cell 1,1 gets 33 + 10 = 43
  // with attribute 12, and cell 2,1 gets 50 with 13.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      c.PutCell(col, row, static_cast<uint8_t>('!' + (col * 7 + row * 3) % 90),
                static_cast<uint8_t>((col + row * 11) & 0xFF));
}

// Frame drawings as art: r - 7 | L J stand for the corner, line and side characters.
std::string Art(const std::vector<std::string>& rows, int frame) {
  static const char* kArt = "r-7|LJ";
  // Both tables follow the order of kArt, because a character's position there is the index here.
  const uint8_t single[] = {218, 196, 191, 179, 192, 217};
  const uint8_t dbl[] = {201, 205, 187, 186, 200, 188};
  std::string out;
  for (const auto& r : rows) {
    for (char c : r) {
      // strchr also finds the terminating zero, at index 6, which is past the end of both tables;
      // the test of c below keeps a zero character out of them.
      const char* at = std::strchr(kArt, c);
      out.push_back(at && c ? static_cast<char>((frame == 1 ? single : dbl)[at - kArt]) : c);
    }
    // Region ends its rows the same way, so the two strings can be compared directly.
    out.push_back('\n');
  }
  return out;
}

// Both corners belong to the region: columns 10 to 14 are read as 14 - 10 + 1 = 5 characters.
std::string Region(const ScriptedConsole& c, int x1, int y1, int x2, int y2) {
  std::string out;
  for (int row = y1; row <= y2; ++row) out += c.Text(x1, row, x2 - x1 + 1) + "\n";
  return out;
}

TEST_F(WindowsTest, NestedWindowsRestoreTheScreenByteForByteAndTheCursor) {
  FillPattern(con);
  Crt::GotoXY(17, 9);
  const auto before = Snapshot(con);

  DefineWindow(4, 24, 4, 56, 21, 2, 4, 1);
  OpenWindow(4);
  Crt::Write("outer text");
  // Moves the cursor off the window's corner, so that a close which merely puts it back in the
  // corner fails below.
  Crt::GotoXY(5, 3);
  const int outerCursorCol = con.CursorCol(), outerCursorRow = con.CursorRow();
  const auto withOuter = Snapshot(con);

  // The inner window overlaps the outer one in columns 24 to 40 and rows 4 to 12 and sticks out to
  // the left and above, so closing it has to bring back cells of both the outer window and the
  // pattern.
  DefineWindow(6, 10, 2, 40, 12, -1, 1, 7);
  OpenWindow(6);
  Crt::Write("inner text that wraps and wraps across the inner window's rows");
  // Without a visible change here, the comparison after the close would pass even if nothing were
  // ever restored.
  ASSERT_NE(Snapshot(con), withOuter);

  CloseWindow();
  EXPECT_EQ(Snapshot(con), withOuter);
  EXPECT_EQ(con.CursorCol(), outerCursorCol);
  EXPECT_EQ(con.CursorRow(), outerCursorRow);
  // The outer window is current again: its interior, its colours.
  EXPECT_EQ(Crt::WinX1(), 25);
  EXPECT_EQ(Crt::WinY2(), 20);
  EXPECT_EQ(Crt::TextAttr(), 0x41);

  CloseWindow();
  EXPECT_EQ(Snapshot(con), before);
  EXPECT_EQ(con.CursorCol(), 17);
  EXPECT_EQ(con.CursorRow(), 9);
  EXPECT_EQ(WindowStack.depth, 0);
}

struct FrameCase {
  const char* name;
  // The rectangle includes its border. Frame 1 is the single line and 2 the double; a negative
  // number draws the same lines, which is why the test passes its absolute value to Art.
  int x1, y1, x2, y2, frame;
  std::vector<std::string> art;
};

class FrameTest : public ScreenTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, FrameIsDrawnExactly) {
  const FrameCase& c = GetParam();
  DefineWindow(3, c.x1, c.y1, c.x2, c.y2, c.frame, 2, 14);
  OpenWindow(3);
  EXPECT_EQ(Region(con, c.x1, c.y1, c.x2, c.y2), Art(c.art, std::abs(c.frame))) << con.Dump();
  // Nothing outside the rectangle is touched.
  EXPECT_EQ(con.CharAt(c.x1 - 1, c.y1), ' ');
  // A right or lower neighbour exists only short of the screen's edge. Inside the window no cell
  // has attribute 0x07, so a stray cell shows by its colour.
  if (c.x2 < 80) {
    EXPECT_EQ(con.AttrAt(c.x2 + 1, c.y2), 0x07);
  }
  if (c.y2 < 25) {
    EXPECT_EQ(con.AttrAt(c.x2, c.y2 + 1), 0x07);
  }
}

// The art must be as large as the rectangle: columns 10 to 14 and rows 5 to 8 need four rows of
// five characters. The names become test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FrameTest,
    ::testing::Values(FrameCase{"Single5x4", 10, 5, 14, 8, 1, {"r---7", "|   |", "|   |", "L---J"}},
                      FrameCase{"Double5x3", 10, 5, 14, 7, 2, {"r---7", "|   |", "L---J"}},
                      FrameCase{"TwoWideCornersOnly", 10, 5, 11, 6, 1, {"r7", "LJ"}},
                      FrameCase{"TwoWideTall", 10, 5, 11, 8, 2, {"r7", "||", "||", "LJ"}},
                      FrameCase{"TwoHighNoSides", 10, 5, 15, 6, -1, {"r----7", "L----J"}},
                      FrameCase{"ReachesTheLastCell",
                                70,
                                20,
                                80,
                                25,
                                2,
                                {"r---------7", "|         |", "|         |", "|         |",
                                 "|         |", "L---------J"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsTest, FrameZeroClearsTheRectangleAndKeepsItAsOutputArea) {
  FillPattern(con);
  DefineWindow(2, 5, 3, 20, 8, 0, 1, 14);
  OpenWindow(2);
  for (int row = 3; row <= 8; ++row)
    for (int col = 5; col <= 20; ++col) {
      // ASSERT stops at the first wrong cell instead of reporting up to 96 of them.
      ASSERT_EQ(con.CharAt(col, row), ' ');
      ASSERT_EQ(con.AttrAt(col, row), 0x1E);
    }
  // With no border to leave out, the output area is the full rectangle, not one cell smaller on
  // each side.
  EXPECT_EQ(Crt::WinX1(), 5);
  EXPECT_EQ(Crt::WinY1(), 3);
  EXPECT_EQ(Crt::WinX2(), 20);
  EXPECT_EQ(Crt::WinY2(), 8);
  EXPECT_EQ(con.CursorCol(), 5);
  EXPECT_EQ(con.CursorRow(), 3);
}

TEST_F(WindowsTest, NegativeFrameClearsInSwappedColoursThenWritesInTheNormalOnes) {
  DefineWindow(5, 10, 5, 20, 9, -2, 1, 14);  // blue background, yellow text
  OpenWindow(5);
  EXPECT_EQ(con.CharAt(10, 5), 201);
  EXPECT_EQ(con.AttrAt(10, 5), 0x61);  // 14 & 7 behind, blue in front
  EXPECT_EQ(con.AttrAt(15, 7), 0x61);
  // Output goes to the interior, cursor at its corner, in yellow on blue.
  EXPECT_EQ(Crt::WinX1(), 11);
  EXPECT_EQ(Crt::WinY1(), 6);
  EXPECT_EQ(Crt::WinX2(), 19);
  EXPECT_EQ(Crt::WinY2(), 8);
  EXPECT_EQ(con.CursorCol(), 11);
  EXPECT_EQ(con.CursorRow(), 6);
  EXPECT_EQ(Crt::TextAttr(), 0x1E);
}

struct DefaultCase {
  bool mono;
  uint8_t attr;
};
class DefaultDescriptorTest : public ScreenTest,
                              public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultDescriptorTest, ClosingTheLastWindowMakesTheFullScreenCurrent) {
  // Scheme and table are set before the window is opened and closed, since the colour checked at
  // the end depends on them.
  MonoScheme = GetParam().mono;
  ColorTable[7] = 3;  // the monochrome colours come through the table
  ColorTable[0] = 1;
  DefineWindow(9, 30, 10, 50, 15, 1, 4, 14);
  OpenWindow(9);
  CloseWindow();
  EXPECT_EQ(CurrentWindow, kDefaultWindow);
  EXPECT_EQ(Crt::WinX1(), 1);
  EXPECT_EQ(Crt::WinY1(), 1);
  EXPECT_EQ(Crt::WinX2(), 80);
  EXPECT_EQ(Crt::WinY2(), 25);
  EXPECT_EQ(Crt::TextAttr(), GetParam().attr);
}

// In colour the result is 0x0F whatever the table holds; in monochrome entry 0 gives background 1
// and entry 7 gives text colour 3, hence 0x13.
INSTANTIATE_TEST_SUITE_P(Schemes, DefaultDescriptorTest,
                         ::testing::Values(DefaultCase{false, 0x0F}, DefaultCase{true, 0x13}));

TEST_F(WindowsTest, ReturnModeReestablishesWithoutDrawing) {
  DefineWindow(7, 10, 5, 30, 10, 2, 4, 14);
  OpenWindow(7);
  Crt::Write("kept");
  const auto drawn = Snapshot(con);
  // Gives up the window's output area first, so the coordinates checked below can only come from
  // the activation.
  Crt::FullScreen();
  ActivateWindow(7, 'R');
  EXPECT_EQ(Snapshot(con), drawn);
  EXPECT_EQ(Crt::WinX1(), 11);
  EXPECT_EQ(Crt::WinY1(), 6);
  EXPECT_EQ(Crt::TextAttr(), 0x4E);
  CloseWindow();
}

TEST_F(WindowsTest, MonoSchemeSkipsTheDescriptorColours) {
  MonoScheme = true;
  SetColors(10, 0);  // grey on black under the scheme
  // The descriptor asks for yellow on red, which would show as 0x4E if the scheme did not override
  // it.
  DefineWindow(8, 10, 5, 20, 9, 1, 4, 14);
  OpenWindow(8);
  EXPECT_EQ(con.AttrAt(10, 5), 0x07);
  EXPECT_EQ(con.AttrAt(15, 7), 0x07);
  EXPECT_EQ(Crt::TextAttr(), 0x07);
  CloseWindow();
}

TEST_F(WindowsTest, TheStackStopsAtTwentyFiveAndStillUnwindsToTheFirstScreen) {
  FillPattern(con);
  const auto before = Snapshot(con);
  // One window more than the stack holds; each is a column further right than the last, and the
  // remainder keeps the slot number within the table.
  for (int i = 1; i <= 26; ++i) {
    DefineWindow(i % kWindowSlots, i, 1, i + 20, 10, 1, i % 8, 15);
    OpenWindow(i % kWindowSlots);
  }
  EXPECT_EQ(WindowStack.depth, 25);
  // There are only as many closes as stacked windows, so the 26th must leave no trace of its own
  // on the screen.
  for (int i = 1; i <= 25; ++i) CloseWindow();
  EXPECT_EQ(WindowStack.depth, 0);
  EXPECT_EQ(Snapshot(con), before);
}

TEST_F(WindowsTest, ResetEmptiesTheStack) {
  DefineWindow(1, 10, 5, 20, 9, 1, 4, 14);
  OpenWindow(1);
  // Opening the same slot twice gives the reset more than one open window to clear.
  OpenWindow(1);
  ResetScreenKit();
  EXPECT_EQ(WindowStack.depth, 0);
  EXPECT_EQ(WindowSlots[1], WindowDescriptor{});
  EXPECT_EQ(CurrentWindow, kDefaultWindow);
  CloseWindow();  // nothing open: nothing happens
  EXPECT_EQ(WindowStack.depth, 0);
}
}  // namespace
