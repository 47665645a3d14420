/*
 * Checks how a PC attribute byte turns into what a terminal can show. The colour numbers are
 * translated first, then whole attributes are judged at three colour depths, and last the
 * numbering of colour pairs is tried for both palette sizes. The functions are called with plain
 * values and share no state here, so the order of the tests does not matter.
 */
#include "shared/terminal/cell_look.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Terminal colour numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan,
// 7 white, 8-15 the bright ones.
TEST(CellLook, PcColoursBecomeTheTerminalsOfTheSameHue) {
  // The two numberings swap the bits for red and blue and keep those for green and brightness: 11
  // is 8 + 2 + 1 and becomes 8 + 2 + 4 = 14.
  struct {
    int pc, terminal;
    const char* name;
  } cases[] = {
      {0, 0, "black"},         {1, 4, "blue"},
      {2, 2, "green"},         {3, 6, "cyan"},
      {4, 1, "red"},           {5, 5, "magenta"},
      {6, 3, "brown"},         {7, 7, "light grey"},
      {8, 8, "dark grey"},     {9, 12, "light blue"},
      {10, 10, "light green"}, {11, 14, "light cyan"},
      {12, 9, "light red"},    {13, 13, "light magenta"},
      {14, 11, "yellow"},      {15, 15, "white"},
  };
  for (const auto& c : cases) EXPECT_EQ(PcToTerminalColor(c.pc), c.terminal) << c.name;
}

TEST(CellLook, AttributeByDepth) {
  // Sets every field compared here, so an attribute that switches on an unwanted effect fails as
  // well as one that misses a wanted one.
  auto look = [](int fg, int bg, bool bold, bool blink, bool reverse, bool underline, bool blank) {
    CellLook l;
    l.fg = fg;
    l.bg = bg;
    l.bold = bold;
    l.blink = blink;
    l.reverse = reverse;
    l.underline = underline;
    l.blank = blank;
    return l;
  };
  // Bit 7 blinks, the next three bits are the background and the low four the text: 0x9B is blink,
  // background 1 and text 11, which become terminal colours 4 and 14. With eight colours the
  // bright bit turns into bold, so text 14 is colour 3 in bold. In mono the colours stay 7 on 0
  // and only the effects tell attributes apart.
  struct {
    uint8_t attr;
    ColorDepth depth;
    CellLook want;
    const char* what;
  } cases[] = {
      {0x1E, ColorDepth::kSixteen, look(11, 4, false, false, false, false, false),
       "yellow on blue"},
      {0x4A, ColorDepth::kSixteen, look(10, 1, false, false, false, false, false),
       "light green on red"},
      {0x9B, ColorDepth::kSixteen, look(14, 4, false, true, false, false, false),
       "blinking light cyan on blue"},
      {0x1E, ColorDepth::kEight, look(3, 4, true, false, false, false, false),
       "bright through bold"},
      {0x47, ColorDepth::kEight, look(7, 1, false, false, false, false, false),
       "light grey stays plain"},
      {0xCA, ColorDepth::kEight, look(2, 1, true, true, false, false, false),
       "blinking light green on red"},
      {0x07, ColorDepth::kMono, look(7, 0, false, false, false, false, false), "normal"},
      {0x70, ColorDepth::kMono, look(7, 0, false, false, true, false, false), "reverse"},
      {0x0F, ColorDepth::kMono, look(7, 0, true, false, false, false, false), "bright"},
      {0x09, ColorDepth::kMono, look(7, 0, true, false, false, true, false),
       "bright letter underlined"},
      {0x1E, ColorDepth::kMono, look(7, 0, true, false, true, false, false),
       "coloured background as reverse"},
      {0x87, ColorDepth::kMono, look(7, 0, false, true, false, false, false), "blink"},
      {0x00, ColorDepth::kMono, look(7, 0, false, false, false, false, true), "nothing"},
      {0x08, ColorDepth::kMono, look(7, 0, false, false, false, false, true), "dark grey on black"},
  };
  for (const auto& c : cases) EXPECT_EQ(LookOf(c.attr, c.depth), c.want) << c.what;
}

// Every foreground on every background has a pair of its own within the palette's
// pairs, and the usual light grey on black is pair 0.
TEST(CellLook, PairsAreDistinctAndInRange) {
  for (int palette : {8, 16}) {
    std::set<int> seen;
    // Backgrounds stop at 8 in both palettes because the attribute has three bits for them. That
    // makes 64 or 128 combinations, as many as there are numbers allowed, so each number is used
    // exactly once.
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < palette; ++fg) {
        int pair = PairOf(fg, bg, palette);
        EXPECT_GE(pair, 0);
        EXPECT_LT(pair, palette * 8);
        // The insertion reports false when an earlier combination already took this number.
        EXPECT_TRUE(seen.insert(pair).second) << fg << " on " << bg;
      }
    // Plain counting, background times palette plus text colour, would give 7 here, so the
    // numbering has to make room for this pair at 0.
    EXPECT_EQ(PairOf(7, 0, palette), 0);
  }
}
}  // namespace
