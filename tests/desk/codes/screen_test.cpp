// What the user sees of codes: the look-up from the docket entry form, the list, editing
// and deleting, and giving the docket's clients codes.
#include <string>
#include <vector>

#include "desk/codes_fixture.h"
#include "shared/screen/windows.h"

namespace {
using OnFileList = std::vector<std::pair<std::string, std::string>>;

// entry and key play the caller's variables: a look-up fills entry and tells through key how it
// ended. Keys and screen checks are queued in feed beforehand and used up as the code under test
// asks for keys.
class CodeScreenTest : public CodesTest {
 protected:
  DocketEntry entry;
  uint8_t key = 0;
};

TEST_F(CodeScreenTest, F9WithoutCodesLeavesTheEntryAsItWas) {
  entry.DueDate = "910315";
  entry.Matter = "kept";
  const DocketEntry before = entry;
  feed.Ext(Scan::F9).Char(13);  // no code typed: the list is wanted, and there is none
  ExpectShown("Yo, cheesebrain.  I need some codes to edit.");
  feed.Char(' ');
  // Back on the entry form, in the client field.
  feed.Look([this] {
    EXPECT_TRUE(con.Find("Docket Entry Form"));
    EXPECT_EQ(con.CursorCol(), 25);
    EXPECT_EQ(con.CursorRow(), 8);
  });
  feed.Char(27);
  DrawEntryForm();
  EditEntry(entry, key);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(key, 27);
  EXPECT_TRUE(SameEntryValues(entry, before));
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(CodeScreenTest, ALowerCaseCodeIsFoundAndFillsTheEntry) {
  // SMITH02 differs in the last character alone, so matching the first letters is not enough. The
  // client already typed on the entry gives way to the stored one.
  AddCodes({{"SMITH01", "Smith & Co", "Lease", "JB", "R-7"}, {"SMITH02", "Other"}});
  entry.Client = "typed";
  feed.Type("smith01").Char(13);
  LookUpCodeForEntry(entry, key);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(key, 13);
  EXPECT_TRUE(SameEntryValues(entry, Details({"", "Smith & Co", "Lease", "JB", "R-7"})));
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(CodeScreenTest, ACodePickedFromTheListFillsTheEntry) {
  AddCodes({{"B", "Bee"}, {"A", "Ay"}});
  feed.Ext(Scan::F9);  // the list, although nothing was typed yet
  ExpectShown(" Client/Matter Codes ");
  // The bar starts on A, first in code order although B was added first, so one Down reaches Bee.
  feed.Ext(Scan::Down).Char(13);
  LookUpCodeForEntry(entry, key);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(entry.Client, "Bee");
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(CodeScreenTest, ACodeNotOnFile) {
  struct Case {
    const char* what;
    const char* client;  // on the entry before the look-up
    // The first step answers the question, the second types into the details form. A case with a
    // second step therefore also expects that form to appear.
    std::vector<std::function<void(KeyFeed&)>> answer;
    uint8_t key;
    const char* clientAfter;
    OnFileList onFile;
    std::vector<int> help;
  } cases[] = {
      {"N, after a look at the help, adds nothing",
       "Mine",
       {[](KeyFeed& f) { f.Char('h').Char('n'); }},
       'N',
       "Mine",
       {{"OLD", "Old client|||"}},
       {33}},
      {"Y without a client asks for the details first",
       "",
       {[](KeyFeed& f) { f.Char('y'); },
        [](KeyFeed& f) { f.Type("Acme").Char(9).Type("Deal").Ext(Scan::F10); }},
       26,
       "Acme",
       {{"NEW", "Acme|Deal||"}, {"OLD", "Old client|||"}},
       {}},
      {"Y with a client stores the entry's details",
       "Mine",
       {[](KeyFeed& f) { f.Char('y'); }},
       'Y',
       "Mine",
       {{"NEW", "Mine|||"}, {"OLD", "Old client|||"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts with OLD alone. If NEW were left over from the second case, the third
    // would find it and never be asked whether to add it.
    ResetCodeFiles();
    std::remove(kCodeDataName);
    std::remove(kCodePointerName);
    std::remove(kCodeTableName);
    AddCodes({{"OLD", "Old client"}});
    HelpPages().clear();
    entry = DocketEntry{};
    entry.Client = c.client;
    feed.Type("new").Char(13);
    ExpectShown("No code found.  Add this code? (Y/N/Help)");
    c.answer[0](feed);
    bool formShown = false;
    if (c.answer.size() > 1) {
      // Runs when the program wants its next key after the Y, so the form is checked before Acme
      // is typed into it.
      feed.Look([&] { formShown = con.Find("Code Data Entry Form"); });
      c.answer[1](feed);
    }
    LookUpCodeForEntry(entry, key);
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(entry.Client, c.clientAfter);
    EXPECT_EQ(formShown, c.answer.size() > 1);
    EXPECT_EQ(OnFile(), c.onFile);
    EXPECT_EQ(HelpPages(), c.help);
  }
}

TEST_F(CodeScreenTest, The501stCodeIsRefused) {
  AddCodes(Numbered(kMaxCodes));
  // With a client on the entry, Y does not lead to the details form but straight to the limit of
  // 500.
  entry.Client = "Mine";
  const DocketEntry before = entry;
  feed.Type("new").Char(13).Char('y');
  ExpectShown("I can't add another code -- you've got to give me some room.");
  feed.Char(' ');
  LookUpCodeForEntry(entry, key);
  EXPECT_TRUE(feed.Done());
  EXPECT_TRUE(SameEntryValues(entry, before));
  ASSERT_TRUE(OpenCodeFiles());
  EXPECT_EQ(CodeCount, kMaxCodes);
  EnteredCode = "NEW";
  uint8_t found = 1;
  FindCode(found);
  EXPECT_EQ(found, 0);
  CloseCodeFiles();
}

TEST_F(CodeScreenTest, TheListPagesThroughTwentyFiveCodes) {
  AddCodes(Numbered(25));  // K0002, K0004 ... K0050
  ASSERT_TRUE(OpenCodeFiles());
  // The codes on the list's rows, and the row of the bar (0: none).
  auto page = [this] {
    std::vector<int> numbers;
    int bar = 0;
    for (int row = 1; row <= 10; ++row) {
      const std::string text = con.Text(55, row + 9, 5);
      // K0034 gives 34 / 2 = 17, the code's place in the list. Rows below the last code have no K
      // and are left out.
      if (text[0] == 'K') numbers.push_back(std::stoi(text.substr(1)) / 2);
      if (con.AttrAt(55, row + 9) == 0x4E) bar = row;
    }
    return std::make_pair(numbers, bar);
  };
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  std::vector<std::pair<std::vector<int>, int>> seen;
  std::vector<int> bells;
  auto look = [&] {
    seen.push_back(page());
    bells.push_back(con.bells);
  };
  // Seven looks: the opening page and the result of each of the six paging keys. PgDn steps by ten
  // and leaves the last page short, 21 to 25, while End fills it, 16 to 25.
  feed.Look(look).Ext(Scan::PgDn).Look(look).Ext(Scan::PgDn).Look(look).Ext(Scan::PgDn);
  feed.Look(look).Ext(Scan::Home).Look(look).Ext(Scan::End).Look(look).Ext(Scan::End);
  feed.Look(look).Ext(Scan::Down).Char(13);
  CodeText code;
  PickCode(code, key);
  EXPECT_TRUE(feed.Done());
  const std::vector<std::pair<std::vector<int>, int>> want = {
      {range(1, 10), 1}, {range(11, 20), 1}, {range(21, 25), 1}, {range(21, 25), 1},
      {range(1, 10), 1}, {range(16, 25), 1}, {range(16, 25), 1}};
  EXPECT_EQ(seen, want);
  // PgDn at the last page and End at the end beep; nothing else does.
  EXPECT_EQ(bells, (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
  EXPECT_EQ(key, 13);
  // End left the bar on the 16th code and Down moved it to the 17th, whose number is 2 * 17 = 34.
  EXPECT_EQ(code, "K0034");
  EXPECT_EQ(SelectedIndex, 17);
  // PickCode returns with the list's window still open, so its caller closes it.
  CloseWindow();
  CloseCodeFiles();
}

TEST_F(CodeScreenTest, RenamingToACodeInUseAndQuittingKeepsTheOldCode) {
  AddCodes({{"A1", "Alpha"}, {"B1", "Beta"}});
  const size_t detailBytes = FileOf(kCodeDataName).size();
  feed.Char(13).Char('e');                        // A1, edit
  feed.Type("Changed").Ext(Scan::F10).Char('y');  // new details, change the code
  feed.Type("b1").Char(13);                       // taken
  ExpectShown("Code already in use.  Try again  Quit/Esc  Help");
  feed.Char('q');
  ExpectShown("Continue editing? (Y/N)");
  feed.Char('n');
  EditCodes();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(OnFile(), (OnFileList{{"A1", "Alpha|||"}, {"B1", "Beta|||"}}));
  // The new details had been typed before the code was refused. The unchanged size shows that they
  // are not appended until the new code is settled; otherwise quitting would leave unused bytes in
  // the file.
  EXPECT_EQ(FileOf(kCodeDataName).size(), detailBytes);
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(CodeScreenTest, RenamingMovesTheCodeWithItsNewDetails) {
  AddCodes({{"A1", "Alpha"}, {"B1", "Beta"}});
  feed.Char(13).Char('e').Type("Changed").Ext(Scan::F10).Char('y');
  feed.Type("b1").Char(13).Char('t');  // taken: try again
  // C1 sorts after B1, so the rename has to move the table entry as well as change the text.
  feed.Type("c1").Char(13);
  feed.Char('y');  // continue editing: B1 is now first; edit its details only
  // Going to the end first makes Ltd an addition to Beta. Typed at once, as Changed was, the text
  // replaces what the field held.
  feed.Char(13).Char('e').Ext(Scan::End).Type(" Ltd").Ext(Scan::F10).Char('n');
  feed.Char('n');
  EditCodes();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(OnFile(), (OnFileList{{"B1", "Beta Ltd|||"}, {"C1", "Changed|||"}}));
}

TEST_F(CodeScreenTest, DeletingTheOnlyCodeGoesBackToTheMenu) {
  AddCodes({{"ONLY", "Solo"}});
  // No answer to the question about continuing is queued: with no code left to edit, it is not
  // asked.
  feed.Char(13).Char('d');
  ExpectShown("Are you sure? (Y/N)");
  feed.Char('y');
  ExpectShown("You have just deleted the last code. Back to menu now.");
  feed.Char(' ');
  EditCodes();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(OnFile(), OnFileList{});
  EXPECT_EQ(WindowStack.depth, 0);
}

TEST_F(CodeScreenTest, CodesFromTheDocketAndNextClientAtTheEnd) {
  CreateDocketFiles('B');
  DocketEntry alpha = Entry("Alpha", "910401");
  alpha.Matter = "Lease";
  Store(alpha);
  // The other due date makes this a separate entry, but the client and matter repeat, so it must
  // not be offered for a second code.
  alpha.DueDate = "910501";  // the same client and matter again
  Store(alpha);
  Store(Entry("Beta", "910601"));
  CloseDocketFiles();

  auto clientShown = [this](const char* client) {
    // The look runs after clientShown has returned, so client is captured by value; a reference to
    // the parameter would be dead by then.
    feed.Look([this, client] {
      EXPECT_TRUE(con.Find("Code Data Entry Form"));
      EXPECT_EQ(con.Text(25, 8, 5), client);
    });
  };
  feed.Type("alpha").Char(13);
  clientShown("Alpha");
  feed.Type("a1").Char(13);
  ExpectShown("Client / Matter Code:  A1");
  feed.Char('y');
  clientShown("Beta ");  // the second Alpha entry is passed over
  feed.Char(27);
  ExpectShown("Next client  Try again  Quit/Esc  Help");
  feed.Char('n');
  clientShown("Beta ");  // nothing after it: the last entry again
  // A1 has been on file since the first client was given it, so it is refused here, and quitting
  // leaves Beta without a code.
  feed.Type("a1").Char(13);
  ExpectShown("Code already in use.  Next client  Try again  Quit/Esc  Help");
  feed.Char('q');
  AddCodesFromDocket();
  EXPECT_TRUE(feed.Done());
  // Just the code was typed; Alpha, Lease and JB were taken over from the docket entry.
  EXPECT_EQ(OnFile(), (OnFileList{{"A1", "Alpha|Lease|JB|"}}));
  EXPECT_FALSE(DocketFile.open);
  EXPECT_EQ(WindowStack.depth, 0);
}
}  // namespace
