/*
 * Runs the desk shell on scripted keys and checks its menus in two ways. The dispatch tests
 * compare the modules called, in order and with their arguments, against a table; the drawing
 * tests stop while a menu waits and compare its text, colours, open windows and help context. In
 * both, a row gives the keys from the main menu onward and has to end by quitting it. An onModule
 * hook lets a row behave as if a module had changed MenuKey.
 */
#include <string>
#include <vector>

#include "desk/shell_fixture.h"
#include "shared/screen/windows.h"

namespace {
struct DispatchCase {
  const char* name;
  const char* keys;  // from the main menu to the end
  // Each call is one string, the module's name with its argument, such as autoChain M. onModule is
  // handed the same strings.
  std::vector<std::string> calls;
  std::function<void(const std::string&)> onModule = nullptr;
};

class DispatchTest : public DeskTest, public ::testing::WithParamInterface<DispatchCase> {};

// Each script ends with the one Q that quits the main menu: a menu left the wrong way
// would wait for a key the script does not hold and fail the test.
TEST_P(DispatchTest, KeysCallTheirModulesAndEveryMenuIsLeftBackToTheMain) {
  // Set before Run, because the hook is called from inside it.
  onModule = GetParam().onModule;
  Keys(GetParam().keys);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(MenuCalls(), GetParam().calls);
  // Keys left over mean that the program ended too early, which the list of calls alone need not
  // show.
  EXPECT_TRUE(feed.Done());
}

// Builds a hook that sets MenuKey at one given module call, like a module that leaves a key behind
// for its menu. The text in when has to match the whole call, argument included, as in
// rebuildDataFile D. Both values are captured by copy, since the hook runs long after this
// function has returned.
const auto kLeaveMenuKey = [](char leave, std::string when) {
  return [leave, when](const std::string& what) {
    if (what == when) MenuKey = static_cast<uint8_t>(leave);
  };
};

// In the key strings \x1b is Esc and \x01 is F1. A hex escape takes in all hex digits that follow,
// so a key A to F straight after one needs a split string. Leaving Utilities opens the docket
// files again, hence the last two calls of those rows. In USSQQ, U and S open the two menus and
// the second S scrubs; the 27 left in MenuKey then ends System Maintenance without an Esc, one Q
// leaves Utilities and the other the main menu.
INSTANTIATE_TEST_SUITE_P(
    Menus, DispatchTest,
    ::testing::Values(
        DispatchCase{"MainHelpLowerCaseAndF1", "h\x01Q", {"help 1", "help 1"}},
        DispatchCase{"MainList", "LQ", {"listRecords"}},
        DispatchCase{"AddModules",
                     "ASCMW\x1bQ",
                     {"singleShotEntry", "calculateDate", "autoChain M", "workloadCalendar"}},
        DispatchCase{"AddQuitAndHelp", "AH\x01qQ", {"help 21", "help 21"}},
        DispatchCase{"ResponsesEscReturnsToMain",
                     "ARFLSTh\x1bQ",
                     {"respondToService 1", "respondToService 2", "specialResponses", "texasStyle",
                      "help 26"}},
        DispatchCase{"ResponsesQuitReturnsToMain", "ARQQ", {}},
        DispatchCase{
            "AutoChainEscReturnsToMain", "AAAEH\x1bQ", {"autoChain A", "autoChain E", "help 25"}},
        DispatchCase{"AutoChainQuitReturnsToMain", "AAqQ", {}},
        DispatchCase{"EditModules",
                     "ESBE\x01\x1bQ",
                     {"editSingleEntry", "browse", "editMultiple", "help 7"}},
        DispatchCase{"EditQuit", "EqQ", {}},
        DispatchCase{"Utilities",
                     "UCADH\x1bQ",
                     {"enterUtilities", "customization", "autoChain E", "docketCleanUp", "help 34",
                      "openDocketFiles", "postOpen"}},
        DispatchCase{"UtilitiesQuit", "UQQ", {"enterUtilities", "openDocketFiles", "postOpen"}},
        DispatchCase{"SystemMaintenanceEscReturnsToUtilities",
                     "USIDCAESH\x1bQQ",
                     {"enterUtilities", "rebuildIndexes Y", "rebuildDataFile D", "rebuildIndexes N",
                      "rebuildCodeFiles", "addCodesFromDocket", "editCodes", "scrubDataFiles",
                      "help 48", "openDocketFiles", "postOpen"}},
        DispatchCase{"SystemMaintenanceQuitReturnsToUtilities",
                     "USq\x1bQ",
                     {"enterUtilities", "openDocketFiles", "postOpen"}},
        DispatchCase{"DataFileRebuildThatLeavesNSkipsTheIndexes",
                     "USD\x1bQQ",
                     {"enterUtilities", "rebuildDataFile D", "openDocketFiles", "postOpen"},
                     kLeaveMenuKey('N', "rebuildDataFile D")},
        DispatchCase{"ModuleLeavingEscEndsTheAddMenu",
                     "ASQ",
                     {"singleShotEntry"},
                     kLeaveMenuKey(27, "singleShotEntry")},
        DispatchCase{"ModuleLeavingEscEndsSystemMaintenance",
                     "USSQQ",
                     {"enterUtilities", "scrubDataFiles", "openDocketFiles", "postOpen"},
                     kLeaveMenuKey(27, "scrubDataFiles")}),
    [](const auto& info) { return std::string(info.param.name); });

// Columns and rows count from 1. The text is compared in full but the colour at one place, so a
// label in two colours needs two cells: S at 32 and ingle-shot entry at 33.
struct Cell {
  int col, row;
  const char* text;
  uint8_t attr;  // of the first character
};
struct DrawingCase {
  const char* name;
  const char* reach;  // keys from the main menu to the menu
  const char* leave;  // keys from the menu to the end
  int depth;          // windows open while the menu waits
  uint8_t help;       // HelpContext while it waits ('X': left alone)
  std::vector<Cell> cells;
};

class MenuDrawingTest : public DeskTest, public ::testing::WithParamInterface<DrawingCase> {};

TEST_P(MenuDrawingTest, MenuShowsItsTextInItsColoursWithItsWindowsAndHelpPage) {
  const DrawingCase& c = GetParam();
  std::string dump;
  int depth = -1;
  uint8_t help = 0;
  Keys(c.reach);
  // Queued after the reach keys, so it runs when the menu under test asks for its next key. The
  // values are copied because they change before Run returns.
  feed.Look([&] {
    dump = con.Dump();
    depth = WindowStack.depth;
    help = HelpContext;
    for (const Cell& cell : c.cells) {
      const std::string text = cell.text;
      EXPECT_EQ(con.Text(cell.col, cell.row, static_cast<int>(text.size())), text)
          << cell.col << "," << cell.row << "\n"
          << con.Dump();
      EXPECT_EQ(con.AttrAt(cell.col, cell.row), cell.attr) << text;
    }
  });
  // A marker set before the run: a menu with its own help context replaces it, as Add does with T,
  // and one without leaves X to be found.
  HelpContext = 'X';
  Keys(c.leave);
  EXPECT_EQ(Run(), 0);
  // Still empty if the look never ran, in which case the cell checks inside it were not made
  // either.
  EXPECT_FALSE(dump.empty());
  EXPECT_EQ(depth, c.depth);
  EXPECT_EQ(help, c.help);
  // A bell would mean that a key of the script was refused.
  EXPECT_EQ(con.bells, 0);
}

// 201 and 218 are the upper left corners of a double and a single frame in the PC character set.
// The cells keep the c_str() pointers, so these strings must outlive the cases.
const std::string kDoubleTopLeft(1, static_cast<char>(201));
const std::string kSingleTopLeft(1, static_cast<char>(218));

// The depth counts windows open at that moment, not menus passed through: Responses is reached by
// way of Add and still expects 1, while Utilities expects 0. Cells may overlap to check a change
// of colour: the Federal Rules line starts at column 23 in 0x17, and 22 characters on, at 45, its
// last two words are in 0x1F.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuDrawingTest,
    ::testing::Values(DrawingCase{"Add",
                                  "A",
                                  "\x1bQ",
                                  1,
                                  'T',
                                  {{24, 4, kDoubleTopLeft.c_str(), 0x41},
                                   {27, 5, "How shall we add entries?", 0x4F},
                                   {32, 8, "S", 0x4A},
                                   {33, 8, "ingle-shot entry", 0x47},
                                   {32, 18, "Workload Calendar", 0x4A},
                                   {26, 20, "Quit", 0x4A},
                                   {51, 20, "Help", 0x4A}}},
                      DrawingCase{"Edit",
                                  "E",
                                  "\x1bQ",
                                  1,
                                  'X',
                                  {{24, 4, kSingleTopLeft.c_str(), 0x31},
                                   {27, 6, " How do you want to edit? ", 0x30},
                                   {32, 9, "S", 0x31},
                                   {33, 9, "ingle entry", 0x34},
                                   {32, 18, "Help", 0x31}}},
                      DrawingCase{"AutoChain",
                                  "AA",
                                  "\x1bQ",
                                  1,
                                  'T',
                                  {{2, 1, kDoubleTopLeft.c_str(), 0x1E},
                                   {4, 2, "What do you want to do?", 0x1F},
                                   {9, 5, "Add entries with AutoChain", 0x1A},
                                   {6, 7, "Edit / See / Add AutoChain Forms", 0x1A},
                                   {29, 10, "Help", 0x1A}}},
                      DrawingCase{"Responses",
                                  "AR",
                                  "\x1bQ",
                                  1,
                                  'T',
                                  {{20, 4, kDoubleTopLeft.c_str(), 0x14},
                                   {34, 5, "Responses Menu", 0x1E},
                                   {23, 8, "Respond to service -- Federal Rules", 0x17},
                                   {45, 8, "Federal Rules", 0x1F},
                                   {45, 10, "Local Rules", 0x1F},
                                   {32, 18, "Help", 0x1F}}},
                      DrawingCase{"Utilities",
                                  "U",
                                  "QQ",
                                  0,
                                  'X',
                                  {{34, 2, "Wexlarbourne", 0x34},
                                   {34, 9, "Utilities Menu", 0x0A},
                                   {33, 11, "Customization", 0x0B},
                                   {34, 17, "ystem Maintenance", 0x07},
                                   {20, 20, "Quit to Main Menu", 0x0B},
                                   {53, 20, "Help", 0x0B},
                                   {33, 23, "Select a letter", 0x0E}}},
                      DrawingCase{"SystemMaintenance",
                                  "US",
                                  "\x1bQQ",
                                  1,
                                  'X',
                                  {{80, 25, " ", 0x1A},
                                   {2, 1, kDoubleTopLeft.c_str(), 0x0E},
                                   {5, 3, "System Maintenance Menu", 0x0A},
                                   {7, 6, "Rebuild:   Indexes", 0x07},
                                   {18, 6, "I", 0x0B},
                                   {7, 10, "Add client/matter codes", 0x0B},
                                   {15, 19, "Help", 0x0B}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
