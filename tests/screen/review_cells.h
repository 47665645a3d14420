// A screen checked against a table of texts: where each text stands on the 80 x 25 screen
// and in which colours (identity colour table), so that a moved, misspelt or miscoloured
// piece of a screen names itself in the failure.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/platform/scripted_console.h"

struct ScreenText {
  int col, row;      // screen position, 1-based
  std::string text;  // exactly as it must stand, blanks included
  int fg, bg;        // colour numbers (fg above 15 blinks); fg -1: colours not checked
};

// The attribute byte of a text colour and a background.
inline uint8_t AttrOf(int fg, int bg) {
  return static_cast<uint8_t>((fg > 15 ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}

inline void ExpectScreenTexts(const ScriptedConsole& con, const std::vector<ScreenText>& table) {
  for (const ScreenText& t : table) {
    SCOPED_TRACE("\"" + t.text + "\" at " + std::to_string(t.col) + "," + std::to_string(t.row));
    const int len = static_cast<int>(t.text.size());
    EXPECT_EQ(con.Text(t.col, t.row, len), t.text) << con.Dump();
    if (t.fg < 0) continue;
    for (int i = 0; i < len; ++i) {
      EXPECT_EQ(+con.AttrAt(t.col + i, t.row), +AttrOf(t.fg, t.bg)) << "cell " << i;
      if (con.AttrAt(t.col + i, t.row) != AttrOf(t.fg, t.bg)) break;
    }
  }
}
