/*
 * Checks the two upkeep modules that rebuild the docket's indexes and make a clean copy of its
 * data file. A test makes a small docket, reads its keys and bytes, does some damage, scripts the
 * questions with their answers, runs the module and compares. The two modules work in sequence:
 * the data file rebuild leaves N in MenuKey when it did nothing, and otherwise the index rebuild
 * must follow, because the copied entries have new record numbers. feed.Done() after a run shows
 * that the script was used up.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "desk/module_rebuild_fixture.h"
#include "desk/modules/modules.h"

namespace {
namespace fs = std::filesystem;

class RebuildTest : public UpkeepTest {
 protected:
  // Replaces the whole file. The stream closes on return, so the bytes are in place before a
  // module opens the file.
  static void WriteBytes(const char* name, const std::vector<char>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// One way to spoil the indexes, applied after the good keys were read. It must leave the data file
// alone, since the test compares those bytes too.
struct Damage {
  const char* what;
  std::function<void()> apply;
};

TEST_F(RebuildTest, RebuildIndexesRestoresExactlyTheKeysOfTheLiveEntries) {
  const Damage damages[] = {
      {"every index deleted",
       [] {
         for (const char* n :
              {kClientIndexName, kDueDateIndexName, kAttorneyIndexName, kRefNoIndexName})
           fs::remove(n);
       }},
      {"index pages overwritten with rubbish",
       [] {
         // The first 14 bytes and the length stay as they were; the rest becomes 0xEE.
         std::vector<char> bytes = FileBytes(kAttorneyIndexName);
         for (size_t i = 14; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xEE);
         WriteBytes(kAttorneyIndexName, bytes);
       }},
      {"stale keys of a deleted entry left behind",
       [] {
         // A failed ASSERT returns from this lambda only, not from the test, which would go on to
         // its own checks.
         ASSERT_TRUE(OpenDocketFiles());
         DocketEntry gone = Entry("Ghost", "910101", "", "ZZ", "G-1");
         AddKeysOfEntry(2, gone);  // record 2 is free
         CloseDocketFiles();
       }},
      {"every index emptied", [] { EmptyIndexes(); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // Positions count from 0 and records from 1, so {1, 3} frees records 2 and 4 and leaves 4 of
    // the 6 entries. The docket is made anew for each case, so no damage carries over to the next.
    MakeDocket(SampleEntries(), {1, 3});
    const AllKeys before = ReadAllKeys();
    const std::vector<char> data = FileBytes(kDocketDataName);
    ASSERT_EQ(before.client.size(), 4u);
    d.apply();

    Expect("Rebuild all four docket indexes now? (Y/N)", 'Y');
    Expect("The indexes are rebuilt: 4 entries.");
    RebuildIndexesModule('Y');
    EXPECT_TRUE(feed.Done());
    EXPECT_FALSE(DocketFile.open);
    EXPECT_EQ(ReadAllKeys(), before);
    EXPECT_EQ(FileBytes(kDocketDataName), data);
  }
}

TEST_F(RebuildTest, AfterTheDataFileRebuildTheIndexRebuildAsksNothing) {
  MakeDocket(SampleEntries());
  const AllKeys before = ReadAllKeys();
  EmptyIndexes();
  Expect("The indexes are rebuilt: 6 entries.");
  // With N as its argument the module starts without a question, so only the closing message is
  // scripted.
  RebuildIndexesModule('N');
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(ReadAllKeys(), before);
}

TEST_F(RebuildTest, RebuildIndexesRefusals) {
  // Answered N: not a byte changes.
  MakeDocket(SampleEntries());
  // One index is missing beforehand, so a rebuild that ran in spite of the N would show by
  // bringing it back.
  fs::remove(kRefNoIndexName);
  const std::vector<char> client = FileBytes(kClientIndexName);
  Expect("Rebuild all four docket indexes now?", 'N');
  RebuildIndexesModule('Y');
  EXPECT_EQ(FileBytes(kClientIndexName), client);
  EXPECT_FALSE(fs::exists(kRefNoIndexName));

  // No data file: nothing is made from nothing.
  fs::remove(kDocketDataName);
  Expect("Rebuild all four docket indexes now?", 'Y');
  Expect("There's no WXBFIL.DAT here to work on.");
  RebuildIndexesModule('Y');
  EXPECT_TRUE(feed.Done());
  EXPECT_FALSE(fs::exists(kDocketDataName));
  EXPECT_FALSE(fs::exists(kRefNoIndexName));
}

TEST_F(RebuildTest, RebuildDataFileDropsTheFreeRecordsAndKeepsEveryLiveEntry) {
  std::vector<DocketEntry> entries = SampleEntries();
  // Two entries of a chain: their links live in the spare bytes, which must come along.
  WriteChainLink(entries[1], ChainLink{3, 0, false, 0, 0, 0});
  WriteChainLink(entries[5], ChainLink{3, 2, true, 14, 'D', 'B'});
  // Freeing positions 0, 3 and 4 leaves records 2, 3 and 6, which become 1, 2 and 3 in the copy.
  MakeDocket(entries, {0, 3, 4});
  const std::map<int32_t, DocketEntry> before = LiveEntries();
  ASSERT_EQ(before.size(), 3u);
  // The last live entry is entries[5]. Its link is checked before the rebuild so that comparing
  // Spare afterwards means something. The ASSERT on the size also keeps std::prev off an empty
  // map.
  ASSERT_EQ(ReadChainLink(std::prev(before.end())->second), (ChainLink{3, 2, true, 14, 'D', 'B'}));
  const AllKeys keysBefore = ReadAllKeys();

  MenuKey = 'D';
  Expect("Make a clean copy of WXBFIL.DAT now? (Y/N)", 'Y');
  Expect("Copied 3 entries, left out 3 empty places.");
  RebuildDataFileModule('D');
  EXPECT_TRUE(feed.Done());
  EXPECT_NE(MenuKey, 'N');  // the index rebuild follows
  EXPECT_FALSE(fs::exists("OLDFIL.DAT"));

  // The new file: a header and the live entries in their old order, nothing free.
  EXPECT_EQ(FileBytes(kDocketDataName).size(), 4 * kDocketEntrySize);
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  EXPECT_EQ(DocketFile.FreeCount, 0);
  CloseFile(DocketFile);
  std::map<int32_t, int32_t> renumbered;
  std::map<int32_t, DocketEntry> after = LiveEntries();
  ASSERT_EQ(after.size(), before.size());
  // Both maps run in record order, so walking them side by side pairs each old record with its
  // copy. The ASSERT on the sizes keeps a from running past the end.
  auto a = after.begin();
  for (const auto& [oldRecord, e] : before) {
    EXPECT_TRUE(SameEntryValues(a->second, e)) << oldRecord;
    EXPECT_EQ(a->second.Spare, e.Spare) << oldRecord;
    EXPECT_EQ(a->second.RecordLink, 0);
    renumbered[oldRecord] = a->first;
    ++a;
  }

  Expect("The indexes are rebuilt: 3 entries.");
  RebuildIndexesModule('N');
  // The key texts must stay the same and only the record numbers are translated, for example 6 to
  // 3. A key of a record that wasn't live makes at() throw, which fails the test.
  AllKeys expected = keysBefore;
  for (KeyList* list : {&expected.client, &expected.dueDate, &expected.attorney, &expected.refNo})
    for (auto& [key, r] : *list) r = renumbered.at(r);
  EXPECT_EQ(ReadAllKeys(), expected);
}

TEST_F(RebuildTest, RebuildDataFileRefusalsLeaveNInMenuKeyAndTheFileAsItWas) {
  MakeDocket(SampleEntries(), {2});
  const std::vector<char> data = FileBytes(kDocketDataName);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> keys;
  };
  // The last case leaves its OLDFIL.DAT in the folder for the check after the loop. Its question
  // is answered Y first, because the clash is reported only after that.
  const Case cases[] = {
      {"answered N", [] {}, [this] { Expect("Make a clean copy of WXBFIL.DAT now?", 'N'); }},
      {"Esc", [] {}, [this] { Expect("Make a clean copy of WXBFIL.DAT now?", 27); }},
      {"an OLDFIL.DAT in the way",
       [] {
         WriteBytes("OLDFIL.DAT", {'o', 'l', 'd'});
       },
       [this] {
         Expect("Make a clean copy of WXBFIL.DAT now?", 'Y');
         Expect("OLDFIL.DAT is in the way.");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    c.keys();
    // Set anew for each case, so an N found afterwards was put there by this call.
    MenuKey = 'D';
    RebuildDataFileModule('D');
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(MenuKey, 'N');
    EXPECT_EQ(FileBytes(kDocketDataName), data);
  }
  EXPECT_EQ(FileBytes("OLDFIL.DAT"), (std::vector<char>{'o', 'l', 'd'}));
}
}  // namespace
