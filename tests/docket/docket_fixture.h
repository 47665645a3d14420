// Each test gets its own temporary current directory, a fresh record manager, empty
// docket descriptors, a clean screen kit on a scripted console, the fatal report's box
// as the programs install it, and the desk's built-in configuration.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "screen/key_feed.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/clock.h"
#include "shared/platform/crt.h"
#include "shared/platform/scripted_console.h"
#include "shared/records/record_manager.h"
#include "shared/screen/fatal_box.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

class DocketFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldDir_ = std::filesystem::current_path();
    char tmpl[] = "/tmp/wxbdocketXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    std::filesystem::current_path(dir_);
    SetConsole(&con);
    SetClock(&clock);
    ResetScreenKit();
    HelpPages().clear();
    SetHelpFunction(RecordHelp);
    ResetConfigState();
    SetFatalReportScreen(ShowFatalBox);
    InitRecordManager();
    ResetDocketFiles();
  }
  void TearDown() override {
    ResetRecordManager();
    ResetDocketFiles();
    ResetConfigState();
    ResetScreenKit();
    SetFatalReportScreen(nullptr);
    SetClock(nullptr);
    SetConsole(nullptr);
    std::filesystem::current_path(oldDir_);
    std::filesystem::remove_all(dir_);
  }

  static std::vector<char> FileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Every (key, record) of an index in its order, walked from the start.
  static std::vector<std::pair<std::string, int32_t>> Walk(IndexFile& ix) {
    std::vector<std::pair<std::string, int32_t>> out;
    ix.CursorLevel = 0;
    int32_t r = 0;
    IndexKey key;
    for (NextKey(ix, r, key); AccessOk; NextKey(ix, r, key)) out.emplace_back(key.str(), r);
    return out;
  }

  // Stores an entry and its keys without closing the files.
  static int32_t Store(const DocketEntry& e) {
    int32_t r = 0;
    DocketRecordBytes bytes = EncodeDocketEntry(e);
    AddRec(DocketFile, r, bytes.data());
    AddKeysOfEntry(r, e);
    return r;
  }

  static DocketEntry Entry(const char* client, const char* date, const char* time = "",
                           const char* attorney = "JB", const char* refNo = "") {
    DocketEntry e;
    e.Client = client;
    e.DueDate = date;
    e.DueTime = time;
    e.Attorneys[0] = attorney;
    e.RefNo = refNo;
    return e;
  }

  // Help pages asked for, in order; the help files are not read.
  static std::vector<int>& HelpPages() {
    static std::vector<int> pages;
    return pages;
  }
  static void RecordHelp(int page) { HelpPages().push_back(page); }

  FixedClock clock{{1991, 3, 1, 9, 30, 0, 0}};  // a Friday
  ScriptedConsole con;
  KeyFeed feed{con};  // keys handed over one wait at a time

 private:
  std::filesystem::path oldDir_, dir_;
};
