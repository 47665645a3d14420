// The desk program's shell: start-up, banner, main menu and submenus, and the exit.
#pragma once
#include <cstdint>

#include "desk/forms/banner.h"
#include "desk/forms/menu_key.h"

// The whole program: start-up, main loop, exit step; ends through EndProgram(0).
[[noreturn]] void RunDesk();

// The steps of RunDesk, for callers that need one of them.
void DeskStartUp();
void MainMenuLoop();

// The shell's state back to start-up (MenuKey, the module table).
void ResetDeskShell();

// Every call the menus make into the feature modules goes through this table, so that a
// test can see which module a key reaches. It starts out pointing at modules.h.
struct ModuleTable {
  void (*displaySetup)();
  void (*preInit)();
  void (*openDocketFiles)();
  void (*postOpen)();
  void (*enterUtilities)();
  void (*exitStep)();
  void (*autoChain)(char mode);
  void (*respondToService)(int16_t ruleSet);
  void (*rebuildDataFile)(char mode);
  void (*rebuildIndexes)(char mode);
  void (*listRecords)();
  void (*singleShotEntry)();
  void (*calculateDate)();
  void (*workloadCalendar)();
  void (*specialResponses)();
  void (*texasStyle)();
  void (*editSingleEntry)();
  void (*browse)();
  void (*editMultiple)();
  void (*customization)();
  void (*docketCleanUp)();
  void (*scrubDataFiles)();
  void (*addCodesFromDocket)();
  void (*editCodes)();
  void (*rebuildCodeFiles)();
};
ModuleTable& Modules();
