#include "shared/screen/field_editor.h"

#include <vector>

#include "screen/screen_fixture.h"
#include "shared/platform/keys.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
std::vector<int> helpShown;
void RecordHelp(int page) {
  helpShown.push_back(page);
}

class FieldEditorTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    helpShown.clear();
    SetHelpFunction(RecordHelp);
  }
  void TearDown() override {
    SetHelpFunction(nullptr);
    ScreenTest::TearDown();
  }
  // Edits `start` in a field at column 10, row 5, maxLen 8, left with Enter.
  std::string Edit(std::string start, int maxLen = 8, CharSet exits = {Ascii::Enter}) {
    PString<20> text(start);
    EditField(text, maxLen, 10, 5, exits, key);
    return text.str();
  }
  uint8_t key = 0;
};

TEST_F(FieldEditorTest, TypingAtTheStartReplacesAndAfterEndAppends) {
  con.Type("J").Char(Ascii::Enter);
  EXPECT_EQ(Edit("HELLO"), "J");
  EXPECT_EQ(con.Text(10, 5, 8), "J       ");
  EXPECT_EQ(key, Ascii::Enter);

  con.Ext(Scan::End).Type("X").Char(Ascii::Enter);
  EXPECT_EQ(Edit("HELLO"), "HELLOX");
  EXPECT_EQ(con.Text(10, 5, 8), "HELLOX  ");
}

TEST_F(FieldEditorTest, EditingKeys) {
  struct Case {
    const char* what;
    std::function<void(ScriptedConsole&)> keys;
    const char* start;
    int maxLen;
    const char* want;
  } cases[] = {
      {"insert in a full field drops the last",
       [](ScriptedConsole& c) { c.Ext(Scan::Right).Ext(Scan::Right).Type("x"); }, "ABCDE", 5,
       "ABxCD"},
      {"backspace at the end", [](ScriptedConsole& c) { c.Ext(Scan::End).Char(Ascii::Backspace); },
       "ABCDE", 8, "ABCD"},
      {"ctrl-backspace in the middle",
       [](ScriptedConsole& c) { c.Ext(Scan::Right).Ext(Scan::Right).Char(127); }, "ABCDE", 8,
       "ACDE"},
      {"del at the start", [](ScriptedConsole& c) { c.Ext(Scan::Del); }, "ABCDE", 8, "BCDE"},
      {"del at the end does nothing", [](ScriptedConsole& c) { c.Ext(Scan::End).Ext(Scan::Del); },
       "ABC", 8, "ABC"},
      {"F2 cuts from the cursor", [](ScriptedConsole& c) { c.Ext(Scan::Right).Ext(Scan::F2); },
       "ABCDE", 8, "A"},
      {"F2 at the start empties", [](ScriptedConsole& c) { c.Ext(Scan::F2); }, "ABCDE", 8, ""},
      {"ctrl-Y is F2", [](ScriptedConsole& c) { c.Ext(Scan::End).Ext(Scan::Left).Char(25); },
       "ABCDE", 8, "ABCD"},
      {"home then type replaces",
       [](ScriptedConsole& c) { c.Ext(Scan::End).Ext(Scan::Home).Type("zy"); }, "ABC", 8, "zy"},
      {"left then type inserts",
       [](ScriptedConsole& c) { c.Ext(Scan::End).Ext(Scan::Left).Type("-"); }, "ABC", 8, "AB-C"},
  };
  for (const Case& c : cases) {
    // Junk right of the field must not survive: the field is blank beyond its text.
    Crt::WriteAt(10, 5, "################");
    c.keys(con);
    con.Char(Ascii::Enter);
    std::string got = Edit(c.start, c.maxLen);
    EXPECT_EQ(got, c.want) << c.what;
    std::string shown =
        std::string(c.want) + std::string(static_cast<size_t>(c.maxLen) - got.size(), ' ');
    EXPECT_EQ(con.Text(10, 5, c.maxLen), shown) << c.what;
    EXPECT_EQ(con.Text(10 + c.maxLen, 5, 1), "#") << c.what;
    EXPECT_EQ(con.bells, 0) << c.what;
    EXPECT_EQ(con.CursorCol(), 10 + static_cast<int>(got.size())) << c.what;
    con.bells = 0;
  }
}

// Accented letters arrive from the terminal in the PC character set and are text like
// any other; only a-z change case.
TEST_F(FieldEditorTest, LettersAboveAsciiAreTypedAndKeptAsTheirBytes) {
  // "Muñoz, José Ünal" in code page 437: ñ 164, é 130, Ü 154.
  const std::string typed = "Mu\xA4oz, Jos\x82 \x9Anal";
  con.bells = 0;
  con.Type(typed).Char(Ascii::Enter);
  EXPECT_EQ(Edit("", 20), typed);
  EXPECT_EQ(con.bells, 0);
  EXPECT_EQ(con.Text(10, 5, 16), typed);
  EXPECT_EQ(UpperCaseText(typed).view(), "MU\xA4OZ, JOS\x82 \x9ANAL");
  // 255 stands for a key the field does not know: a bell, nothing inserted.
  con.Char(255).Char(Ascii::Enter);
  EXPECT_EQ(Edit("AB"), "AB");
  EXPECT_EQ(con.bells, 1);
}

TEST_F(FieldEditorTest, ImpossibleMovesAndUnknownKeysRingTheBell) {
  struct Case {
    const char* what;
    std::function<void(ScriptedConsole&)> keys;
    int bells;
  } cases[] = {
      {"backspace at the start", [](ScriptedConsole& c) { c.Char(Ascii::Backspace); }, 1},
      {"left at the start", [](ScriptedConsole& c) { c.Ext(Scan::Left); }, 1},
      {"right at the end", [](ScriptedConsole& c) { c.Ext(Scan::End).Ext(Scan::Right); }, 1},
      {"up and down", [](ScriptedConsole& c) { c.Ext(Scan::Up).Ext(Scan::Down); }, 2},
      {"a control key", [](ScriptedConsole& c) { c.Char(3); }, 1},
      {"typing past maxLen", [](ScriptedConsole& c) { c.Type("123456789"); }, 1},
  };
  for (const Case& c : cases) {
    con.bells = 0;
    c.keys(con);
    con.Char(Ascii::Enter);
    Edit("ABC");
    EXPECT_EQ(con.bells, c.bells) << c.what;
  }
}

TEST_F(FieldEditorTest, F1ShowsTheContextsHelpPageThenBellsAndEditingGoesOn) {
  HelpContext = 'N';
  con.Ext(Scan::End).Ext(Scan::F1).Type("D").Char(Ascii::Enter);
  EXPECT_EQ(Edit("ABC"), "ABCD");
  EXPECT_EQ(helpShown, std::vector<int>{4});
  EXPECT_EQ(con.bells, 1);

  const std::pair<char, int> pages[] = {{'A', 16}, {'B', 32}, {'D', 6},  {'H', 45},
                                        {'M', 23}, {'X', 23}, {'Z', 23}, {'S', 40},
                                        {'T', 3},  {'Q', 3},  {'W', 60}, {'L', 63}};
  for (auto [ctx, page] : pages) EXPECT_EQ(HelpPageFor(static_cast<uint8_t>(ctx)), page) << ctx;
}

TEST_F(FieldEditorTest, ExitKeysEndEditingAfterTheirOwnWork) {
  // Codes of Y and N as exit keys: one keystroke is typed in and ends the field.
  con.Type("Y");
  EXPECT_EQ(Edit("N", 1, CharSet::Of("YN")), "Y");
  EXPECT_EQ(key, 'Y');

  // 255 as an exit key takes the unknown keys silently.
  con.Ext(Scan::Up);
  EXPECT_EQ(Edit("ABC", 8, {Ascii::Enter, 255}), "ABC");
  EXPECT_EQ(key, 255);
  EXPECT_EQ(con.bells, 0);

  // F2 as an exit key cuts first; F10, Shift-Tab and F9 arrive as their own codes.
  con.Ext(Scan::Right).Ext(Scan::F2);
  EXPECT_EQ(Edit("ABC", 8, {25}), "A");
  for (auto [scan, code] : {std::pair{Scan::F10, 26}, {Scan::ShiftTab, 5}, {Scan::F9, 17}}) {
    con.Ext(scan);
    Edit("ABC", 8, {code});
    EXPECT_EQ(key, code);
  }
}

TEST_F(FieldEditorTest, CursorShowsOnlyWhileEditing) {
  bool visibleWhileWaiting = false;
  con.onWait = [&] {
    visibleWhileWaiting = con.CursorVisible() && con.CursorCol() == 10 && con.CursorRow() == 5;
    con.Char(Ascii::Enter);
  };
  Edit("ABC");
  EXPECT_TRUE(visibleWhileWaiting);
  EXPECT_FALSE(con.CursorVisible());
}

class EditNumberTest : public FieldEditorTest {
 protected:
  std::string Number(std::string start) {
    PString<6> text(start);
    EditNumber(text, 6, 20, 3, 11, 1, {Ascii::Enter, Ascii::Esc}, key);
    return text.str();
  }
  // How many waits happened with the refusal on the screen: one per message shown.
  int messages = 0;
  void CountMessages() {
    auto previous = con.onWait;
    con.onWait = [this, previous] {
      if (con.Find("Let's use numbers, please")) ++messages;
      if (previous) previous();
    };
  }
};

TEST_F(EditNumberTest, SignsEmptyAndRefusals) {
  struct Case {
    const char* typed;
    const char* want;
  } cases[] = {{"-12", "-12"}, {"+7", "7"}, {"", "0"}, {"0042", "0042"}};
  for (const Case& c : cases) {
    feed.Type(c.typed).Char(Ascii::Enter);
    EXPECT_EQ(Number(""), c.want) << c.typed;
  }

  // "0" starts blank, so typing appends to nothing.
  feed.Ext(Scan::End).Type("5").Char(Ascii::Enter);
  EXPECT_EQ(Number("0"), "5");

  // 1-2: one wrong position, one message, then a blank field again.
  CountMessages();
  feed.Type("1-2")
      .Char(Ascii::Enter)
      .Type("x")
      .Look([&] { EXPECT_EQ(con.Text(20, 3, 6), "      "); })
      .Type("8")
      .Char(Ascii::Enter);
  EXPECT_EQ(Number(""), "8");
  EXPECT_EQ(messages, 1);

  // Three wrong characters: the message three times.
  messages = 0;
  feed.Type("a+b").Char(Ascii::Enter).Type("xyz").Type("3").Char(Ascii::Enter);
  EXPECT_EQ(Number(""), "3");
  EXPECT_EQ(messages, 3);

  // A sign alone is not a number.
  messages = 0;
  feed.Type("-").Char(Ascii::Enter).Type("x").Type("4").Char(Ascii::Enter);
  EXPECT_EQ(Number(""), "4");
  EXPECT_EQ(messages, 1);

  // Esc gives the text back as typed, unchecked.
  feed.Type("1x").Char(Ascii::Esc);
  EXPECT_EQ(Number(""), "1x");
  EXPECT_EQ(key, Ascii::Esc);
  EXPECT_TRUE(feed.Done());
}

TEST(FieldText, UpperCaseAndRepeat) {
  EXPECT_EQ(UpperCaseText("abc Xyz-9 \x84").view(), "ABC XYZ-9 \x84");
  EXPECT_EQ(UpperCaseText(std::string(100, 'a')).size(), 80u);
  EXPECT_EQ(RepeatChar('*', 3).view(), "***");
  EXPECT_TRUE(RepeatChar('*', -2).empty());
  EXPECT_EQ(RepeatChar('*', 200).size(), 80u);
}
}  // namespace
