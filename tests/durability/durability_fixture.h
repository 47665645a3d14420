// What the durability tests share: a docket folder of its own for each test (the docket
// fixture), the live entries of the docket files on disk, and the check that every index
// holds exactly the keys of those entries.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "desk/shell/docket_run.h"
#include "desk/shell/shell.h"
#include "docket/docket_fixture.h"
#include "shared/docket/docket_check.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/program.h"

class DurabilityTest : public DocketFilesTest {
 protected:
  void SetUp() override {
    DocketFilesTest::SetUp();
    ResetDeskShell();
    ResetDocketRun();
    ResetStopRequest();
  }
  void TearDown() override {
    SetFiles(nullptr);
    ResetStopRequest();
    ResetDocketRun();
    ResetDeskShell();
    DocketFilesTest::TearDown();
  }

  // The state a program that stopped leaves for the next one: handles closed unwritten,
  // nothing cached, the real files.
  static void AsIfStopped() {
    ResetRecordManager();
    ResetDocketFiles();
    SetFiles(nullptr);
    InitRecordManager();
  }

  // Live entries by client, read from the files on disk; a client stored twice is a
  // failure. sound tells whether the data file and every index agree.
  static std::map<std::string, DocketEntry> LiveEntries(bool& sound) {
    std::map<std::string, DocketEntry> live;
    sound = false;
    OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
    if (!AccessOk) return live;
    const DocketCheckResult check = CheckDocketFiles();
    sound = check.Sound();
    DocketEntry e;
    for (int32_t r = 1; r < FileRecordCount(DocketFile); ++r) {
      if (!IsLiveDocketRecord(r, e)) continue;
      EXPECT_TRUE(live.emplace(e.Client.str(), e).second) << e.Client.str() << " stored twice";
    }
    CloseFile(DocketFile);
    return live;
  }
};
