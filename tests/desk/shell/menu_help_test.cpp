// What a menu's help page lists as its items is what the menu shows: each letter the page
// names with an item (the page's "{white}L{}  {lightcyan}Label{}" lines) is the first
// letter of a label the menu draws. A page naming an item the menu lacks, or a letter
// that is not the item's, fails here.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "desk/shell_fixture.h"

namespace {

std::string PageSource(int page) {
  char name[8];
  std::snprintf(name, sizeof name, "%02d.txt", page);
  std::ifstream in(std::filesystem::path(WXB_HELP_SOURCES) / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Item {
  std::string letter, label;
};

// The page's item lines: a key in white, then its label in light cyan.
std::vector<Item> ItemsOnPage(const std::string& source) {
  std::vector<Item> items;
  const std::regex item(R"(\{white\}([^{}]+)\{\}\s+\{lightcyan\}([^{}]+)\{\})");
  for (std::sregex_iterator m(source.begin(), source.end(), item), end; m != end; ++m)
    items.push_back({(*m)[1].str(), (*m)[2].str()});
  return items;
}

struct MenuCase {
  const char* name;
  const char* reach;  // keys from the main menu to the menu
  const char* leave;  // keys from the menu, after its help, to the end
};

class MenuHelpTest : public DeskTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuHelpTest, TheItemsItsHelpPageListsAreTheMenusOwn) {
  const MenuCase& c = GetParam();
  Keys(c.reach);
  std::vector<std::string> rows;
  feed.Look([&] {
    for (int row = 1; row <= 25; ++row) rows.push_back(con.Row(row));
  });
  Keys("\x01");
  Keys(c.leave);
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> calls = MenuCalls();
  int page = 0;
  for (const std::string& call : calls)
    if (call.rfind("help ", 0) == 0) page = std::stoi(call.substr(5));
  ASSERT_GT(page, 0) << "F1 showed no page";
  const std::vector<Item> items = ItemsOnPage(PageSource(page));
  ASSERT_FALSE(items.empty()) << "page " << page << " lists no items";
  for (const Item& item : items) {
    SCOPED_TRACE("page " + std::to_string(page) + ": " + item.letter + " " + item.label);
    EXPECT_EQ(item.letter.size(), 1u);
    EXPECT_EQ(item.label.substr(0, 1), item.letter);
    bool shown = false;
    for (const std::string& row : rows) shown = shown || row.find(item.label) != std::string::npos;
    EXPECT_TRUE(shown) << "the menu does not show it";
  }
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuHelpTest,
                         ::testing::Values(MenuCase{"Main", "", "Q"}, MenuCase{"Add", "A", "\x1bQ"},
                                           MenuCase{"Edit", "E", "\x1bQ"},
                                           MenuCase{"AutoChain", "AA", "\x1bQ"},
                                           MenuCase{"Responses", "AR", "\x1bQ"},
                                           MenuCase{"Utilities", "U", "\x1bQ"},
                                           MenuCase{"SystemMaintenance", "US", "\x1b\x1bQ"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
