#include "desk/shell/menus.h"

#include "desk/forms/menu_key.h"
#include "desk/shell/shell.h"
#include "shared/platform/charset.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/windows.h"

namespace {
CharSet Accepting(std::string_view letters) {
  return CharSet{KeyCode::F1, KeyCode::Esc} + CharSet::Of(letters);
}
bool IsHelp(uint8_t key) {
  return key == 'H' || key == KeyCode::F1;
}

void TextInColor(int index) {
  Crt::TextColor(ColorTable[index & 15]);
}

void PleaseHangOn(int col, int blinkingColor, std::string_view text) {
  Crt::ClrScr();
  ShowBanner();
  Crt::TextBackground(ColorTable[0]);
  Crt::TextColor(blinkingColor);
  Crt::WriteAt(col, 12, text);
  Con().Delay(500);
}
}  // namespace

void AddMenu() {
  const CharSet accepted = Accepting("ACHMQRSW");
  do {
    SetColors(10, 0);
    Crt::ClrScr();
    HelpContext = 'T';
    DefineWindow(4, 24, 4, 56, 21, 2, 4, 1);
    OpenWindow(4);
    TextInColor(15);
    Crt::WriteAt(3, 1, "How shall we add entries?");
    DrawMenuItem(8, 4, 10, 7, "Single-shot entry");
    DrawMenuItem(8, 6, 10, 7, "Calculate Date");
    DrawMenuItem(8, 8, 10, 7, "Multiple entries");
    DrawMenuItem(8, 10, 10, 7, "Respond to Service");
    DrawMenuItem(8, 12, 10, 7, "AutoChain");
    DrawMenuItem(8, 14, 10, 7, "Workload Calendar");
    DrawMenuItem(2, 16, 10, 7, "Quit");
    DrawMenuItem(27, 16, 10, 7, "Help");
    ReadChoice(accepted, MenuKey);
    CloseWindow();
    switch (MenuKey) {
      case 'S':
        Modules().singleShotEntry();
        break;
      case 'C':
        Modules().calculateDate();
        break;
      case 'M':
        Modules().autoChain('M');
        break;
      case 'R':
        ResponsesMenu();
        break;
      case 'A':
        AutoChainMenu();
        break;
      case 'W':
        Modules().workloadCalendar();
        break;
      case 'Q':
        MenuKey = KeyCode::Esc;
        break;
      default:
        if (IsHelp(MenuKey)) CallHelp(21);
    }
  } while (MenuKey != KeyCode::Esc);
}

void EditMenu() {
  const CharSet accepted = Accepting("BEHQS");
  uint8_t key = 0;
  do {
    // Cleared each time round: a module that leaves its screen behind (the browse list)
    // would show around the menu.
    SetColors(10, 0);
    Crt::ClrScr();
    DefineWindow(4, 24, 4, 56, 21, 1, 3, 1);
    OpenWindow(4);
    SetReverseColors(0, 3);
    Crt::WriteAt(3, 2, " How do you want to edit? ");
    DrawMenuItem(8, 5, 1, 4, "Single entry");
    DrawMenuItem(8, 7, 1, 4, "Browse");
    DrawMenuItem(8, 9, 1, 4, "Edit multiple entries");
    DrawMenuItem(8, 12, 1, 4, "Quit to Main Menu");
    DrawMenuItem(8, 14, 1, 4, "Help");
    ReadChoice(accepted, key);
    CloseWindow();
    switch (key) {
      case 'S':
        Modules().editSingleEntry();
        break;
      case 'B':
        Modules().browse();
        break;
      case 'E':
        Modules().editMultiple();
        break;
      default:
        if (IsHelp(key)) CallHelp(7);
    }
  } while (key != KeyCode::Esc && key != 'Q');
}

void AutoChainMenu() {
  const CharSet accepted = Accepting("AEHQ");
  do {
    SetColors(10, 0);
    Crt::ClrScr();
    HelpContext = 'T';
    DefineWindow(14, 2, 1, 42, 13, 2, 1, 14);
    OpenWindow(14);
    SetColors(15, 1);
    Crt::WriteAt(2, 1, "What do you want to do?");
    DrawMenuItem(7, 4, 10, 7, "Add entries with AutoChain");
    DrawMenuItem(4, 6, 10, 7, "Edit / See / Add AutoChain Forms");
    DrawMenuItem(9, 9, 10, 7, "Quit");
    DrawMenuItem(27, 9, 10, 7, "Help");
    ReadChoice(accepted, MenuKey);
    CloseWindow();
    switch (MenuKey) {
      case 'A':
        Modules().autoChain('A');
        break;
      case 'E':
        Modules().autoChain('E');
        break;
      case 'Q':
        MenuKey = KeyCode::Esc;
        break;
      default:
        if (IsHelp(MenuKey)) CallHelp(25);
    }
  } while (MenuKey != KeyCode::Esc);
}

void ResponsesMenu() {
  const CharSet accepted = Accepting("FHLQST");
  do {
    DefineWindow(16, 20, 4, 60, 20, 2, 1, 4);
    OpenWindow(16);
    TextInColor(14);
    Crt::WriteAt(14, 1, "Responses Menu");
    TextInColor(7);
    Crt::WriteAt(3, 4, "Respond to service -- ");
    Crt::WriteAt(3, 6, "Respond to service -- ");
    DrawMenuItem(25, 4, 15, 7, "Federal Rules");
    DrawMenuItem(25, 6, 15, 7, "Local Rules");
    DrawMenuItem(12, 8, 15, 7, "Special Responses");
    DrawMenuItem(12, 10, 15, 7, "Texas Style");
    DrawMenuItem(12, 12, 15, 7, "Quit to Main Menu");
    DrawMenuItem(12, 14, 15, 7, "Help");
    ReadChoice(accepted, MenuKey);
    CloseWindow();
    switch (MenuKey) {
      case 'F':
        Modules().respondToService(1);
        break;
      case 'L':
        Modules().respondToService(2);
        break;
      case 'S':
        Modules().specialResponses();
        break;
      case 'T':
        Modules().texasStyle();
        break;
      case 'Q':
        MenuKey = KeyCode::Esc;
        break;
      default:
        if (IsHelp(MenuKey)) CallHelp(26);
    }
  } while (MenuKey != KeyCode::Esc);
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
  const CharSet accepted = Accepting("ACDHQS");
  uint8_t key = 0;
  do {
    SetColors(10, 0);
    Crt::ClrScr();
    ShowBanner();
    SetColors(10, 0);
    Crt::WriteAt(34, 9, "Utilities Menu");
    DrawMenuItem(33, 11, 11, 7, "Customization");
    DrawMenuItem(33, 13, 11, 7, "AutoChain Forms");
    DrawMenuItem(33, 15, 11, 7, "Docket Clean-Up");
    DrawMenuItem(33, 17, 11, 7, "System Maintenance");
    DrawMenuItem(20, 20, 11, 7, "Quit to Main Menu");
    DrawMenuItem(53, 20, 11, 7, "Help");
    TextInColor(14);
    Crt::WriteAt(33, 23, "Select a letter");
    ReadChoice(accepted, key);
    switch (key) {
      case 'C':
        Modules().customization();
        break;
      case 'A':
        Modules().autoChain('E');
        break;
      case 'D':
        Modules().docketCleanUp();
        break;
      case 'S':
        SystemMaintenanceMenu();
        break;
      default:
        if (IsHelp(key)) CallHelp(34);
    }
  } while (key != KeyCode::Esc && key != 'Q');
}

void SystemMaintenanceMenu() {
  const CharSet accepted = Accepting("ACDEHIQS");
  do {
    SetColors(10, 1);
    Crt::ClrScr();
    DefineWindow(19, 2, 1, 32, 21, 2, 0, 14);
    OpenWindow(19);
    TextInColor(10);
    Crt::WriteAt(3, 2, "System Maintenance Menu");
    TextInColor(7);
    Crt::WriteAt(5, 5, "Rebuild:");
    DrawMenuItem(16, 5, 11, 7, "Indexes");
    DrawMenuItem(16, 6, 11, 7, "Data file");
    DrawMenuItem(16, 7, 11, 7, "Client codes");
    DrawMenuItem(5, 9, 11, 7, "Add client/matter codes");
    DrawMenuItem(5, 11, 11, 7, "Edit client/matter codes");
    DrawMenuItem(5, 13, 11, 7, "Scrub data files");
    DrawMenuItem(13, 16, 11, 7, "Quit");
    DrawMenuItem(13, 18, 11, 7, "Help");
    ReadChoice(accepted, MenuKey);
    CloseWindow();
    Crt::TextBackground(ColorTable[0]);
    Crt::ClrScr();
    switch (MenuKey) {
      case 'I':
        Modules().rebuildIndexes('Y');
        break;
      case 'D':
        Modules().rebuildDataFile('D');
        if (MenuKey != 'N') Modules().rebuildIndexes('N');
        break;
      case 'C':
        Modules().rebuildCodeFiles();
        break;
      case 'A':
        Modules().addCodesFromDocket();
        break;
      case 'E':
        Modules().editCodes();
        break;
      case 'S':
        Modules().scrubDataFiles();
        break;
      case 'Q':
        MenuKey = KeyCode::Esc;
        break;
      default:
        if (IsHelp(MenuKey)) CallHelp(48);
    }
  } while (MenuKey != KeyCode::Esc);
}
