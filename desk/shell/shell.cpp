/*
 * Runs the desk from start-up to exit: RunDesk prepares the screen and files, keeps the user in
 * the main menu until it is left, then runs the exit step and ends the program. Steps and features
 * are called through gModules, a changeable table that the submenus share by way of Modules().
 * Start-up order matters: the display flags come before the colours, the configuration before the
 * docket files, and the docket check before they are opened.
 */
#include "desk/shell/shell.h"

#include "desk/codes/codes.h"
#include "desk/forms/menu.h"
#include "desk/forms/menu_key.h"
#include "desk/modules/modules.h"
#include "desk/shell/docket_run.h"
#include "desk/shell/menus.h"
#include "desk/shell/steps.h"
#include "shared/platform/charset.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/fatal_box.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
// Filled by position, so the order must match the fields of ModuleTable. Many entries have the
// same signature, and two of those swapped would still compile and send a key to the wrong module.
constexpr ModuleTable kBuiltInModules{DisplaySetupStep,       PreInitStep,
                                      OpenDocketFilesStep,    PostOpenStep,
                                      EnterUtilitiesStep,     ExitStep,
                                      AutoChainModule,        RespondToServiceModule,
                                      RebuildDataFileModule,  RebuildIndexesModule,
                                      ListRecordsModule,      SingleShotEntryModule,
                                      CalculateDateModule,    WorkloadCalendarModule,
                                      SpecialResponsesModule, TexasStyleModule,
                                      EditSingleEntryModule,  BrowseModule,
                                      EditMultipleModule,     CustomizationModule,
                                      DocketCleanUpModule,    ScrubDataFilesModule,
                                      AddCodesFromDocket,     EditCodes,
                                      RebuildCodeFiles};
ModuleTable gModules = kBuiltInModules;

constexpr MenuText kMainTitle[] = {
    {36, 9, MenuInk::kPair, Color::kLightGreen, Color::kBlack, "Main Menu"}};
constexpr MenuItem kMainItems[] = {
    {35, 12, 'A', "Add records", MenuDoes::kRun, AddMenu},
    {35, 14, 'E', "Edit/See records", MenuDoes::kRun, EditMenu},
    {35, 16, 'L', "List records", MenuDoes::kRun, [] { gModules.listRecords(); }},
    {24, 19, 'Q', "Quit", MenuDoes::kQuit, nullptr},
    {35, 19, 'U', "Utilities", MenuDoes::kRun, Utilities},
    {50, 19, 'H', "Help", MenuDoes::kHelp, nullptr},
};
constexpr MenuText kMainFoot[] = {
    {33, 22, MenuInk::kText, Color::kYellow, Color::kBlack, "Select a letter"},
    {21, 25, MenuInk::kText, Color::kCyan, Color::kBlack, "F1 or H for help  --  Q to quit"}};
// Drawn on the banner's screen as the last module left its colours; S only draws it again.
constexpr MenuDescription kMainMenu{.clear = true,
                                    .banner = true,
                                    .before = kMainTitle,
                                    .letterColor = Color::kLightCyan,
                                    .textColor = Color::kLightGrey,
                                    .items = kMainItems,
                                    .after = kMainFoot,
                                    .keeping = MenuKeeping::kMenuKeyQuit,
                                    .quietLetters = "S",
                                    .helpPage = HelpPage::kMainMenu};
}  // namespace

ModuleTable& Modules() {
  return gModules;
}

void ResetDeskShell() {
  MenuKey = 0;
  gModules = kBuiltInModules;
}

void DeskStartUp() {
  // Set before the record manager starts, so that a fatal error from there on has its screen.
  SetFatalReportScreen(ShowFatalBox);
  InitRecordManager();
  gModules.displaySetup();
  SetIdentityColors();
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::FullScreen();
  Crt::ClrScr();
  if (ColorAdapter && !MonoScheme) {
    // Splits the text attribute into its two colours: 0x1E gives foreground 14 and background 1.
    // The mask 0x07 drops the top bit, the blink bit, so 0x9E gives the same pair.
    uint8_t attr = Crt::AttrUnderCursor();
    NormalColors.fg = attr & 0x0F;
    NormalColors.bg = (attr >> 4) & 0x07;
  }
  SetCursor(false);
  ShowBanner();
  gModules.preInit();
  Crt::TextColor(Color::kBlinkingLightGreen);
  // preInit has applied the configuration by now, and its colour map with it, so this lookup
  // follows the office's colours.
  Crt::TextBackground(ColorTable[Color::kBlack]);
  Crt::WriteAt(24, 12, "Initializing.  Please hang on...");
  Con().Delay(500);
  BeginDocketRun();
  gModules.openDocketFiles();
  WatchDocketLock();  // a docket made just now gets the guard on its data file at once
  gModules.postOpen();
  Crt::ClrScr();
  SetColors(Color::kLightGreen, Color::kBlack);
}

void MainMenuLoop() {
  RunMenu(kMainMenu);
}

void RunDesk() {
  DeskStartUp();
  MainMenuLoop();
  // The built-in exit step closes the docket and then ends the docket run, so it has to come
  // before EndProgram, which does not return.
  gModules.exitStep();
  SetCursor(true);
  EndProgram(0);
}
