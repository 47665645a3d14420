/*
 * Checks how damaged docket entries are found and then fixed or deleted. EntryFault is tried alone
 * on a table of entries; the other tests plant faults in stored records, script the answers and
 * run ScrubDataFilesModule. The module takes the entries in record order and stops at each faulty
 * one for F (fix on the form), D (delete) or Esc (stop), and it rebuilds the indexes even when
 * stopped early. The docket files are opened to plant a fault and closed again before the module
 * runs.
 */
#include "desk/modules/scrub.h"

#include <set>

#include "desk/module_rebuild_fixture.h"
#include "desk/modules/modules.h"
#include "shared/docket/docket_archive.h"

namespace {
using ScrubTest = UpkeepTest;

TEST(ScrubCheck, EntriesTheFormCouldNeverHaveStoredAreFound) {
  struct Case {
    const char* client;
    const char* date;
    const char* time;
    // Told to EntryFault apart from the entry: the case with false has sound values throughout and
    // is still faulty.
    bool lengthsOk;
    const char* fault;  // "" for a sound entry
  };
  // 910229 fails because 1991 has no 29 February, while 000229 passes, so year 00 is taken as the
  // leap year 2000. A time is A or P, an hour in two places padded with a space, a colon and the
  // minutes: "A 9:05" is sound, "A 905" isn't.
  const Case cases[] = {
      {"Acme", "910315", "", true, ""},
      {"Acme", "910315", "A 9:05", true, ""},
      {"Acme", "000229", "P12:59", true, ""},
      {"Acme", "910315", "", false, "a field is longer than its room on the form."},
      {"", "910315", "", true, "there's no client."},
      {"Acme", "", "", true, "there's no due date."},
      {"Acme", "911399", "", true, "the due date isn't a date."},
      {"Acme", "910229", "", true, "the due date isn't a date."},
      {"Acme", "9103", "", true, "the due date isn't a date."},
      {"Acme", "910315", "A13:00", true, "the time isn't a time."},
      {"Acme", "910315", "P 9:60", true, "the time isn't a time."},
      {"Acme", "910315", "X 9:05", true, "the time isn't a time."},
      {"Acme", "910315", "A 9.05", true, "the time isn't a time."},
      {"Acme", "910315", "A 905", true, "the time isn't a time."},
  };
  for (const Case& c : cases) {
    DocketEntry e;
    e.Client = c.client;
    e.DueDate = c.date;
    e.DueTime = c.time;
    EXPECT_EQ(EntryFault(e, c.lengthsOk), c.fault) << c.client << "|" << c.date << "|" << c.time;
  }
}

TEST_F(ScrubTest, F1OnTheFixingFormShowsThePageOnChangingAnEntry) {
  std::vector<int32_t> records = MakeDocket(SampleEntries());
  ASSERT_TRUE(OpenDocketFiles());
  DocketEntry noClient = SampleEntries()[0];
  noClient.Client = "";
  // Written straight into its record, so the fault gets in without passing the form.
  PutEntry(records[0], noClient);
  CloseDocketFiles();
  // The help function is a lambda without captures; it can still use a static, so this pointer is
  // its way to the local pages. It is of use only until the test returns, and the help function is
  // taken out before that.
  static std::vector<int>* pagesSeen;
  std::vector<int> pages;
  pagesSeen = &pages;
  SetHelpFunction([](int p) { pagesSeen->push_back(p); });
  HelpContext = 'T';

  Expect("Check every entry, then rebuild the indexes? (Y/N)", 'Y');
  Expect("Entry 1: there's no client.", 'F');
  // F1 shows the help page and Esc leaves the form unsaved, which brings the same question up
  // again. Esc there stops the whole check, so nothing counts as fixed.
  feed.Ext(Scan::F1).Char(Ascii::Esc);
  Expect("Entry 1: there's no client.", Ascii::Esc);
  Expect("Stopped early. Fixed 0, deleted 0; the indexes are rebuilt.");
  ScrubDataFilesModule();
  SetHelpFunction(nullptr);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(pages, std::vector<int>{13});  // Editing an Entry, not the field-typing page
  EXPECT_EQ(HelpContext, 'T');
}

TEST_F(ScrubTest, EachFaultyEntryIsFixedOnTheFormOrDeletedThenTheIndexesMatchTheDocket) {
  std::vector<int32_t> records = MakeDocket(SampleEntries());
  ASSERT_TRUE(OpenDocketFiles());
  DocketRecordBytes tooLong = EncodeDocketEntry(SampleEntries()[1]);
  // This byte holds the length of the client's name, so the record now claims 60 characters
  // although the name has 12. Only the raw bytes can say so, and they are therefore written with
  // PutRec and not as an entry.
  tooLong[DocketLayout::kClient] = 60;  // beyond the 50 of the field
  PutRec(DocketFile, records[1], tooLong.data());
  DocketEntry noClient = SampleEntries()[4];
  noClient.Client = "";
  PutEntry(records[4], noClient);
  CloseDocketFiles();

  Expect("Check every entry, then rebuild the indexes? (Y/N)", 'Y');
  Expect("Entry 2: a field is longer than its room on the form.", 'D');
  Expect("Entry 5: there's no client.", 'F');
  // The form opens on the empty client field, so the name can be typed at once, and F10 stores it.
  feed.Type("Zed Corp");
  feed.Ext(Scan::F10);
  Expect("Fixed 1, deleted 1; the indexes are rebuilt.");
  ScrubDataFilesModule();
  EXPECT_TRUE(feed.Done());
  EXPECT_FALSE(DocketFile.open);

  const std::map<int32_t, DocketEntry> live = LiveEntries();
  std::set<int32_t> liveRecords;
  for (const auto& [r, e] : live) liveRecords.insert(r);
  EXPECT_EQ(liveRecords,
            (std::set<int32_t>{records[0], records[2], records[3], records[4], records[5]}));
  DocketEntry fixed = SampleEntries()[4];
  fixed.Client = "Zed Corp";
  EXPECT_TRUE(SameEntryValues(live.at(records[4]), fixed));

  const AllKeys after = ReadAllKeys();
  for (const KeyList* keys : {&after.client, &after.dueDate, &after.attorney, &after.refNo}) {
    // A set, because one entry may have several keys in an index. Equality both ways means that no
    // live entry lacks a key and no key is left of the deleted one.
    std::set<int32_t> keyed;
    for (const auto& k : *keys) keyed.insert(k.second);
    EXPECT_EQ(keyed, liveRecords);
  }
  EXPECT_EQ(after.client.size(), live.size());
  bool zedFound = false;
  // Client keys are in capitals, so the new name is looked for as ZED at the very start of the key
  // of the repaired record.
  for (const auto& [key, r] : after.client) zedFound |= r == records[4] && key.find("ZED") == 0;
  EXPECT_TRUE(zedFound);

  // The deleted one is kept in the archive, its client cut to the field's room.
  OpenArchive();
  const std::vector<int32_t> archived = ArchivedRecords();
  ASSERT_EQ(archived.size(), 1u);
  ArchivedEntry kept;
  GetArchivedEntry(archived[0], kept);
  CloseArchive();
  // The day of removal is the scripted today, 1 March 1991.
  EXPECT_EQ(kept.removed.str(), "910301");
  EXPECT_EQ(kept.entry.Client.str().size(), 50u);
  EXPECT_EQ(kept.entry.Client.str().substr(0, 12), "Baker & Sons");
  EXPECT_EQ(kept.entry.Matter.str(), "Lease");
}

TEST_F(ScrubTest, AnsweredNoOrStoppedEarly) {
  std::vector<int32_t> records = MakeDocket(SampleEntries());
  ASSERT_TRUE(OpenDocketFiles());
  DocketEntry badDate = SampleEntries()[0];
  badDate.DueDate = "919999";
  PutEntry(records[0], badDate);
  CloseDocketFiles();
  // Taken after the bad date was planted, so the comparison at the end shows that neither the N
  // nor the early stop touched the entry.
  const std::vector<char> data = FileBytes(kDocketDataName);

  Expect("Check every entry, then rebuild the indexes?", 'N');
  ScrubDataFilesModule();
  EXPECT_TRUE(feed.Done());

  // Esc at the first faulty entry: it stays as it is, and the indexes are still rebuilt.
  EmptyIndexes();
  Expect("Check every entry, then rebuild the indexes?", 'Y');
  Expect("Entry 1: the due date isn't a date.", 27);
  Expect("Stopped early. Fixed 0, deleted 0; the indexes are rebuilt.");
  ScrubDataFilesModule();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(FileBytes(kDocketDataName), data);
  // All six entries have a due date key again, the one with the bad date included: a fault left
  // standing doesn't keep an entry out of the index.
  EXPECT_EQ(ReadAllKeys().dueDate.size(), records.size());
}
}  // namespace
