// The upkeep modules over real docket files in a temporary folder: helpers to build a
// docket with deleted entries in it, to read every index back, and to answer the
// questions and messages the modules show while checking that they show them.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "desk/shell/shell.h"
#include "docket/docket_fixture.h"
#include "shared/platform/keys.h"

class UpkeepTest : public DocketFilesTest {
 public:
  using KeyList = std::vector<std::pair<std::string, int32_t>>;
  struct AllKeys {
    KeyList client, dueDate, attorney, refNo;
    friend bool operator==(const AllKeys&, const AllKeys&) = default;
  };

 protected:
  void SetUp() override {
    DocketFilesTest::SetUp();
    ResetDeskShell();
  }
  void TearDown() override {
    ResetDeskShell();
    DocketFilesTest::TearDown();
  }

  // A new docket with the entries, then the ones at the given positions (0-based)
  // deleted the way the desk deletes them; the files are left closed.
  static std::vector<int32_t> MakeDocket(const std::vector<DocketEntry>& entries,
                                         const std::vector<size_t>& deleted = {}) {
    CreateDocketFiles('B');
    std::vector<int32_t> records;
    for (const DocketEntry& e : entries) records.push_back(Store(e));
    for (size_t i : deleted) {
      DocketEntry e = entries[i];
      DeleteEntry(e, records[i]);
    }
    CloseDocketFiles();
    return records;
  }

  static std::vector<DocketEntry> SampleEntries() {
    std::vector<DocketEntry> v = {
        Entry("Acme Tools", "910115", "A 9:00", "JB", "A-1"),
        Entry("Baker & Sons", "910301", "", "KLM", ""),
        Entry("Carter", "991231", "P 2:30", "", "C-77"),
        Entry("Delta Air", "000105", "", "JB", "D-2"),
        Entry("Acme Tools", "910415", "A11:15", "XY", "A-1"),
        Entry("Evans", "910228", "", "JB", ""),
    };
    v[0].Attorneys[1] = "KLM";
    v[2].Attorneys[2] = "XY";
    v[1].Matter = "Lease";
    v[4].Action[0] = "File the answer";
    return v;
  }

  // The four indexes made anew, without a key, and closed.
  static void EmptyIndexes() {
    CreateDocketFiles('I');
    for (IndexFile* ix : {&ClientIndex, &DueDateIndex, &AttorneyIndex, &RefNoIndex})
      CloseIndex(*ix);
  }

  // Every index walked from the start; the files are opened for it and closed again.
  AllKeys ReadAllKeys() {
    EXPECT_TRUE(OpenDocketFiles());
    AllKeys k{Walk(ClientIndex), Walk(DueDateIndex), Walk(AttorneyIndex), Walk(RefNoIndex)};
    CloseDocketFiles();
    return k;
  }

  // The live entries of WXBFIL.DAT by record number.
  std::map<int32_t, DocketEntry> LiveEntries() {
    std::map<int32_t, DocketEntry> out;
    OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
    EXPECT_TRUE(AccessOk);
    for (int32_t r = 1; r < FileRecordCount(DocketFile); ++r) {
      if (RecordIsFree(DocketFile, r)) continue;
      GetEntry(r, out[r]);
    }
    CloseFile(DocketFile);
    return out;
  }

  // The next wait must show the text somewhere on the screen; then the key is typed.
  void Expect(std::string text, char key = ' ') {
    feed.Look([this, text] {
      EXPECT_TRUE(con.Find(text)) << "missing: " << text << "\n" << con.Dump();
    });
    feed.Char(static_cast<uint8_t>(key));
  }
  void ExpectExt(std::string text, uint8_t scan) {
    feed.Look([this, text] {
      EXPECT_TRUE(con.Find(text)) << "missing: " << text << "\n" << con.Dump();
    });
    feed.Ext(scan);
  }
};
