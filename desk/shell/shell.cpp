#include "desk/shell/shell.h"

#include "desk/codes/codes.h"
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
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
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

constexpr int kMainHelpPage = 1;
const CharSet kMainAccepted = CharSet{KeyCode::F1} + CharSet::Of("AEHLQSU");
}  // namespace

ModuleTable& Modules() {
  return gModules;
}

void ResetDeskShell() {
  MenuKey = 0;
  gModules = kBuiltInModules;
}

void MainMenu() {
  SetColors(10, 0);
  Crt::WriteAt(36, 9, "Main Menu");
  DrawMenuItem(35, 12, 11, 7, "Add records");
  DrawMenuItem(35, 14, 11, 7, "Edit/See records");
  DrawMenuItem(35, 16, 11, 7, "List records");
  DrawMenuItem(24, 19, 11, 7, "Quit");
  DrawMenuItem(35, 19, 11, 7, "Utilities");
  DrawMenuItem(50, 19, 11, 7, "Help");
  Crt::TextColor(ColorTable[14]);
  Crt::WriteAt(33, 22, "Select a letter");
  Crt::TextColor(ColorTable[3]);
  Crt::WriteAt(21, 25, "F1 or H for help  --  Q to quit");
}

void DeskStartUp() {
  SetFatalReportScreen(ShowFatalBox);
  InitRecordManager();
  gModules.displaySetup();
  SetIdentityColors();
  SetColors(10, 0);
  Crt::FullScreen();
  Crt::ClrScr();
  if (ColorAdapter && !MonoScheme) {
    uint8_t attr = Crt::AttrUnderCursor();
    NormalColors.fg = attr & 0x0F;
    NormalColors.bg = (attr >> 4) & 0x07;
  }
  SetCursor(false);
  ShowBanner();
  gModules.preInit();
  Crt::TextColor(26);
  Crt::TextBackground(ColorTable[0]);
  Crt::WriteAt(24, 12, "Initializing.  Please hang on...");
  Con().Delay(500);
  BeginDocketRun();
  gModules.openDocketFiles();
  WatchDocketLock();  // a docket made just now gets the guard on its data file at once
  gModules.postOpen();
  Crt::ClrScr();
  SetColors(10, 0);
}

void MainMenuLoop() {
  do {
    Crt::ClrScr();
    ShowBanner();
    MainMenu();
    ReadChoice(kMainAccepted, MenuKey);
    switch (MenuKey) {
      case 'A':
        AddMenu();
        break;
      case 'E':
        EditMenu();
        break;
      case 'L':
        gModules.listRecords();
        break;
      case 'U':
        Utilities();
        break;
      case 'H':
      case KeyCode::F1:
        CallHelp(kMainHelpPage);
        break;
      default:
        break;  // "S" only draws the menu again
    }
  } while (MenuKey != 'Q');
}

void RunDesk() {
  DeskStartUp();
  MainMenuLoop();
  gModules.exitStep();
  SetCursor(true);
  EndProgram(0);
}
