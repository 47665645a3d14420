/*
 * Checks how the colour setters, the cursor and the menu item follow the global switches. Each
 * test puts globals such as ColorTable, MonoScheme, ListerRules or ColorAdapter into the state it
 * needs, calls the screen routine and reads the result back from Crt or the scripted console.
 * Attribute bytes hold the background in the high four bits and the text in the low four.
 */
#include "shared/screen/colors.h"

#include <functional>
#include <string>

#include "screen/screen_fixture.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/menus.h"
#include "shared/screen/windows.h"

namespace {
struct SetterCase {
  const char* name;
  bool mono;
  std::function<void()> set;
  uint8_t attr;  // after starting from 0x24 (red on green)
};

class SetterTest : public ScreenTest, public ::testing::WithParamInterface<SetterCase> {};

// A table that is not the identity shows every setter looks its colours up in it:
// entry 0 -> blue, 7 -> cyan, 9 -> yellow, 12 -> light magenta, 5 -> brown.
TEST_P(SetterTest, SetterGivesTheAttribute) {
  ColorTable[0] = 1;
  ColorTable[7] = 3;
  ColorTable[9] = 14;
  ColorTable[12] = 13;
  ColorTable[5] = 6;
  MonoScheme = GetParam().mono;
  // Text 4 and background 2 are none of the values put in the table, so either one in the result
  // is a half the setter left alone.
  Crt::SetTextAttr(0x24);
  GetParam().set();
  EXPECT_EQ(Crt::TextAttr(), GetParam().attr);
}

// In colour, 12 and 5 look up 13 and 6, giving 0x6D for both two-colour setters. In mono the
// arguments give way to entries 7 and 0: text 3 on background 1 is 0x13, reversed 0x31. A bright
// mono letter takes entry 9 instead, hence 0x1E.
INSTANTIATE_TEST_SUITE_P(
    Setters, SetterTest,
    ::testing::Values(SetterCase{"Colors", false, [] { SetColors(12, 5); }, 0x6D},
                      SetterCase{"ColorsMono", true, [] { SetColors(12, 5); }, 0x13},
                      SetterCase{"ReverseMono", true, [] { SetReverseColors(12, 5); }, 0x31},
                      SetterCase{"Reverse", false, [] { SetReverseColors(12, 5); }, 0x6D},
                      SetterCase{"LetterKeepsBackground", false, [] { SetLetterColor(12, true); },
                                 0x2D},
                      SetterCase{"LetterMonoBright", true, [] { SetLetterColor(12, true); }, 0x1E},
                      SetterCase{"LetterMonoNormal", true, [] { SetLetterColor(12, false); }, 0x13},
                      SetterCase{"BackgroundKeepsText", false, [] { SetBackgroundColor(5); }, 0x64},
                      SetterCase{"BackgroundMono", true, [] { SetBackgroundColor(5); }, 0x34}),
    [](const auto& info) { return std::string(info.param.name); });

struct CursorCase {
  bool lister, colorAdapter, mono, visible;
  uint16_t shape;
};
class CursorTest : public ScreenTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTest, ShapeFollowsTheSchemeOrInTheListerTheAdapter) {
  const CursorCase& c = GetParam();
  ListerRules = c.lister;
  ColorAdapter = c.colorAdapter;
  MonoScheme = c.mono;
  SetCursor(c.visible);
  EXPECT_EQ(con.CursorShape(), c.shape);
}

// The second and third cases differ from the first by one switch each: the scheme changes the
// shape, the adapter does not. With ListerRules on, the adapter decides, and 0x2000 hides the
// cursor under either rule.
INSTANTIATE_TEST_SUITE_P(Shapes, CursorTest,
                         ::testing::Values(CursorCase{false, true, false, true, 0x0607},
                                           CursorCase{false, true, true, true, 0x0C0D},
                                           CursorCase{false, false, false, true, 0x0607},
                                           CursorCase{false, true, false, false, 0x2000},
                                           CursorCase{true, true, true, true, 0x0607},
                                           CursorCase{true, false, false, true, 0x0C0D},
                                           CursorCase{true, false, false, false, 0x2000}));

TEST_F(ScreenTest, MenuItemHighlightsItsFirstLetterOverTheWindowBackground) {
  DefineWindow(4, 20, 5, 40, 10, 0, 1, 7);
  OpenWindow(4);
  DrawMenuItem(3, 2, 11, 7, "Quit");
  EXPECT_EQ(con.Text(22, 6, 4), "Quit");
  EXPECT_EQ(con.AttrAt(22, 6), 0x1B);
  EXPECT_EQ(con.AttrAt(23, 6), 0x17);
  EXPECT_EQ(con.AttrAt(25, 6), 0x17);

  // The mono item ignores the colours passed and also the window's background 1: it is drawn on
  // background 0.
  MonoScheme = true;
  DrawMenuItem(3, 3, 11, 4, "Help");
  EXPECT_EQ(con.AttrAt(22, 7), 0x09);  // bright entry 9 stands out
  EXPECT_EQ(con.AttrAt(23, 7), 0x07);
  CloseWindow();
}
}  // namespace
