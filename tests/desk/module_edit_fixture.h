// The desk's entry modules on the scripted console over real docket files in a temporary
// folder (today is Friday 1 March 1991), with helpers to type at the screens and to read
// back what was stored.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "desk/entry/entry_form.h"
#include "desk/forms/docket_open.h"
#include "desk/shell/shell.h"
#include "docket/docket_fixture.h"
#include "shared/platform/keys.h"
#include "shared/screen/screen_state.h"

class ModuleTest : public DocketFilesTest {
 protected:
  void SetUp() override {
    DocketFilesTest::SetUp();
    ResetEntryForm();
    ResetDeskShell();
    OpenDocketFilesStep();
  }
  void TearDown() override {
    CloseDocketFiles();
    ResetEntryForm();
    ResetDeskShell();
    DocketFilesTest::TearDown();
  }

  // Runs a module on the keys queued; every key must be used and none be missing.
  void Run(void (*module)()) {
    try {
      module();
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the module wanted another key; the screen was:\n" << con.Dump();
    }
    EXPECT_TRUE(feed.Done()) << "keys left over; the screen is:\n" << con.Dump();
  }

  // Public, so that the chained calls of a test reach them through the base reference.
 public:
  // Keys, one per wait, chained: Type("Acme").Tab(2).Type("JB").F10().
  ModuleTest& Type(std::string_view chars) {
    feed.Type(chars);
    return *this;
  }
  ModuleTest& Char(uint8_t ch) {
    feed.Char(ch);
    return *this;
  }
  ModuleTest& Ext(uint8_t scan) {
    feed.Ext(scan);
    return *this;
  }
  ModuleTest& Tab(int n = 1) {
    for (int i = 0; i < n; ++i) feed.Char(Ascii::Tab);
    return *this;
  }
  ModuleTest& Enter() { return Char(Ascii::Enter); }
  ModuleTest& Esc() { return Char(Ascii::Esc); }
  ModuleTest& F10() { return Ext(Scan::F10); }
  // The screen at the next wait, kept for the test to look at afterwards.
  ModuleTest& Snap(std::string& into) {
    feed.Look([this, &into] { into = con.Dump(); });
    return *this;
  }
  // The text must be on the screen at the next wait.
  ModuleTest& Expect(std::string text) {
    feed.Look([this, text] {
      EXPECT_TRUE(con.Find(text)) << "missing \"" << text << "\" on:\n" << con.Dump();
    });
    return *this;
  }

  // The Docket Entry Form the next wait is on shows this client.
  ModuleTest& Showing(std::string client) {
    feed.Look([this, client] {
      EXPECT_EQ(con.Text(25, 8, static_cast<int>(client.size()) + 1), client + " ") << con.Dump();
    });
    return *this;
  }

 protected:
  // The live entries in due-date order, and their record numbers.
  struct Stored {
    int32_t record;
    DocketEntry entry;
  };
  static std::vector<Stored> ByDueDate() {
    std::vector<Stored> out;
    for (const auto& [key, r] : Walk(DueDateIndex)) {
      Stored s{r, {}};
      GetEntry(r, s.entry);
      out.push_back(s);
    }
    return out;
  }
  static std::vector<std::string> Clients() {
    std::vector<std::string> out;
    for (const Stored& s : ByDueDate()) out.push_back(s.entry.Client.str());
    return out;
  }
  // Every index holds exactly the keys the stored entries give.
  static void ExpectKeysMatchEntries() {
    std::vector<std::pair<std::string, int32_t>> want[4];
    for (int32_t r = 1; r < FileRecordCount(DocketFile); ++r) {
      if (RecordIsFree(DocketFile, r)) continue;
      DocketEntry e;
      GetEntry(r, e);
      for (const DocketKey& k : KeysOfEntry(e)) {
        IndexKey cut(k.key);
        std::string key = cut.str().substr(0, static_cast<size_t>(DocketIndexKeyLength(k.index)));
        want[static_cast<int>(k.index)].emplace_back(key, r);
      }
    }
    const DocketIndexId ids[] = {DocketIndexId::Client, DocketIndexId::DueDate,
                                 DocketIndexId::Attorney, DocketIndexId::RefNo};
    for (DocketIndexId id : ids) {
      auto& w = want[static_cast<int>(id)];
      std::sort(w.begin(), w.end());
      auto got = Walk(DocketIndexFile(id));
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, w) << DocketIndexName(id);
    }
  }
};
