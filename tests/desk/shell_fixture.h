// The desk shell on a scripted console, with every feature module replaced by one that
// writes its name (and argument) into a log, so a test sees exactly what a key reached.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desk/shell/shell.h"
#include "screen/key_feed.h"
#include "shared/platform/crt.h"
#include "shared/platform/keys.h"
#include "shared/platform/program.h"
#include "shared/platform/scripted_console.h"
#include "shared/records/access.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

class DeskTest : public ::testing::Test {
 protected:
  static inline std::vector<std::string> calls;
  // Runs inside every module after it is logged: a test's chance to look or to leave a
  // value in MenuKey.
  static inline std::function<void(const std::string&)> onModule;

  static void Log(std::string what) {
    calls.push_back(what);
    if (onModule) onModule(what);
  }

  void SetUp() override {
    SetConsole(&con);
    ResetScreenKit();
    ResetDeskShell();
    calls.clear();
    onModule = nullptr;
    SetHelpFunction([](int page) { Log("help " + std::to_string(page)); });
    ModuleTable& m = Modules();
    m.displaySetup = [] { Log("displaySetup"); };
    m.preInit = [] { Log("preInit"); };
    m.openDocketFiles = [] { Log("openDocketFiles"); };
    m.postOpen = [] { Log("postOpen"); };
    m.enterUtilities = [] { Log("enterUtilities"); };
    m.exitStep = [] { Log("exit"); };
    m.autoChain = [](char mode) { Log(std::string("autoChain ") + mode); };
    m.respondToService = [](int16_t set) { Log("respondToService " + std::to_string(set)); };
    m.rebuildDataFile = [](char mode) { Log(std::string("rebuildDataFile ") + mode); };
    m.rebuildIndexes = [](char mode) { Log(std::string("rebuildIndexes ") + mode); };
    m.listRecords = [] { Log("listRecords"); };
    m.singleShotEntry = [] { Log("singleShotEntry"); };
    m.calculateDate = [] { Log("calculateDate"); };
    m.workloadCalendar = [] { Log("workloadCalendar"); };
    m.specialResponses = [] { Log("specialResponses"); };
    m.texasStyle = [] { Log("texasStyle"); };
    m.editSingleEntry = [] { Log("editSingleEntry"); };
    m.browse = [] { Log("browse"); };
    m.editMultiple = [] { Log("editMultiple"); };
    m.customization = [] { Log("customization"); };
    m.docketCleanUp = [] { Log("docketCleanUp"); };
    m.scrubDataFiles = [] { Log("scrubDataFiles"); };
    m.addCodesFromDocket = [] { Log("addCodesFromDocket"); };
    m.editCodes = [] { Log("editCodes"); };
    m.rebuildCodeFiles = [] { Log("rebuildCodeFiles"); };
  }
  void TearDown() override {
    ResetRecordManager();
    onModule = nullptr;
    ResetDeskShell();
    ResetScreenKit();
    SetConsole(nullptr);
  }

  // Keys as text: letters and control characters as typed, '\x01' for the F1 key.
  void Keys(std::string_view keys) {
    for (char k : keys) {
      if (k == '\x01')
        feed.Ext(Scan::F1);
      else
        feed.Char(static_cast<uint8_t>(k));
    }
  }

  // Runs the whole program; a wait for a key the script does not hold fails the test.
  int Run() {
    try {
      RunDesk();
    } catch (const ProgramEnded& e) {
      return e.exitCode;
    }
  }

  // The calls between the start-up steps and the exit step.
  std::vector<std::string> MenuCalls() const {
    std::vector<std::string> out(calls.begin(), calls.end());
    const std::vector<std::string> startUp{"displaySetup", "preInit", "openDocketFiles",
                                           "postOpen"};
    if (out.size() >= 4 && std::equal(startUp.begin(), startUp.end(), out.begin()))
      out.erase(out.begin(), out.begin() + 4);
    if (!out.empty() && out.back() == "exit") out.pop_back();
    return out;
  }

  ScriptedConsole con;
  KeyFeed feed{con};
};
