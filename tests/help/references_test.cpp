// The pages the help sends the user to, and the pages the screens open, are pages the help
// file holds: a page renumbered or dropped shows up here rather than as "page 62" leading
// nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"

namespace {

// The page sources by page number, with their colour tags taken out and each run of
// blanks and line ends made one blank, so that a reference broken over two lines reads
// as one.
std::map<int, std::string> PageTexts() {
  std::map<int, std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(WXB_HELP_SOURCES)) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    std::string text;
    std::string line;
    std::istringstream lines(raw.str());
    while (std::getline(lines, line)) {
      if (!line.empty() && line[0] == '@') continue;
      text += line + ' ';
    }
    text = std::regex_replace(text, std::regex(R"(\{[^{}]*\})"), "");
    text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
    pages[std::stoi(entry.path().stem().string())] = text;
  }
  return pages;
}

// Every page number named as "page 12", "pages 39 and 40" or "pages 27, 61".
std::vector<int> NamedPages(const std::string& text) {
  std::vector<int> named;
  const std::regex reference(R"(\b[Pp]ages? (\d+(?:(?:, | and | or )\d+)*))");
  const std::regex number(R"(\d+)");
  for (std::sregex_iterator r(text.begin(), text.end(), reference), end; r != end; ++r) {
    const std::string numbers = (*r)[1].str();
    for (std::sregex_iterator n(numbers.begin(), numbers.end(), number); n != end; ++n)
      named.push_back(std::stoi(n->str()));
  }
  return named;
}

TEST(HelpReferences, EveryPageAPageNamesIsThere) {
  const auto pages = PageTexts();
  ASSERT_FALSE(pages.empty());
  // The pages run from 1 without a gap (the encoder refuses a gap), so the last number
  // bounds them.
  const int last = pages.rbegin()->first;
  ASSERT_EQ(static_cast<int>(pages.size()), last);
  int references = 0;
  for (const auto& [page, text] : pages) {
    for (int named : NamedPages(text)) {
      ++references;
      EXPECT_TRUE(named >= 1 && named <= last) << "page " << page << " names page " << named;
    }
  }
  // The reader would catch nothing if the references were not being read at all.
  EXPECT_GT(references, static_cast<int>(pages.size()));
}

TEST(HelpReferences, ReferencesAreReadWhereverTheyStand) {
  struct Case {
    const char* text;
    std::vector<int> named;
  } cases[] = {
      {"see page 4.", {4}},
      {"(pages 39 and 40)", {39, 40}},
      {"(pages 27, 61)", {27, 61}},
      {"Page 2 tells you", {2}},
      {"pages 12 or 43, and page 5", {12, 43, 5}},
      {"the Pages of the Page No. heading", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NamedPages(c.text), c.named) << c.text;
}

TEST(HelpReferences, EveryFieldAndScreenOpensAPageThatIsThere) {
  const auto pages = PageTexts();
  const int last = pages.rbegin()->first;
  for (int context = 0; context < 256; ++context) {
    const int page = HelpPageFor(static_cast<uint8_t>(context));
    EXPECT_TRUE(page >= 1 && page <= last) << "context " << context << " opens page " << page;
  }
  // The pages screens open by name rather than through a field's context.
  const int screenPages[] = {
      HelpPage::kChainForms,     HelpPage::kChainFormEditor, HelpPage::kChainAdding,
      HelpPage::kChainPreview,   HelpPage::kMultipleEntries, HelpPage::kChainView,
      HelpPage::kChainRecount,   HelpPage::kChainUnfinished, HelpPage::kDueDateComputation,
      HelpPage::kRemovedEntries, HelpPage::kEntryChanged,    HelpPage::kCodeList,
      HelpPage::kEditingCodes,   HelpPage::kCodesFromDocket, HelpPage::kNoCodeFound,
      HelpPage::kCalendarFiles,  HelpPage::kDocketBusy};
  for (int page : screenPages) EXPECT_TRUE(page >= 1 && page <= last) << "page " << page;
}

}  // namespace
