#include "desk/shell/menus.h"

#include "desk/forms/menu.h"
#include "desk/forms/menu_key.h"
#include "desk/shell/shell.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/screen_state.h"

namespace {
void PleaseHangOn(int col, int blinkingColor, std::string_view text) {
  Crt::ClrScr();
  ShowBanner();
  Crt::TextBackground(ColorTable[0]);
  Crt::TextColor(blinkingColor);
  Crt::WriteAt(col, 12, text);
  Con().Delay(500);
}

// The data file rebuilt, then the indexes over it, unless the rebuild answered N.
void RebuildDataFileAndIndexes() {
  Modules().rebuildDataFile('D');
  if (MenuKey != 'N') Modules().rebuildIndexes('N');
}

constexpr MenuText kAddTexts[] = {{3, 1, MenuInk::kText, 15, 0, "How shall we add entries?"}};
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
constexpr MenuDescription kAddMenu{.setGround = true,
                                   .groundFg = 10,
                                   .clear = true,
                                   .helpContext = 'T',
                                   .windowSlot = 4,
                                   .window = {24, 4, 56, 21, 2, 4, 1},
                                   .before = kAddTexts,
                                   .letterColor = 10,
                                   .textColor = 7,
                                   .items = kAddItems,
                                   .keeping = MenuKeeping::kMenuKeyEsc,
                                   .helpPage = 21};

constexpr MenuText kEditTexts[] = {{3, 2, MenuInk::kReversed, 0, 3, " How do you want to edit? "}};
constexpr MenuItem kEditItems[] = {
    {8, 5, 'S', "Single entry", MenuDoes::kRun, [] { Modules().editSingleEntry(); }},
    {8, 7, 'B', "Browse", MenuDoes::kRun, [] { Modules().browse(); }},
    {8, 9, 'E', "Edit multiple entries", MenuDoes::kRun, [] { Modules().editMultiple(); }},
    {8, 12, 'Q', "Quit to Main Menu", MenuDoes::kQuit, nullptr},
    {8, 14, 'H', "Help", MenuDoes::kHelp, nullptr},
};
// Cleared each time round: a module that leaves its screen behind (the browse list) would
// show around the menu.
constexpr MenuDescription kEditMenu{.setGround = true,
                                    .groundFg = 10,
                                    .clear = true,
                                    .windowSlot = 4,
                                    .window = {24, 4, 56, 21, 1, 3, 1},
                                    .before = kEditTexts,
                                    .letterColor = 1,
                                    .textColor = 4,
                                    .items = kEditItems,
                                    .helpPage = 7};

constexpr MenuText kAutoChainTexts[] = {{2, 1, MenuInk::kPair, 15, 1, "What do you want to do?"}};
constexpr MenuItem kAutoChainItems[] = {
    {7, 4, 'A', "Add entries with AutoChain", MenuDoes::kRun, [] { Modules().autoChain('A'); }},
    {4, 6, 'E', "Edit / See / Add AutoChain Forms", MenuDoes::kRun,
     [] { Modules().autoChain('E'); }},
    {9, 9, 'Q', "Quit", MenuDoes::kQuit, nullptr},
    {27, 9, 'H', "Help", MenuDoes::kHelp, nullptr},
};
constexpr MenuDescription kAutoChainMenu{.setGround = true,
                                         .groundFg = 10,
                                         .clear = true,
                                         .helpContext = 'T',
                                         .windowSlot = 14,
                                         .window = {2, 1, 42, 13, 2, 1, 14},
                                         .before = kAutoChainTexts,
                                         .letterColor = 10,
                                         .textColor = 7,
                                         .items = kAutoChainItems,
                                         .keeping = MenuKeeping::kMenuKeyEsc,
                                         .helpPage = 25};

constexpr MenuText kResponsesTexts[] = {
    {14, 1, MenuInk::kText, 14, 0, "Responses Menu"},
    {3, 4, MenuInk::kText, 7, 0, "Respond to service -- "},
    {3, 6, MenuInk::kText, 7, 0, "Respond to service -- "},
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
constexpr MenuDescription kResponsesMenu{.setGround = false,
                                         .windowSlot = 16,
                                         .window = {20, 4, 60, 20, 2, 1, 4},
                                         .before = kResponsesTexts,
                                         .letterColor = 15,
                                         .textColor = 7,
                                         .items = kResponsesItems,
                                         .keeping = MenuKeeping::kMenuKeyEsc,
                                         .helpPage = 26};

constexpr MenuText kUtilitiesTitle[] = {{34, 9, MenuInk::kPair, 10, 0, "Utilities Menu"}};
constexpr MenuItem kUtilitiesItems[] = {
    {33, 11, 'C', "Customization", MenuDoes::kRun, [] { Modules().customization(); }},
    {33, 13, 'A', "AutoChain Forms", MenuDoes::kRun, [] { Modules().autoChain('E'); }},
    {33, 15, 'D', "Docket Clean-Up", MenuDoes::kRun, [] { Modules().docketCleanUp(); }},
    {33, 17, 'S', "System Maintenance", MenuDoes::kRun, SystemMaintenanceMenu},
    {20, 20, 'Q', "Quit to Main Menu", MenuDoes::kQuit, nullptr},
    {53, 20, 'H', "Help", MenuDoes::kHelp, nullptr},
};
constexpr MenuText kUtilitiesFoot[] = {{33, 23, MenuInk::kText, 14, 0, "Select a letter"}};
constexpr MenuDescription kUtilitiesMenu{.setGround = true,
                                         .groundFg = 10,
                                         .clear = true,
                                         .banner = true,
                                         .before = kUtilitiesTitle,
                                         .letterColor = 11,
                                         .textColor = 7,
                                         .items = kUtilitiesItems,
                                         .after = kUtilitiesFoot,
                                         .helpPage = 34};

constexpr MenuText kSystemMaintenanceTexts[] = {
    {3, 2, MenuInk::kText, 10, 0, "System Maintenance Menu"},
    {5, 5, MenuInk::kText, 7, 0, "Rebuild:"},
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
constexpr MenuDescription kSystemMaintenanceMenu{.setGround = true,
                                                 .groundFg = 10,
                                                 .groundBg = 1,
                                                 .clear = true,
                                                 .windowSlot = 19,
                                                 .window = {2, 1, 32, 21, 2, 0, 14},
                                                 .before = kSystemMaintenanceTexts,
                                                 .letterColor = 11,
                                                 .textColor = 7,
                                                 .items = kSystemMaintenanceItems,
                                                 .keeping = MenuKeeping::kMenuKeyEsc,
                                                 .clearAfter = true,
                                                 .helpPage = 48};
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

void Utilities() {
  PleaseHangOn(22, 26, " Loading utilities.  Please hang on...");
  Modules().enterUtilities();
  UtilitiesMenu();
  PleaseHangOn(19, 27, "Returning to main menu.  Please hang on...");
  Modules().openDocketFiles();
  Modules().postOpen();
}

void UtilitiesMenu() {
  RunMenu(kUtilitiesMenu);
}

void SystemMaintenanceMenu() {
  RunMenu(kSystemMaintenanceMenu);
}
