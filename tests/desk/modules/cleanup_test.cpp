/*
 * Takes old entries off a docket through the Clean-Up screen and checks that they end up in the
 * archive, and can come back from it. Each test builds real docket files, queues answers along
 * with the messages they reply to, and runs the module, which must use up the script. The files
 * are then read independently of the screen: live entries, the keys of all four indexes and the
 * archived records. Where records or keys may come in another order, both sides are sorted before
 * they are compared.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desk/module_rebuild_fixture.h"
#include "desk/modules/modules.h"
#include "shared/docket/docket_archive.h"

namespace {
using CleanUpTest = UpkeepTest;

// The keys stay in index order, so the result can be compared directly with a fresh walk of the
// index.
UpkeepTest::KeyList OnlyRecord(const UpkeepTest::KeyList& keys, int32_t r) {
  UpkeepTest::KeyList out;
  for (const auto& k : keys)
    if (k.second == r) out.push_back(k);
  return out;
}

TEST_F(CleanUpTest, EntriesDueBeforeTheCutOffGoWithAllTheirKeysAcrossTheCentury) {
  const std::vector<int32_t> records = MakeDocket(SampleEntries(), {4});
  const AllKeys before = ReadAllKeys();
  const int32_t kept = records[3];  // 5 January 2000; every other live entry is earlier

  // Entries deleted from the desk go to the archive too, so it already holds one before the
  // clean-up begins.
  Expect("The archive holds 1 entry (1 KB).", 'T');  // the one deleted
  feed.Type("1/1/00").Char(13);
  // The four are due on 15 January, 28 February and 1 March 1991 and on 31 December 1999. The date
  // stored as 000105 would sort before all of them as plain text; it must count as 2000 and stay.
  Expect("4 entries due before Sat January  1, 2000. Take them off? (Y/N)", 'Y');
  Expect("4 entries taken off the docket and kept in the archive.");
  Expect("The archive holds 5 entries (2 KB).", 27);
  DocketCleanUpModule();
  EXPECT_TRUE(feed.Done());
  EXPECT_FALSE(DocketFile.open);

  const std::map<int32_t, DocketEntry> live = LiveEntries();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live.begin()->first, kept);
  // The surviving entry keeps its record number, so its keys must be exactly those it had before.
  const AllKeys expected{OnlyRecord(before.client, kept), OnlyRecord(before.dueDate, kept),
                         OnlyRecord(before.attorney, kept), OnlyRecord(before.refNo, kept)};
  EXPECT_EQ(ReadAllKeys(), expected);
}

TEST_F(CleanUpTest, NothingIsRemovedWhenTheUserSaysNoLeavesOrNothingIsDue) {
  MakeDocket(SampleEntries());
  const std::vector<char> data = FileBytes(kDocketDataName);
  const std::vector<char> index = FileBytes(kDueDateIndexName);
  struct Case {
    const char* what;
    std::function<void()> keys;
  };
  const Case cases[] = {
      {"answered N",
       [this] {
         feed.Char('T').Type("3/1/91").Char(13);
         // The cut-off day itself is not included: of the entries due in early 1991, those of 15
         // January and 28 February count, and the one due on 1 March does not.
         Expect("2 entries due before Fri March  1, 1991.", 'N');
       }},
      {"Esc at the date", [this] { feed.Char('T').Type("3/1/91").Char(27); }},
      {"nothing due before it",
       [this] {
         feed.Char('T').Type("1/1/90").Char(13);
         Expect("Nothing on the docket is due before Mon January  1, 1990.");
       }},
      {"the empty archive looked at",
       [this] {
         feed.Char('R');
         Expect("Nothing has been taken off the docket yet.");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.keys();
    // Each case ends back on the Clean-Up screen, where Esc leaves the module.
    Expect("The archive of removed entries is empty.", 27);
    DocketCleanUpModule();
    EXPECT_TRUE(feed.Done());
    EXPECT_FALSE(DocketFile.open);
    EXPECT_EQ(FileBytes(kDocketDataName), data);
    EXPECT_EQ(FileBytes(kDueDateIndexName), index);
    // The archive file must not even be created when nothing has been removed.
    EXPECT_FALSE(std::filesystem::exists(kArchiveDataName));
  }
}
// The archive's entries as (removed, entry bytes), read with the archive opened for it.
std::vector<std::pair<std::string, DocketRecordBytes>> ArchiveContents() {
  std::vector<std::pair<std::string, DocketRecordBytes>> out;
  OpenArchive();
  for (int32_t r : ArchivedRecords()) {
    ArchivedEntry a;
    GetArchivedEntry(r, a);
    // The encoded form has an order and compares byte for byte, which lets the tests sort whole
    // entries and match them exactly.
    out.emplace_back(a.removed.str(), EncodeDocketEntry(a.entry));
  }
  CloseArchive();
  return out;
}

// Picks the keys of the records in the map and gives them their new numbers. An entry put back may
// get another record number, so the keys read beforehand can be compared only after this change.
UpkeepTest::KeyList OnlyRecords(const UpkeepTest::KeyList& keys,
                                const std::map<int32_t, int32_t>& renumbered) {
  UpkeepTest::KeyList out;
  for (const auto& [key, r] : keys)
    if (auto it = renumbered.find(r); it != renumbered.end()) out.emplace_back(key, it->second);
  std::sort(out.begin(), out.end());
  return out;
}

UpkeepTest::AllKeys Sorted(UpkeepTest::AllKeys k) {
  for (auto* list : {&k.client, &k.dueDate, &k.attorney, &k.refNo})
    std::sort(list->begin(), list->end());
  return k;
}

// 1,000 entries due in 1990 among 20 due in 1992, with one, two or three attorneys, with
// and without a time and a reference.
std::vector<DocketEntry> ThousandOldEntries() {
  std::vector<DocketEntry> v;
  const char* initials[] = {"JB", "KLM", "XY", "AB"};
  for (int i = 0; i < 1020; ++i) {
    char client[16];
    std::snprintf(client, sizeof client, "Client %04d", i);
    const bool old = i < 1000;
    DocketEntry e;
    e.Client = client;
    e.Matter = i % 3 ? "Lease" : "";
    // The first 1,000 are spread over all of 1990, with dates repeating after 365 entries. The
    // last 20 fall in September and October 1992, well after the cut-off.
    e.DueDate = DayNumberToDate(DateToDayNumber(old ? "900101" : "920101") + i % 365).view();
    e.DueTime = i % 4 == 0 ? "A 9:00" : "";
    // Slots take neighbouring initials from the four, so no entry has the same attorney twice. For
    // i = 5 they are KLM, XY and AB.
    for (int slot = 0; slot <= i % 3; ++slot) e.Attorneys[slot] = initials[(i + slot) % 4];
    if (i % 5) e.RefNo = "R-" + std::to_string(i % 50);
    e.Action[0] = "Step " + std::to_string(i);
    v.push_back(e);
  }
  return v;
}

TEST_F(CleanUpTest, AThousandEntriesGoIntoTheArchiveExactlyAndOnePutBackIsFoundInEveryOrder) {
  const std::vector<DocketEntry> entries = ThousandOldEntries();
  const std::vector<int32_t> records = MakeDocket(entries);
  const AllKeys before = ReadAllKeys();

  feed.Char('T').Type("1/1/91").Char(13);
  Expect("1000 entries due before Tue January  1, 1991. Take them off? (Y/N)", 'Y');
  Expect("1000 entries taken off the docket and kept in the archive.");
  feed.Look([this] {
    // The Clean-Up screen again, with what the archive now holds.
    const auto bytes = static_cast<int64_t>(std::filesystem::file_size(kArchiveDataName));
    // The file has one record more than it has entries, since entries are numbered from 1. The
    // size on the screen is rounded up to the next KB.
    EXPECT_EQ(bytes, 1001 * static_cast<int64_t>(kDocketEntrySize));
    EXPECT_TRUE(con.Find("The archive holds 1,000 entries (" +
                         std::to_string((bytes + 1023) / 1024) + " KB)."))
        << con.Dump();
  });
  feed.Char(27);
  DocketCleanUpModule();
  ASSERT_TRUE(feed.Done());

  // Exactly the 1,000, each byte for byte, each with the day it was removed.
  std::vector<DocketRecordBytes> want, got;
  for (size_t i = 0; i < 1000; ++i) want.push_back(EncodeDocketEntry(entries[i]));
  for (const auto& [removed, bytes] : ArchiveContents()) {
    EXPECT_EQ(removed, "910301");
    got.push_back(bytes);
  }
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  // Both lists are sorted, so the order in the archive does not matter, but a missing, doubled or
  // altered entry does. Comparing inside EXPECT_TRUE keeps a failure from printing a thousand
  // records.
  EXPECT_TRUE(got == want) << got.size() << " archived";
  std::map<int32_t, int32_t> kept;
  // The 20 that stay map to their own numbers, as the clean-up must not renumber them.
  for (size_t i = 1000; i < entries.size(); ++i) kept[records[i]] = records[i];
  EXPECT_EQ(Sorted(ReadAllKeys()),
            (AllKeys{OnlyRecords(before.client, kept), OnlyRecords(before.dueDate, kept),
                     OnlyRecords(before.attorney, kept), OnlyRecords(before.refNo, kept)}));

  // The list shows the last one removed first; three down is Client 0996.
  feed.Char('R');
  Expect("Removed Entries (1000 entries)");
  // From Client 0999 at the top, three steps down pass 0998 and 0997 and reach 0996.
  feed.Ext(Scan::Down).Ext(Scan::Down).Ext(Scan::Down).Char(13);
  Expect("Put Client 0996 back on the docket? (Y/N)", 'Y');
  Expect("Back on the docket: Client 0996, due ");
  Expect("Removed Entries (999 entries)", 27);
  Expect("The archive holds 999 entries", 27);
  DocketCleanUpModule();
  ASSERT_TRUE(feed.Done());
  EXPECT_FALSE(DocketFile.open);

  const std::map<int32_t, DocketEntry> live = LiveEntries();
  // Zero can stand for not found because LiveEntries starts at record 1.
  int32_t back = 0;
  for (const auto& [r, e] : live)
    if (e.Client.str() == "Client 0996") back = r;
  ASSERT_NE(back, 0);
  EXPECT_EQ(live.size(), 21u);
  EXPECT_TRUE(EncodeDocketEntry(live.at(back)) == EncodeDocketEntry(entries[996]));
  // The old number now leads to the new one, so the keys this entry had before the clean-up are
  // expected again under its present record.
  kept[records[996]] = back;
  EXPECT_EQ(Sorted(ReadAllKeys()),
            (AllKeys{OnlyRecords(before.client, kept), OnlyRecords(before.dueDate, kept),
                     OnlyRecords(before.attorney, kept), OnlyRecords(before.refNo, kept)}));
  // And found by a search in each order, as the desk's screens find it.
  ASSERT_TRUE(OpenDocketFiles());
  for (char order : {'C', 'D', 'A', 'R'}) {
    SCOPED_TRACE(order);
    int32_t r = back;
    LocateEntry(live.at(back), order, r);
    EXPECT_TRUE(AccessOk);
    EXPECT_EQ(r, back);
  }
  CloseDocketFiles();
  const auto archived = ArchiveContents();
  EXPECT_EQ(archived.size(), 999u);
  // Putting an entry back must also take it out of the archive, or it would exist twice.
  for (const auto& [removed, bytes] : archived)
    EXPECT_FALSE(bytes == EncodeDocketEntry(entries[996]));
}

TEST_F(CleanUpTest, ADeletedEntryIsKeptAndTheListShowsTheLatestRemovedFirst) {
  const std::vector<int32_t> records = MakeDocket(SampleEntries(), {1});
  // The clock moves on between the two deletions, so the removal days differ and the order of the
  // list can be told. It also lets the map below use the day as its key.
  clock.SetDate(1991, 3, 5);
  ASSERT_TRUE(OpenDocketFiles());
  DocketEntry carter = SampleEntries()[2];
  DeleteEntry(carter, records[2]);
  CloseDocketFiles();

  const auto archived = ArchiveContents();
  ASSERT_EQ(archived.size(), 2u);
  std::map<std::string, DocketRecordBytes> byDay(archived.begin(), archived.end());
  EXPECT_TRUE(byDay["910301"] == EncodeDocketEntry(SampleEntries()[1]));
  EXPECT_TRUE(byDay["910305"] == EncodeDocketEntry(SampleEntries()[2]));

  feed.Char('R');
  feed.Look([this] {
    EXPECT_TRUE(con.Find("Removed Entries (2 entries)")) << con.Dump();
    // Removed on the 5th, Carter is the first line; Baker & Sons the second.
    EXPECT_EQ(con.Text(2, 7, 17), " 3/ 5/91 12/31/99") << con.Dump();
    EXPECT_EQ(con.Text(29, 7, 6), "Carter");
    EXPECT_EQ(con.Text(2, 8, 8), " 3/ 1/91");
    EXPECT_EQ(con.Text(29, 8, 12), "Baker & Sons");
  });
  feed.Char(13);
  // Answering N must leave both sides alone: two entries in the archive and four of the six on the
  // docket.
  Expect("Put Carter back on the docket? (Y/N)", 'N');
  Expect("Removed Entries (2 entries)", 27);
  Expect("The archive holds 2 entries", 27);
  DocketCleanUpModule();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(ArchiveContents().size(), 2u);
  EXPECT_EQ(LiveEntries().size(), 4u);
}
}  // namespace
