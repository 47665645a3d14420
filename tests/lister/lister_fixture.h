// A run of the lister on real docket files in a scratch folder: the scripted console, a
// set clock (20 June 1990), the printer pointed at a file of the folder.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lister/lister.h"
#include "screen/key_feed.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/date_text.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/listing/lister_state.h"
#include "shared/platform/clock.h"
#include "shared/platform/crt.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/files.h"
#include "shared/platform/keys.h"
#include "shared/platform/printer.h"
#include "shared/platform/program.h"
#include "shared/platform/scripted_console.h"
#include "shared/records/access.h"
#include "shared/screen/screen_state.h"

namespace fs = std::filesystem;

// An entry on `date` with `extra` additional action lines (0..2).
inline DocketEntry TestEntry(std::string_view date, std::string_view client, int extra = 0,
                             std::string_view time = "") {
  DocketEntry e;
  e.Client = client;
  e.Matter = "Matter of " + std::string(client);
  e.DueDate = date;
  e.DueTime = time;
  e.Action[0] = "File the answer";
  if (extra > 0) e.Action[1] = "and serve it";
  if (extra > 1) e.Action[2] = "by hand";
  e.Attorneys[0] = "JB";
  e.RefNo = "R-1";
  return e;
}

// `count` entries a day apart from 1 June 1990, clients "Client 01", "Client 02"...; the
// extra lines of entry i come from extras[i] when given.
inline std::vector<DocketEntry> DailyEntries(int count, const std::vector<int>& extras = {}) {
  std::vector<DocketEntry> out;
  int32_t first = DateToDayNumber("900601");
  for (int i = 0; i < count; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "Client %02d", i + 1);
    out.push_back(TestEntry(DayNumberToDate(first + i).view(), name,
                            i < static_cast<int>(extras.size()) ? extras[i] : 0));
  }
  return out;
}

class ListerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/wxblist-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldDir_ = fs::current_path();
    fs::current_path(dir_);
    SetConsole(&con);
    SetClock(&clock);
    ResetAll();
    printout_ = (dir_ / "printout").string();
    setenv("WXB_PRINTER", printout_.c_str(), 1);
    unsetenv("NO_COLOR");
  }
  void TearDown() override {
    ClosePrinter();
    ResetAll();
    SetClock(nullptr);
    SetConsole(nullptr);
    SetFiles(nullptr);
    unsetenv("WXB_PRINTER");
    fs::current_path(oldDir_);
    fs::remove_all(dir_);
  }
  void ResetAll() {
    StopDocketSharing();  // each run is a program of its own
    UnlockDocket();
    ResetRecordManager();
    ResetDocketFiles();
    ResetScreenKit();
    ResetDateSettings();
    ResetConfigState();
    ResetListerState();
  }

  // WXBFIL.DAT and its indexes holding the entries, in record order.
  void MakeDocket(const std::vector<DocketEntry>& entries) {
    InitRecordManager();
    CreateDocketFiles('B');
    for (const DocketEntry& e : entries) {
      int32_t r = 0;
      DocketRecordBytes bytes = EncodeDocketEntry(e);
      AddRec(DocketFile, r, bytes.data());
      AddKeysOfEntry(r, e);
    }
    CloseDocketFiles();
    ResetRecordManager();
    ResetDocketFiles();
    ResetScreenKit();
  }
  void MakeConfig(const ConfigRecord& rec = DefaultConfig()) { ASSERT_EQ(WriteConfigFile(rec), 0); }

  // Runs wxblist with the arguments; the exit code of an orderly end, or of EndProgram
  // (its notice kept in endNotice).
  int Run(std::vector<const char*> args = {}) {
    args.insert(args.begin(), "wxblist");
    endNotice.clear();
    try {
      return RunLister(static_cast<int>(args.size()), args.data());
    } catch (const ProgramEnded& e) {
      endNotice = e.notice;
      return e.exitCode;
    }
  }

  // Remembers the screen at the next wait.
  void Snap() {
    feed.Look([this] { screens.push_back(con.Dump()); });
  }

  std::string Printout() const {
    std::ifstream in(printout_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string endNotice;  // what the last Run's EndProgram said (empty if none)
  ScriptedConsole con;
  FixedClock clock{{1990, 6, 20, 9, 30, 0, 0}};
  KeyFeed feed{con};
  std::vector<std::string> screens;
  fs::path dir_, oldDir_;
  std::string printout_;
};

// Rows of a remembered screen (1-based), 80 characters each.
inline std::string ScreenRow(const std::string& dump, int row) {
  return dump.substr(static_cast<size_t>(row - 1) * 81, 80);
}

// The clients of the entries a list screen shows, top to bottom: the rows whose date
// column (3) is filled carry the client at column 17.
inline std::vector<std::string> ClientsShown(const std::string& dump) {
  std::vector<std::string> out;
  for (int row = 4; row <= 24; ++row) {
    std::string line = ScreenRow(dump, row);
    if (line[2] == ' ' || line[2] == '*') continue;
    std::string client = line.substr(16, 50);
    client.erase(client.find_last_not_of(' ') + 1);
    out.push_back(client);
  }
  return out;
}

inline bool Shows(const std::string& dump, std::string_view text) {
  return dump.find(text) != std::string::npos;
}
