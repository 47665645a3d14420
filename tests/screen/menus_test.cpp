/*
 * Covers the menu and prompt routines: reading a choice, the prompt bar, the message box, stepping
 * an option, and the small text helpers for times, dates and search orders. Screen tests queue
 * steps in feed, which hands over one key per wait, so routines that discard type-ahead still
 * receive them. Bars and boxes are gone once their call returns, so a Look step copies the screen
 * while the routine waits and the checks read that copy.
 */
#include "shared/screen/menus.h"

#include <string>
#include <vector>

#include "screen/screen_fixture.h"
#include "shared/platform/clock.h"
#include "shared/platform/crt.h"
#include "shared/platform/keys.h"
#include "shared/screen/windows.h"

namespace {
std::vector<int> gHelpPages;
void RecordHelp(int page) {
  gHelpPages.push_back(page);
}

// Returns a copy of the whole screen, characters and attributes, which stays as it was while the
// console goes on changing.
std::vector<uint8_t> Snapshot(const Console& c) {
  return {c.Image(), c.Image() + Console::kImageBytes};
}

// One ReadChoice: what arrives at each wait, the accepted set, what comes back.
struct ChoiceCase {
  const char* name;
  bool lister;
  std::function<void(KeyFeed&)> keys;
  CharSet accepted;
  uint8_t key;
  int bells;
};

class ReadChoiceTest : public ScreenTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ReadChoiceTest, DeliversTheFirstAcceptedCode) {
  const ChoiceCase& c = GetParam();
  ListerRules = c.lister;
  c.keys(feed);
  uint8_t key = 0;
  ReadChoice(c.accepted, key);
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(con.bells, c.bells);
  // Nothing may be left over, such as the second half of an extended key, for the next reader to
  // find.
  EXPECT_EQ(con.PendingKeys(), 0u);
}

const CharSet kYN = CharSet::Of("YN");

// Three outcomes are told apart by the bell count. An accepted code is returned, a translated key
// outside the set is skipped silently, and a wrong character or an untranslated key rings the
// bell. In OtherCharacterBeeps, 27 and '1' ring once each before 'n' comes back as 'N'.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadChoiceTest,
    ::testing::Values(
        ChoiceCase{"LowerCaseIsRaised", false, [](KeyFeed& f) { f.Type("y"); }, kYN, 'Y', 0},
        ChoiceCase{"OtherCharacterBeeps", false, [](KeyFeed& f) { f.Char(27).Type("1n"); }, kYN,
                   'N', 2},
        ChoiceCase{"TranslatedKeyOutsideTheSetIsSilent", false,
                   [](KeyFeed& f) { f.Ext(Scan::Up).Ext(Scan::F10).Type("Y"); }, kYN, 'Y', 0},
        ChoiceCase{"UntranslatedKeyBeepsAndFlushes", false,
                   [](KeyFeed& f) {
                     // Both keys arrive at one wait. The Y is an accepted answer, so getting N
                     // shows that the refusal of F5 threw away what was queued behind it.
                     f.Burst([](ScriptedConsole& k) { k.Ext(Scan::F5).Type("Y"); }).Type("N");
                   },
                   kYN, 'N', 1},
        ChoiceCase{"RefusedCodeWhenAccepted", false, [](KeyFeed& f) { f.Ext(Scan::Ins); },
                   CharSet{255}, 255, 1},
        ChoiceCase{"DeskTranslation", false,
                   [](KeyFeed& f) {
                     for (uint8_t s :
                          {Scan::Down, Scan::Right, Scan::ShiftTab, Scan::F1, Scan::Left, Scan::Up,
                           Scan::Home, Scan::End, Scan::PgUp, Scan::PgDn, Scan::F2})
                       f.Ext(s);  // each one ignored: only F10 is wanted
                     f.Ext(Scan::F10);
                   },
                   CharSet{26}, 26, 0},
        ChoiceCase{"ControlCharacterActsAsTheKey", false, [](KeyFeed& f) { f.Char(18); },
                   CharSet{18}, 18, 0},
        ChoiceCase{"LoneZeroIsACharacter", false, [](KeyFeed& f) { f.Char(0); }, CharSet{0}, 0, 0},
        ChoiceCase{"ListerTranslatesItsKeys", true,
                   [](KeyFeed& f) { f.Ext(Scan::F1).Ext(Scan::Home).Ext(Scan::PgDn); }, CharSet{24},
                   24, 0},
        ChoiceCase{"ListerRefusesRight", true,
                   [](KeyFeed& f) {
                     // One bell shows that Right was refused here and not delivered as a code; the
                     // 4 that ends the read is the one from the later wait.
                     f.Burst([](ScriptedConsole& k) { k.Ext(Scan::Right).Char(4); }).Char(4);
                   },
                   CharSet{4}, 4, 1},
        ChoiceCase{"ListerRefusesF10", true, [](KeyFeed& f) { f.Ext(Scan::F10).Type("Y"); }, kYN,
                   'Y', 1},
        ChoiceCase{"DeskTranslatesWhatTheListerRefuses", false, [](KeyFeed& f) { f.Ext(Scan::F2); },
                   CharSet{25}, 25, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The early N is itself an accepted answer, so it would be returned if ReadChoice did not empty
// the queue before waiting.
TEST_F(ScreenTest, ReadChoiceDiscardsKeysTypedBeforeIt) {
  con.Type("N");
  feed.Type("Y");
  uint8_t key = 0;
  ReadChoice(CharSet::Of("YN"), key);
  EXPECT_EQ(key, 'Y');
}

TEST_F(ScreenTest, PromptBarHighlightsAcceptedLettersInACentredBand) {
  const auto before = Snapshot(con);
  std::vector<uint8_t> band;
  // Look must be queued before the key: it runs during the wait, when the bar is on the screen.
  feed.Look([&] { band = Snapshot(con); }).Type("n");
  uint8_t key = 0;
  PromptBar("Continue editing? (Y/N)", CharSet::Of("YN"), key);  // 23 characters: w = 14
  EXPECT_EQ(key, 'N');
  EXPECT_EQ(Snapshot(con), before);
  ASSERT_FALSE(band.empty());
  auto attr = [&](int col, int row) { return band[Console::Offset(col, row) + 1]; };
  auto ch = [&](int col, int row) { return static_cast<char>(band[Console::Offset(col, row)]); };
  // The band reaches 14 columns to each side of column 40, so 26 to 54. Its text starts two
  // columns in, at 28, which puts Y at 47 and N at 49.
  EXPECT_EQ(attr(26, 24), 0x4E);
  EXPECT_EQ(attr(54, 25), 0x4E);
  EXPECT_EQ(attr(25, 24), 0x07);
  EXPECT_EQ(attr(55, 25), 0x07);
  EXPECT_EQ(ch(28, 25), 'C');
  EXPECT_EQ(attr(28, 25), 0x4E);
  EXPECT_EQ(ch(47, 25), 'Y');
  EXPECT_EQ(attr(47, 25), 0x4B);
  EXPECT_EQ(ch(49, 25), 'N');
  EXPECT_EQ(attr(49, 25), 0x4B);
}

struct BoxCase {
  int length;
  int band1, band2;  // screen columns of the prompt bar
  int x1, x2;        // screen columns of the message box frame
  int textCol;
};
class GeometryTest : public ScreenTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(GeometryTest, PromptBarWidth) {
  const BoxCase& c = GetParam();
  std::vector<uint8_t> shown;
  feed.Look([&] { shown = Snapshot(con); }).Type("Y");
  uint8_t key = 0;
  PromptBar(std::string(c.length, 'x'), CharSet::Of("Y"), key);
  auto attr = [&](int col, int row) { return shown[Console::Offset(col, row) + 1]; };
  EXPECT_EQ(attr(c.band1, 24), 0x4E);
  // The left end is checked on row 24 and the right end on row 25, so both rows of the band are
  // covered.
  EXPECT_EQ(attr(c.band2, 25), 0x4E);
  EXPECT_EQ(attr(c.band1 - 1, 24), 0x07);
  EXPECT_EQ(attr(c.band2 + 1, 25), 0x07);
}

TEST_P(GeometryTest, MessageBoxFrameAndText) {
  const BoxCase& c = GetParam();
  const auto before = Snapshot(con);
  std::string text(c.length, 'm');
  text.front() = '<';
  text.back() = '>';
  // This console is never used for input; it holds the saved picture so that its Text, CharAt and
  // AttrAt can read it.
  ScriptedConsole shown;
  feed.Look([&] { std::copy(con.Image(), con.Image() + Console::kImageBytes, shown.Image()); })
      .Ext(Scan::F5);
  MessageBox(text);
  EXPECT_EQ(Snapshot(con), before);
  EXPECT_FALSE(con.KeyPressed());  // the extended key was taken whole
  EXPECT_EQ(shown.CharAt(c.x1, 20), 218);
  EXPECT_EQ(shown.CharAt(c.x2, 23), 217);
  EXPECT_EQ(shown.CharAt(c.x1 - 1, 20), ' ');
  EXPECT_EQ(shown.AttrAt(c.x1, 20), 0x4A);
  EXPECT_EQ(shown.Text(c.textCol, 21, c.length), text) << shown.Dump();
  EXPECT_EQ(shown.AttrAt(c.textCol, 21), 0x4E);
  EXPECT_EQ(shown.AttrAt(c.x2 - 1, 21), 0x4E);  // the rest of the row cleared in yellow
  // The second line lands on the same column whatever the width, and never scrolls the
  // box even where it fills the interior exactly.
  EXPECT_EQ(shown.Text(28, 22, 25), "Press any key to continue");
  EXPECT_EQ(shown.AttrAt(28, 22), 0x47);
}

// The band reaches half the length, rounded up, plus 2 to each side of column 40: 21 characters
// give 13, so 27 to 53. Up to 20 characters the message box keeps its fixed frame, 24 to 56; from
// 21 it has the band's columns. At 21 and 22 the interior is 28 to 52, exactly the 25 characters
// of the second line.
INSTANTIATE_TEST_SUITE_P(Boundary, GeometryTest,
                         ::testing::Values(BoxCase{20, 28, 52, 24, 56, 29},  // the fixed box
                                           BoxCase{21, 27, 53, 27, 53, 29},  // grows
                                           BoxCase{22, 27, 53, 27, 53, 29},
                                           BoxCase{2, 37, 43, 24, 56, 38},
                                           BoxCase{60, 8, 72, 8, 72, 10}));

// By the width rule 80 characters would reach 42 columns to each side of column 40, past both
// screen edges. Depth 0 at the end shows that no window was left open.
TEST_F(ScreenTest, OverlongTextsStayOnTheScreen) {
  feed.Type("Y").Type("Y");
  uint8_t key = 0;
  PromptBar(std::string(80, 'p'), CharSet::Of("Y"), key);
  MessageBox(std::string(80, 'm'));
  EXPECT_EQ(key, 'Y');
  EXPECT_EQ(WindowStack.depth, 0);
}

struct StepCase {
  uint8_t value, max;
  uint8_t scan;  // extended key, or 0 for the character below
  uint8_t ch;
  uint8_t expected;
};
class StepOptionTest : public ScreenTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepOptionTest, StepsAndWraps) {
  const StepCase& c = GetParam();
  if (c.scan)
    feed.Ext(c.scan);
  else
    feed.Char(c.ch);
  uint8_t key = 0, value = c.value;
  // The set holds the codes the cases need, because a translated key outside it would be ignored
  // and the read would go on waiting.
  StepOption(key, value, c.max, CharSet{2, 4, 5, 9, 13, 19, 20, 21, 22}, 3);
  EXPECT_EQ(value, c.expected);
}

// Up, Right and Tab step forward and wrap from max to 1; Down, Shift-Tab and Left step back and
// wrap from 1 to max. Home and End jump to 1 and max, Enter leaves the value alone, and with max 1
// a step stays at 1.
INSTANTIATE_TEST_SUITE_P(
    Keys, StepOptionTest,
    ::testing::Values(StepCase{1, 5, Scan::Down, 0, 5}, StepCase{5, 5, Scan::Up, 0, 1},
                      StepCase{3, 5, Scan::Up, 0, 4}, StepCase{3, 5, Scan::Right, 0, 4},
                      StepCase{3, 5, 0, 9, 4}, StepCase{5, 5, 0, 9, 1},
                      StepCase{3, 5, Scan::Down, 0, 2}, StepCase{3, 5, Scan::ShiftTab, 0, 2},
                      StepCase{1, 5, Scan::Left, 0, 5}, StepCase{3, 5, Scan::Home, 0, 1},
                      StepCase{3, 5, Scan::End, 0, 5}, StepCase{3, 5, 0, 13, 3},
                      StepCase{1, 1, Scan::Up, 0, 1}));

TEST_F(ScreenTest, StepOptionShowsItsHelpPageAndReadsAgain) {
  gHelpPages.clear();
  SetHelpFunction(RecordHelp);
  // Two F1 keys must give two calls for page 17 without ending the read; Enter then returns with
  // the value unchanged.
  feed.Ext(Scan::F1).Ext(Scan::F1).Char(13);
  uint8_t key = 0, value = 2;
  StepOption(key, value, 4, CharSet{13, 18}, 17);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(gHelpPages, (std::vector<int>{17, 17}));
}

TEST(TimeTextTest, DisplayForms) {
  struct Case {
    const char* stored;
    const char* shown;
  };
  // The leading A or P moves to the end as AM or PM. Only the first zero of the hour becomes a
  // blank, so "P00:30" shows as " 0:30 PM".
  for (const Case& c : {Case{"P12:05", "12:05 PM"}, Case{"A 8:00", " 8:00 AM"},
                        Case{"A08:00", " 8:00 AM"}, Case{"P00:30", " 0:30 PM"}, Case{"", ""}}) {
    // Starts with junk so that the empty stored time has to clear the text, not just leave it.
    PString<8> text = "junk";
    TimeText(PString<6>(c.stored), text);
    EXPECT_EQ(text.view(), c.shown) << c.stored;
  }
}

TEST(TodayTextTest, TwoDigitsEach) {
  FixedClock clock;
  SetClock(&clock);
  PString<6> text;
  for (auto [y, m, d, want] : {std::tuple{2003, 7, 4, "030704"}, std::tuple{1999, 12, 31, "991231"},
                               std::tuple{2000, 1, 9, "000109"}}) {
    clock.SetDate(y, m, d);
    TodayText(text);
    EXPECT_EQ(text.view(), want);
  }
  // The global clock points at a local object, so it must be let go before the test returns. The
  // checks are EXPECT, which does not leave the test early.
  SetClock(nullptr);
}

TEST(SearchOrderTest, NamesAndLengths) {
  struct Case {
    char kind;
    int length;
    const char* name;
  };
  for (const Case& c :
       {Case{'A', 3, "Attorney"}, Case{'C', 30, "Client"}, Case{'D', 8, "Due Date"},
        Case{'N', 5, "before"}, Case{'R', 15, "Ref. No."}, Case{'X', 0, "before"}}) {
    // A kind without a name leaves the text untouched, so "before" must survive. N still has a
    // field length, 5, while X has neither.
    PString<8> name = "before";
    SearchOrderName(c.kind, name);
    EXPECT_EQ(name.view(), c.name) << c.kind;
    EXPECT_EQ(SearchFieldLength(c.kind), c.length) << c.kind;
  }
}
}  // namespace
