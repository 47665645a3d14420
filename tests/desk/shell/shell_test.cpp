/*
 * Checks the desk shell from start-up to exit: the look of the main menu, keys that do nothing
 * there, the order of the start-up steps, the waiting screens around Utilities and the monochrome
 * scheme. Looks and keys are queued before Run, and copies taken along the way are examined after
 * it, because the screen has changed by then. The onModule hook gives a chance to look while no
 * menu is waiting for a key. DisplaySetupStep is tested apart, without a run.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "desk/modules/modules.h"
#include "desk/shell/steps.h"
#include "desk/shell_fixture.h"
#include "shared/screen/windows.h"

namespace {
// Two bytes for each screen cell, the character and then its attribute, copied out so that later
// drawing does not alter them.
std::vector<uint8_t> Snapshot(const Console& c) {
  return {c.Image(), c.Image() + Console::kImageBytes};
}

TEST_F(DeskTest, MainMenuScreen) {
  std::vector<uint8_t> first, redrawn;
  int depth = -1;
  bool cursorVisible = true;
  feed.Look([&] {
    first = Snapshot(con);
    depth = WindowStack.depth;
    cursorVisible = con.CursorVisible();
  });
  Keys("Q");
  EXPECT_EQ(Run(), 0);
  ASSERT_FALSE(first.empty());
  // A second console is given the saved bytes, so that Text, AttrAt and Dump work on the earlier
  // screen.
  ScriptedConsole shown;
  std::copy(first.begin(), first.end(), shown.Image());

  struct Cell {
    int col, row;
    std::string text;
    uint8_t attr;
  };
  // 1 + 29 + 1 characters fill columns 25 to 55; the bytes are line-drawing codes of the PC
  // character set.
  const std::string top = "\xDA" + std::string(29, '\xC4') + "\xBF";
  const std::string bottom = "\xC0" + std::string(29, '\xC4') + "\xD9";
  for (const Cell& c :
       {Cell{25, 1, top, 0x34}, Cell{25, 7, bottom, 0x34}, Cell{25, 3, "\xB3", 0x34},
        Cell{55, 6, "\xB3", 0x34}, Cell{26, 5, std::string(29, ' '), 0x34},
        Cell{34, 2, "Wexlarbourne", 0x34}, Cell{31, 4, "The Deadline Keeper", 0x34},
        Cell{35, 6, "Release 2.2", 0x34}, Cell{36, 9, "Main Menu", 0x0A}, Cell{35, 12, "A", 0x0B},
        Cell{36, 12, "dd records", 0x07}, Cell{35, 14, "Edit/See records", 0x0B},
        Cell{35, 16, "List records", 0x0B}, Cell{24, 19, "Quit", 0x0B},
        Cell{35, 19, "Utilities", 0x0B}, Cell{50, 19, "Help", 0x0B},
        Cell{33, 22, "Select a letter", 0x0E}, Cell{21, 25, "F", 0x03}, Cell{24, 1, " ", 0x0A}}) {
    EXPECT_EQ(shown.Text(c.col, c.row, static_cast<int>(c.text.size())), c.text)
        << c.col << "," << c.row << "\n"
        << shown.Dump();
    EXPECT_EQ(shown.AttrAt(c.col, c.row), c.attr) << c.text;
  }
  EXPECT_EQ(depth, 0);
  EXPECT_FALSE(cursorVisible);
  EXPECT_TRUE(con.CursorVisible());  // shown again on the way out
  EXPECT_EQ(calls.back(), "exit");
}

TEST_F(DeskTest, KeysOutsideTheMainMenuAndSOnlyRedraw) {
  std::vector<uint8_t> first, afterRefused, afterS;
  int bellsAtS = -1;
  feed.Look([&] { first = Snapshot(con); });
  // Esc is not a way out of the main menu; an arrow is passed over without a sound.
  feed.Char(27).Type("x").Ext(Scan::Up).Ext(Scan::F5).Type("s");
  feed.Look([&] {
    afterS = Snapshot(con);
    bellsAtS = con.bells;
  });
  Keys("Q");
  EXPECT_EQ(Run(), 0);
  // Five keys but three bells: a key without effect is not necessarily refused with a sound.
  EXPECT_EQ(bellsAtS, 3);
  // The same screen: every character, and every colour that shows. (Blank cells keep the
  // foreground of whatever was written last, which no one can see.)
  ASSERT_EQ(afterS.size(), first.size());
  for (size_t i = 0; i < first.size(); i += 2) {
    ASSERT_EQ(afterS[i], first[i]) << i / 2;
    if (first[i] != ' ') {
      ASSERT_EQ(afterS[i + 1], first[i + 1]) << i / 2;
    }
    // The high four bits hold the background and the blink, which show on blank cells too, so they
    // are compared everywhere.
    ASSERT_EQ(afterS[i + 1] & 0xF0, first[i + 1] & 0xF0) << i / 2;
  }
  EXPECT_TRUE(MenuCalls().empty());
}

TEST_F(DeskTest, StartUpRunsItsStepsInOrderWithTheHangOnMessage) {
  std::string banner, hangOn;
  uint8_t hangOnAttr = 0;
  long long pausedMs = -1;
  bool cursorHidden = false;
  onModule = [&](const std::string& what) {
    // The time is still negative at the first opening only, so a later one cannot overwrite what
    // was seen.
    if (what == "openDocketFiles" && pausedMs < 0) {
      banner = con.Text(34, 2, 12);
      hangOn = con.Text(24, 12, 32);
      hangOnAttr = con.AttrAt(24, 12);
      pausedMs = con.elapsedMs;
      cursorHidden = !con.CursorVisible();
    }
  };
  Keys("Q");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"displaySetup", "preInit", "openDocketFiles",
                                             "postOpen", "exit"}));
  EXPECT_EQ(banner, "Wexlarbourne");
  EXPECT_EQ(hangOn, "Initializing.  Please hang on...");
  EXPECT_EQ(hangOnAttr, 0x8A);  // blinking light green on black
  EXPECT_EQ(pausedMs, 500);
  EXPECT_TRUE(cursorHidden);
  EXPECT_EQ(ColorTable[4], 4);  // the identity table
}

TEST_F(DeskTest, UtilitiesEnteringAndLeavingScreens) {
  struct Seen {
    std::string text;
    uint8_t attr;
    std::string banner;
    long long ms;
  };
  std::vector<Seen> seen;
  onModule = [&](const std::string& what) {
    if (what == "enterUtilities")
      seen.push_back(
          {con.Text(22, 12, 38), con.AttrAt(23, 12), con.Text(34, 2, 12), con.elapsedMs});
    // Start-up opens the files too, but before anything was seen; this catches the opening on the
    // way back to the main menu.
    if (what == "openDocketFiles" && !seen.empty())
      seen.push_back(
          {con.Text(19, 12, 42), con.AttrAt(19, 12), con.Text(34, 2, 12), con.elapsedMs});
  };
  Keys("UQQ");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, " Loading utilities.  Please hang on...");
  // Read at column 23, not 22, because the text begins with a blank.
  EXPECT_EQ(seen[0].attr, 0x8A);
  EXPECT_EQ(seen[0].banner, "Wexlarbourne");
  // The time runs on from start-up: 500 ms there, 500 more here and another 500 for the return.
  EXPECT_EQ(seen[0].ms, 1000);
  EXPECT_EQ(seen[1].text, "Returning to main menu.  Please hang on...");
  EXPECT_EQ(seen[1].attr, 0x8B);  // blinking light cyan
  EXPECT_EQ(seen[1].banner, "Wexlarbourne");
  EXPECT_EQ(seen[1].ms, 1500);
}

TEST_F(DeskTest, MonochromeMenusStayGreyWithBrightLetters) {
  // Stands in for the display step, so the flags do not depend on the terminal or on NO_COLOR.
  Modules().displaySetup = [] {
    ColorAdapter = true;
    MonoScheme = true;
  };
  std::vector<uint8_t> shown;
  feed.Look([&] { shown = Snapshot(con); });
  Keys("Q");
  EXPECT_EQ(Run(), 0);
  auto attr = [&](int col, int row) { return shown[Console::Offset(col, row) + 1]; };
  EXPECT_EQ(attr(34, 2), 0x07);   // banner grey on black
  EXPECT_EQ(attr(35, 12), 0x09);  // menu letter bright
  EXPECT_EQ(attr(36, 12), 0x07);
  EXPECT_EQ(attr(33, 22), 0x0E);  // "Select a letter" is set directly, yellow as ever
  EXPECT_EQ(con.CursorShape(), Console::kCursorMono);
}

struct DisplayCase {
  int colors;
  const char* noColor;  // nullptr: not set
  bool adapter, mono;
};
class DisplaySetupTest : public ::testing::TestWithParam<DisplayCase> {
 protected:
  void SetUp() override {
    SetConsole(&con);
    ResetScreenKit();
    // Copied at once, because the pointer from getenv may not survive the setenv in the test.
    if (const char* v = std::getenv("NO_COLOR")) saved = v;
  }
  void TearDown() override {
    // An empty optional means the variable was not set, which is not the same as set to an empty
    // text.
    if (saved)
      setenv("NO_COLOR", saved->c_str(), 1);
    else
      unsetenv("NO_COLOR");
    ResetScreenKit();
    // The console is a member and dies with the fixture, so it must not stay registered.
    SetConsole(nullptr);
  }
  ScriptedConsole con;
  std::optional<std::string> saved;
};

TEST_P(DisplaySetupTest, FlagsFollowTheTerminalAndNoColor) {
  const DisplayCase& c = GetParam();
  con.colorCount = c.colors;
  if (c.noColor)
    setenv("NO_COLOR", c.noColor, 1);
  else
    unsetenv("NO_COLOR");
  DisplaySetupStep();
  EXPECT_EQ(ColorAdapter, c.adapter);
  EXPECT_EQ(MonoScheme, c.mono);
}

// Eight colours are enough for the colour adapter, 7 are not. NO_COLOR with a value turns the
// monochrome scheme on but leaves the adapter flag set at 16 colours; set to an empty text it has
// no effect.
INSTANTIATE_TEST_SUITE_P(
    Terminals, DisplaySetupTest,
    ::testing::Values(DisplayCase{16, nullptr, true, false}, DisplayCase{8, nullptr, true, false},
                      DisplayCase{7, nullptr, false, true}, DisplayCase{2, nullptr, false, true},
                      DisplayCase{16, "1", true, true}, DisplayCase{256, "", true, false}));
}  // namespace
