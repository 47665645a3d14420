/*
 * Describes six of the desk's submenus as constant tables and hands each to RunMenu, which calls
 * the function stored with the chosen letter. An action goes through the Modules() table or calls
 * another menu function, so a menu opened from a menu is a nested call and quitting it returns to
 * the one before. Utilities() adds steps around its menu that close the docket files first and
 * reopen them afterwards, because the utilities work on the files themselves.
 */
#include "desk/shell/menus.h"

#include "desk/forms/menu.h"
#include "desk/forms/menu_key.h"
#include "desk/shell/shell.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"

namespace {
// The ground goes through ColorTable, while the blinking colour is used as given. The column
// centres the text by hand: the 38 characters of the loading notice run from column 22 to 59, 21
// blanks on either side of 80.
void PleaseHangOn(int col, int blinkingColor, std::string_view text) {
  Crt::ClrScr();
  ShowBanner();
  Crt::TextBackground(ColorTable[Color::kBlack]);
  Crt::TextColor(blinkingColor);
  Crt::WriteAt(col, 12, text);
  Con().Delay(500);
}

// The data file rebuilt, then the indexes over it, unless the rebuild answered N.
void RebuildDataFileAndIndexes() {
  Modules().rebuildDataFile('D');
  // The rebuild hands its answer back in the global MenuKey, not as a return value, so nothing
  // that reads a key may come between these two calls.
  if (MenuKey != 'N') Modules().rebuildIndexes('N');
}

// Positions count within the menu's window, not on the screen: column 3 here lies inside a window
// whose left edge is column 24.
constexpr MenuText kAddTexts[] = {
    {3, 1, MenuInk::kText, Color::kWhite, Color::kBlack, "How shall we add entries?"}};
// The lambdas capture nothing, so they fit a plain function pointer, and they ask Modules() only
// when the key is pressed: an entry replaced by a test takes effect although this array is
// constant. R and A open another menu on top of this one.
constexpr MenuItem kAddItems[] = {
    {8, 4, 'S', "Single-shot entry", MenuDoes::kRun, [] { Modules().singleShotEntry(); }},
    {8, 6, 'C', "Calculate Date", MenuDoes::kRun, [] { Modules().calculateDate(); }},
    {8, 8, 'M', "Multiple entries", MenuDoes::kRun, [] { Modules().autoChain('M'); }},
    {8, 10, 'R', "Respond to Service", MenuDoes::kRun, ResponsesMenu},
    {8, 12, 'A', "AutoChain", MenuDoes::kRun, AutoChainMenu},
    {8, 14, 'W', "Workload Calendar", MenuDoes::kRun, [] { Modules().workloadCalendar(); }},
    {2, 16, 'Q', "Quit", MenuDoes::kQuit, nullptr},
    {27, 16, 'H', "Help", MenuDoes::kHelp, nullptr},
};
// Designated initializers must keep the order in which MenuDescription declares its fields. The
// Edit menu uses the same window slot, which works because the main menu runs one of the two at a
// time; a menu opened over this one needs its own.
constexpr MenuDescription kAddMenu{
    .setGround = true,
    .groundFg = Color::kLightGreen,
    .clear = true,
    .helpContext = HelpTopic::kMenu,
    .windowSlot = WindowSlot::kSubmenu,
    .window = {24, 4, 56, 21, kDoubleFrame, Color::kRed, Color::kBlue},
    .before = kAddTexts,
    .letterColor = Color::kLightGreen,
    .textColor = Color::kLightGrey,
    .items = kAddItems,
    .keeping = MenuKeeping::kMenuKeyEsc,
    .helpPage = HelpPage::kAddMenu};

constexpr MenuText kEditTexts[] = {
    {3, 2, MenuInk::kReversed, Color::kBlack, Color::kCyan, " How do you want to edit? "}};
constexpr MenuItem kEditItems[] = {
    {8, 5, 'S', "Single entry", MenuDoes::kRun, [] { Modules().editSingleEntry(); }},
    {8, 7, 'B', "Browse", MenuDoes::kRun, [] { Modules().browse(); }},
    {8, 9, 'E', "Edit multiple entries", MenuDoes::kRun, [] { Modules().editMultiple(); }},
    {8, 12, 'Q', "Quit to Main Menu", MenuDoes::kQuit, nullptr},
    {8, 14, 'H', "Help", MenuDoes::kHelp, nullptr},
};
// Cleared each time round: a module that leaves its screen behind (the browse list) would
// show around the menu.
constexpr MenuDescription kEditMenu{
    .setGround = true,
    .groundFg = Color::kLightGreen,
    .clear = true,
    .windowSlot = WindowSlot::kSubmenu,
    .window = {24, 4, 56, 21, kSingleFrame, Color::kCyan, Color::kBlue},
    .before = kEditTexts,
    .letterColor = Color::kBlue,
    .textColor = Color::kRed,
    .items = kEditItems,
    .helpPage = HelpPage::kEditMenu};

constexpr MenuText kAutoChainTexts[] = {
    {2, 1, MenuInk::kPair, Color::kWhite, Color::kBlue, "What do you want to do?"}};
// Both actions enter the same module and differ only in the mode letter. The Add menu passes M to
// it, and the Utilities menu passes E as here.
constexpr MenuItem kAutoChainItems[] = {
    {7, 4, 'A', "Add entries with AutoChain", MenuDoes::kRun, [] { Modules().autoChain('A'); }},
    {4, 6, 'E', "Edit / See / Add AutoChain Forms", MenuDoes::kRun,
     [] { Modules().autoChain('E'); }},
    {9, 9, 'Q', "Quit", MenuDoes::kQuit, nullptr},
    {27, 9, 'H', "Help", MenuDoes::kHelp, nullptr},
};
constexpr MenuDescription kAutoChainMenu{
    .setGround = true,
    .groundFg = Color::kLightGreen,
    .clear = true,
    .helpContext = HelpTopic::kMenu,
    .windowSlot = WindowSlot::kAutoChainMenu,
    .window = {2, 1, 42, 13, kDoubleFrame, Color::kBlue, Color::kYellow},
    .before = kAutoChainTexts,
    .letterColor = Color::kLightGreen,
    .textColor = Color::kLightGrey,
    .items = kAutoChainItems,
    .keeping = MenuKeeping::kMenuKeyEsc,
    .helpPage = HelpPage::kAutoChainMenu};

// The two equal texts are the front halves of the F and L lines: 22 characters from column 3 end
// at column 24, and those items start at column 25 on the same rows, 4 and 6. Move them together.
constexpr MenuText kResponsesTexts[] = {
    {14, 1, MenuInk::kText, Color::kYellow, Color::kBlack, "Responses Menu"},
    {3, 4, MenuInk::kText, Color::kLightGrey, Color::kBlack, "Respond to service -- "},
    {3, 6, MenuInk::kText, Color::kLightGrey, Color::kBlack, "Respond to service -- "},
};
constexpr MenuItem kResponsesItems[] = {
    {25, 4, 'F', "Federal Rules", MenuDoes::kRun, [] { Modules().respondToService(1); }},
    {25, 6, 'L', "Local Rules", MenuDoes::kRun, [] { Modules().respondToService(2); }},
    {12, 8, 'S', "Special Responses", MenuDoes::kRun, [] { Modules().specialResponses(); }},
    {12, 10, 'T', "Texas Style", MenuDoes::kRun, [] { Modules().texasStyle(); }},
    {12, 12, 'Q', "Quit to Main Menu", MenuDoes::kQuit, nullptr},
    {12, 14, 'H', "Help", MenuDoes::kHelp, nullptr},
};
// Opened over the Add menu's screen as it is.
constexpr MenuDescription kResponsesMenu{
    .setGround = false,
    .windowSlot = WindowSlot::kResponsesMenu,
    .window = {20, 4, 60, 20, kDoubleFrame, Color::kBlue, Color::kRed},
    .before = kResponsesTexts,
    .letterColor = Color::kWhite,
    .textColor = Color::kLightGrey,
    .items = kResponsesItems,
    .keeping = MenuKeeping::kMenuKeyEsc,
    .helpPage = HelpPage::kResponsesMenu};

constexpr MenuText kUtilitiesTitle[] = {
    {34, 9, MenuInk::kPair, Color::kLightGreen, Color::kBlack, "Utilities Menu"}};
// Reached through Utilities(), these run with the docket files closed, so a module must open what
// it needs. A goes straight to mode E without the AutoChain menu.
constexpr MenuItem kUtilitiesItems[] = {
    {33, 11, 'C', "Customization", MenuDoes::kRun, [] { Modules().customization(); }},
    {33, 13, 'A', "AutoChain Forms", MenuDoes::kRun, [] { Modules().autoChain('E'); }},
    {33, 15, 'D', "Docket Clean-Up", MenuDoes::kRun, [] { Modules().docketCleanUp(); }},
    {33, 17, 'S', "System Maintenance", MenuDoes::kRun, SystemMaintenanceMenu},
    {20, 20, 'Q', "Quit to Main Menu", MenuDoes::kQuit, nullptr},
    {53, 20, 'H', "Help", MenuDoes::kHelp, nullptr},
};
constexpr MenuText kUtilitiesFoot[] = {
    {33, 23, MenuInk::kText, Color::kYellow, Color::kBlack, "Select a letter"}};
constexpr MenuDescription kUtilitiesMenu{.setGround = true,
                                         .groundFg = Color::kLightGreen,
                                         .clear = true,
                                         .banner = true,
                                         .before = kUtilitiesTitle,
                                         .letterColor = Color::kLightCyan,
                                         .textColor = Color::kLightGrey,
                                         .items = kUtilitiesItems,
                                         .after = kUtilitiesFoot,
                                         .helpPage = HelpPage::kUtilitiesMenu};

constexpr MenuText kSystemMaintenanceTexts[] = {
    {3, 2, MenuInk::kText, Color::kLightGreen, Color::kBlack, "System Maintenance Menu"},
    {5, 5, MenuInk::kText, Color::kLightGrey, Color::kBlack, "Rebuild:"},
};
constexpr MenuItem kSystemMaintenanceItems[] = {
    {16, 5, 'I', "Indexes", MenuDoes::kRun, [] { Modules().rebuildIndexes('Y'); }},
    {16, 6, 'D', "Data file", MenuDoes::kRun, RebuildDataFileAndIndexes},
    {16, 7, 'C', "Client codes", MenuDoes::kRun, [] { Modules().rebuildCodeFiles(); }},
    {5, 9, 'A', "Add client/matter codes", MenuDoes::kRun, [] { Modules().addCodesFromDocket(); }},
    {5, 11, 'E', "Edit client/matter codes", MenuDoes::kRun, [] { Modules().editCodes(); }},
    {5, 13, 'S', "Scrub data files", MenuDoes::kRun, [] { Modules().scrubDataFiles(); }},
    {13, 16, 'Q', "Quit", MenuDoes::kQuit, nullptr},
    {13, 18, 'H', "Help", MenuDoes::kHelp, nullptr},
};
constexpr MenuDescription kSystemMaintenanceMenu{
    .setGround = true,
    .groundFg = Color::kLightGreen,
    .groundBg = Color::kBlue,
    .clear = true,
    .windowSlot = WindowSlot::kSystemMaintenanceMenu,
    .window = {2, 1, 32, 21, kDoubleFrame, Color::kBlack, Color::kYellow},
    .before = kSystemMaintenanceTexts,
    .letterColor = Color::kLightCyan,
    .textColor = Color::kLightGrey,
    .items = kSystemMaintenanceItems,
    .keeping = MenuKeeping::kMenuKeyEsc,
    .clearAfter = true,
    .helpPage = HelpPage::kSystemMaintenanceMenu};
}  // namespace

void AddMenu() {
  RunMenu(kAddMenu);
}

void EditMenu() {
  RunMenu(kEditMenu);
}

void AutoChainMenu() {
  RunMenu(kAutoChainMenu);
}

void ResponsesMenu() {
  RunMenu(kResponsesMenu);
}

// The last two calls repeat the start-up order, since postOpen counts on the files being open and
// checked. BeginDocketRun is not repeated: the marker it set covers the whole run.
void Utilities() {
  PleaseHangOn(22, Color::kBlinkingLightGreen, " Loading utilities.  Please hang on...");
  Modules().enterUtilities();
  UtilitiesMenu();
  PleaseHangOn(19, Color::kBlinkingLightCyan, "Returning to main menu.  Please hang on...");
  Modules().openDocketFiles();
  Modules().postOpen();
}

// Neither closes nor reopens the docket files; Utilities() does that around this call.
void UtilitiesMenu() {
  RunMenu(kUtilitiesMenu);
}

void SystemMaintenanceMenu() {
  RunMenu(kSystemMaintenanceMenu);
}
