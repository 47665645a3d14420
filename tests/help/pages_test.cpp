/*
 * Checks the help pages from both ends. The built pages are shown through ShowHelp on the scripted
 * console, and the screen caught while it waits for a key is compared with the image
 * RenderHelpSource makes from the page's text. The renderer is then tried alone on short sources
 * held in memory, for its error messages and its colours.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "help_fixture.h"
#include "shared/platform/keys.h"

namespace {

using Cell = std::pair<int, int>;

// The page sources, by page number.
std::map<int, std::string> Sources() {
  std::map<int, std::string> sources;
  for (const auto& entry : std::filesystem::directory_iterator(WXB_HELP_SOURCES)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The file stem is the page number, so 7.txt gives page 7; a stem that doesn't start with a
    // number makes stoi throw.
    sources[std::stoi(entry.path().stem().string())] = text.str();
  }
  return sources;
}

// The help files as the build made them, found through the data folder beside the
// program (the working folder is empty).
class BuiltPagesTest : public HelpTest {
 protected:
  void SetUp() override {
    HelpTest::SetUp();
    // Must follow the base SetUp, which installs a file layer that refuses names containing a
    // slash and so would hide the data folder.
    SetFiles(nullptr);
  }
};

TEST_F(BuiltPagesTest, EveryPageShowsTheScreenItsSourceDescribes) {
  const auto sources = Sources();
  for (int page = 1; page <= 55; ++page) EXPECT_TRUE(sources.count(page)) << "no page " << page;
  for (const auto& [page, text] : sources) {
    HelpImage want{};
    std::string error;
    ASSERT_TRUE(RenderHelpSource(text, page, want, error)) << page << ": " << error;
    std::vector<uint8_t> shown;
    // The hook refers to this round's local, so it is set again for each page.
    con.onWait = [&] { shown = Screen(); };
    con.Char(Ascii::Esc);
    ShowHelp(page);
    ASSERT_EQ(shown, std::vector<uint8_t>(want.begin(), want.end())) << "page " << page;
  }
}

TEST_F(BuiltPagesTest, FilesInTheWorkingFolderComeFirst) {
  WriteHelpFiles({NumberedPage(1)});
  int seen = 0;
  con.onWait = [&] { seen = PageOnScreen(); };
  con.Char(Ascii::Esc);
  ShowHelp(1);
  // PageOnScreen gives 0 unless the top row starts with "PAGE ", which tells the numbered page
  // from a built one.
  EXPECT_EQ(seen, 1);
}

TEST(HelpSource, MistakesAreNamedWithTheirLine) {
  struct Case {
    std::string source;
    const char* error;
  } cases[] = {
      {"@title T\nok\n{purple}x\n", "line 3: unknown colours in {purple}"},
      {"{white on yellow}x\n", "line 1: unknown colours in {white on yellow}"},
      {"{white x\n", "line 1: a colour tag is not closed"},
      {"a\tb\n", "line 1: a tab; use spaces"},
      {"\xe2\x82\xac\n", "line 1: a character outside the PC character set"},
      {"@size 3\n", "line 1: unknown setting"},
      {std::string(81, 'x') + "\n", "line 1: longer than 80 columns"},
  };
  for (const Case& c : cases) {
    HelpImage image{};
    std::string error;
    EXPECT_FALSE(RenderHelpSource(c.source, 1, image, error));
    EXPECT_EQ(error, c.error);
  }
  std::string tooMany;
  for (int k = 0; k < 24; ++k) tooMany += "row\n";
  HelpImage image{};
  std::string error;
  EXPECT_FALSE(RenderHelpSource(tooMany, 1, image, error));
  // The same 24 rows fit once @raw is given.
  EXPECT_TRUE(RenderHelpSource("@raw\n" + tooMany, 1, image, error)) << error;
}

TEST(HelpSource, TagsColourTheTextAndTheRestOfTheRow) {
  HelpImage image{};
  std::string error;
  ASSERT_TRUE(
      RenderHelpSource("@raw\n@colors white on blue\nab{yellow on red}c{{d{}e\n"
                       "\xe2\x95\x94{black on cyan}\n",
                       1, image, error))
      << error;
  auto cell = [&](int col, int row) {
    // Two bytes per cell: column 3 of row 1 is at 4, column 80 of row 25 at 3998.
    size_t at = static_cast<size_t>(((row - 1) * 80 + col - 1) * 2);
    return Cell(image[at], image[at + 1]);
  };
  EXPECT_EQ(cell(1, 1), Cell('a', 0x1F));
  EXPECT_EQ(cell(3, 1), Cell('c', 0x4E));
  // A doubled brace takes one cell, so d is in column 5 and e, after {} restores the page colours,
  // in column 6.
  EXPECT_EQ(cell(4, 1), Cell('{', 0x4E));
  EXPECT_EQ(cell(6, 1), Cell('e', 0x1F));
  EXPECT_EQ(cell(80, 1), Cell(' ', 0x1F));
  EXPECT_EQ(cell(1, 2), Cell(201, 0x1F));  // the double frame corner
  EXPECT_EQ(cell(2, 2), Cell(' ', 0x30));  // the row goes on in the last colours
  EXPECT_EQ(cell(80, 25), Cell(' ', 0x1F));
}

}  // namespace
