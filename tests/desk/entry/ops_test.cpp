/*
 * Checks adding, updating, deleting, stepping through and finding docket entries against real
 * docket files. The fixture opens a new docket for every test; the entry operations then run, and
 * their results are read back from the four indexes with Walk and from the record with GetEntry,
 * so that an entry and its keys are seen to agree. Keystrokes are queued in feed before the call
 * that waits for them, and AccessOk carries the outcome of searches and steps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "desk/forms/docket_open.h"
#include "docket/docket_fixture.h"
#include "shared/screen/menus.h"

namespace {
using Keys = std::vector<std::pair<std::string, int32_t>>;

class EntryOpsTest : public DocketFilesTest {
 protected:
  void SetUp() override {
    DocketFilesTest::SetUp();
    OpenDocketFilesStep();
  }
  static DocketEntry Full() {
    DocketEntry e = Entry("Smith & Jones Ltd", "910315", "P 2:30", "JB", "A-1234");
    e.Matter = "Patent appeal";
    e.Action[0] = "File brief";
    return e;
  }
  static int KeysOf(IndexFile& ix, int32_t r) {
    int n = 0;
    for (const auto& k : Walk(ix)) n += k.second == r;
    return n;
  }
  static IndexFile* const kIndexes[4];
};
// The order is that of UpdateCase::touched, since the update test uses one subscript for both.
IndexFile* const EntryOpsTest::kIndexes[4] = {&ClientIndex, &DueDateIndex, &AttorneyIndex,
                                              &RefNoIndex};

TEST_F(EntryOpsTest, AddEntryStoresTheRecordAndOneKeyPerIndexAndAttorneyOnDisk) {
  DocketEntry e = Full();
  e.Attorneys[1] = "KLM";
  e.Attorneys[2] = "XY";
  // A link the caller leaves in the entry is not stored: it reads back as 0. SameEntryValues still
  // passes with 77 against 0, so it does not cover the link.
  e.RecordLink = 77;
  int32_t r = 0;
  AddEntry(e, r);
  EXPECT_EQ(r, 1);
  // AddEntry closed and reopened the files: what the walk sees came from the disk.
  EXPECT_TRUE(DocketFile.open);
  EXPECT_EQ(KeysOf(ClientIndex, r), 1);
  EXPECT_EQ(KeysOf(DueDateIndex, r), 1);
  EXPECT_EQ(KeysOf(AttorneyIndex, r), 3);
  EXPECT_EQ(KeysOf(RefNoIndex, r), 1);
  DocketEntry back;
  GetEntry(r, back);
  EXPECT_TRUE(SameEntryValues(back, e));
  EXPECT_EQ(back.RecordLink, 0);
}

TEST_F(EntryOpsTest, EmptyFirstAttorneyAndReferenceAreKeyedAsBlankAndDeleteCleanly) {
  DocketEntry e = Entry("acme", "910315", "", "", "");
  e.Attorneys[1] = "KLM";
  int32_t r = 0;
  AddEntry(e, r);
  // An empty first attorney is keyed as three blanks without a date. KLM gets its initials, a 0
  // and the date 910315; the empty time adds nothing.
  EXPECT_EQ(Walk(AttorneyIndex), (Keys{{"   ", r}, {"KLM0910315", r}}));
  EXPECT_EQ(Walk(RefNoIndex), (Keys{{"   ", r}}));

  DeleteEntry(e, r);  // a problem box would wait for a key the script does not hold
  // DeleteEntry writes the blank key form into the caller's entry, so RefNo is no longer empty
  // afterwards.
  EXPECT_EQ(e.RefNo.view(), "   ");
  for (IndexFile* ix : kIndexes) EXPECT_TRUE(Walk(*ix).empty());
  EXPECT_EQ(UsedRecordCount(DocketFile), 0);
}

struct UpdateCase {
  const char* what;
  std::function<void(DocketEntry&)> edit;
  bool touched[4];  // client, due date, attorney, reference
  Keys attorneyKeys;
  Keys refKeys;
};

// Attorney keys are cut to 15 characters: KLM, 0910315 and P 2:30 make 16, so the last digit of
// the time is lost and KLM0910315P 2:3 remains.
TEST_F(EntryOpsTest, UpdateEntryReplacesOnlyTheKeysWhoseFieldsChanged) {
  DocketEntry base = Full();
  base.Attorneys[0] = "";
  base.Attorneys[1] = "KLM";
  const std::vector<UpdateCase> cases = {
      {"action lines only",
       [](DocketEntry& e) { e.Action[1] = "Serve copies"; },
       {false, false, false, false},
       {{"   ", 1}, {"KLM0910315P 2:3", 1}},
       {{"A-1234", 1}}},
      {"matter only",
       [](DocketEntry& e) { e.Matter = "Trademark"; },
       {true, false, false, false},
       {{"   ", 1}, {"KLM0910315P 2:3", 1}},
       {{"A-1234", 1}}},
      {"reference cleared",
       [](DocketEntry& e) { e.RefNo = ""; },
       {false, false, false, true},
       {{"   ", 1}, {"KLM0910315P 2:3", 1}},
       {{"   ", 1}}},
      {"time: the blank first attorney key is replaced too",
       [](DocketEntry& e) { e.DueTime = "A 9:05"; },
       {true, true, true, false},
       {{"   ", 1}, {"KLM0910315A 9:0", 1}},
       {{"A-1234", 1}}},
      {"attorney moved from the second field to the first",
       [](DocketEntry& e) {
         e.Attorneys[0] = "KLM";
         e.Attorneys[1] = "";
       },
       {false, false, true, false},
       {{"KLM0910315P 2:3", 1}},
       {{"A-1234", 1}}},
      {"client case only",
       [](DocketEntry& e) { e.Client = "SMITH & JONES LTD"; },
       {true, true, false, false},
       {{"   ", 1}, {"KLM0910315P 2:3", 1}},
       {{"A-1234", 1}}},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.what);
    CloseDocketFiles();
    // All five go together, because the open step ends the program when indexes are there without
    // the data file. The new docket also makes the entry record 1, the number written in the
    // tables above.
    for (const char* name : {kDocketDataName, kClientIndexName, kDueDateIndexName,
                             kAttorneyIndexName, kRefNoIndexName}) {
      std::filesystem::remove(name);
    }
    ResetDocketFiles();
    OpenDocketFilesStep();
    int32_t r = 0;
    AddEntry(base, r);
    ASSERT_EQ(r, 1);
    // Every AddKey and DeleteKey clears an index's position: a position that survives
    // shows the index was not touched.
    for (IndexFile* ix : kIndexes) {
      // A single blank sorts before the stored keys, so the search stops on the first one and
      // gives the index a position.
      int32_t found = 0;
      IndexKey first(" ");
      SearchKey(*ix, found, first);
      ASSERT_TRUE(AccessOk);
    }
    // Two copies, because UpdateEntry can change the old one it is given, and base must serve the
    // next case unchanged.
    DocketEntry edited = base, old = base;
    c.edit(edited);
    UpdateEntry(r, edited, old);
    // Level 0 means the position was cleared. Changed field values count here, not changed key
    // text: new capitals in the client touch the due date index, although its keys hold the client
    // in capitals anyway.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kIndexes[i]->CursorLevel == 0, c.touched[i]) << i;
    EXPECT_EQ(Walk(AttorneyIndex), c.attorneyKeys);
    EXPECT_EQ(Walk(RefNoIndex), c.refKeys);
    Keys client = Walk(ClientIndex), due = Walk(DueDateIndex);
    ASSERT_EQ(client.size(), 1u);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(client[0].first,
              ClientKey(edited.Client, edited.Matter, edited.DueDate, edited.DueTime));
    EXPECT_EQ(due[0].first, DueDateKey(edited.DueDate, edited.DueTime, edited.Client));
    DocketEntry back;
    GetEntry(r, back);
    EXPECT_TRUE(SameEntryValues(back, edited));
  }
}

TEST_F(EntryOpsTest, TheSameInitialsInTwoFieldsKeepOneKeyThroughUpdateAndDelete) {
  DocketEntry e = Full();
  // Both fields give the same key text for the same record, and the index holds it once.
  e.Attorneys[1] = "JB";
  int32_t r = 0;
  AddEntry(e, r);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(Walk(AttorneyIndex), (Keys{{"JB 0910315P 2:3", r}}));

  // The second field changes: the first still names JB, so its key must stay.
  DocketEntry edited = e, old = e;
  edited.Attorneys[1] = "KLM";
  UpdateEntry(r, edited, old);
  EXPECT_EQ(Walk(AttorneyIndex), (Keys{{"JB 0910315P 2:3", r}, {"KLM0910315P 2:3", r}}));

  // Back to the same initials twice: one key again.
  DocketEntry twice = edited, before = edited;
  twice.Attorneys[1] = "JB";
  UpdateEntry(r, twice, before);
  EXPECT_EQ(Walk(AttorneyIndex), (Keys{{"JB 0910315P 2:3", r}}));

  // Deleting removes the one key without a failed second delete (which would show a
  // problem box and wait for a key the script does not hold).
  DeleteEntry(twice, r);
  EXPECT_TRUE(AccessOk);
  for (IndexFile* ix : kIndexes) EXPECT_TRUE(Walk(*ix).empty());
  EXPECT_EQ(UsedRecordCount(DocketFile), 0);
}

TEST_F(EntryOpsTest, UpdateGivesTheOldCopyBlankKeyWhenAnEmptyReferenceIsFilled) {
  DocketEntry e = Full();
  e.RefNo = "";
  int32_t r = 0;
  AddEntry(e, r);
  DocketEntry edited = e, old = e;
  // The stored key is three blanks, so the old copy has to take that form for its key to be found
  // and deleted.
  edited.RefNo = "b-7";
  UpdateEntry(r, edited, old);
  EXPECT_EQ(old.RefNo.view(), "   ");
  EXPECT_EQ(Walk(RefNoIndex), (Keys{{"b-7", r}}));
}

TEST_F(EntryOpsTest, DeleteWithAMissingClientKeyShowsOneProblemBoxAndRemovesTheRest) {
  DocketEntry e = Full();
  int32_t r = 0;
  AddEntry(e, r);
  IndexKey key(ClientKey(e.Client, e.Matter, e.DueDate, e.DueTime));
  int32_t rr = r;
  DeleteKey(ClientIndex, rr, key);
  ASSERT_TRUE(AccessOk);

  // The 4000 bytes are 80 by 25 cells of two bytes, character and colour; closing the box must
  // bring back what it covered.
  const std::vector<uint8_t> before(con.Image(), con.Image() + 4000);
  int boxes = 0;
  feed.Look([&] { boxes += con.Find("I encountered a problem while deleting that record."); })
      .Type("k");
  DeleteEntry(e, r);  // a second box would wait for a key the script does not hold
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(std::vector<uint8_t>(con.Image(), con.Image() + 4000), before);
  for (IndexFile* ix : kIndexes) EXPECT_TRUE(Walk(*ix).empty());
  EXPECT_EQ(UsedRecordCount(DocketFile), 0);
}

TEST_F(EntryOpsTest, StepsWrapAroundAndStopOnAnEmptyOrder) {
  int32_t r = 0;
  StepForward('D', r);
  EXPECT_FALSE(AccessOk);
  StepBack('D', r);
  EXPECT_FALSE(AccessOk);

  int32_t early = 0, middle = 0, late = 0;
  AddEntry(Entry("B", "910316"), middle);
  AddEntry(Entry("C", "910317"), late);
  AddEntry(Entry("A", "910315"), early);

  // Due date keys begin with a 0 before the year, so 1 sorts above them all. The bare 0910317
  // below stops on the first key at or above it, that of 17 March.
  SearchInOrder("1", 'D', r);  // above every key: nothing found
  EXPECT_FALSE(AccessOk);
  SearchInOrder("0910317", 'D', r);
  ASSERT_TRUE(AccessOk);
  EXPECT_EQ(r, late);
  // The last entry by date steps forward to the first, and the first steps back to the last.
  StepForward('D', r);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(r, early);
  StepBack('D', r);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(r, late);
  StepBack('D', r);
  EXPECT_EQ(r, middle);
}

TEST_F(EntryOpsTest, LocateEntryPassesEqualKeysInRecordOrderAndStopsWhenAbsent) {
  const DocketEntry same = Entry("Acme", "910315", "A10:00", "JB");
  int32_t r[3] = {};
  // Equal entries give equal keys in all four orders, so the record number alone tells them apart.
  for (int32_t& n : r) AddEntry(same, n);
  int32_t other = 0;
  AddEntry(Entry("Zed", "910301"), other);

  for (char order : {'D', 'C', 'A', 'R'}) {
    SCOPED_TRACE(order);
    int32_t at = r[1];
    LocateEntry(same, order, at);
    ASSERT_TRUE(AccessOk);
    EXPECT_EQ(at, r[1]);
    IndexKey key;
    int32_t next = 0;
    NextInOrder(order, next, key);
    EXPECT_EQ(next, r[2]);  // the position stands on the wanted entry
  }

  // No entry has this number, though its key text exists: the walk must end and leave the caller's
  // number as it was.
  int32_t absent = 99;
  LocateEntry(same, 'D', absent);
  EXPECT_FALSE(AccessOk);
  EXPECT_EQ(absent, 99);

  // An index that does not hold the entry under its own key (values that differ from the
  // stored ones): the walk still finds the record.
  int32_t at = r[2];
  // The key for 16 March sorts above the stored ones, of 1 and 15 March, so a search by key alone
  // would find nothing.
  LocateEntry(Entry("Acme", "910316", "A10:00", "JB"), 'D', at);
  ASSERT_TRUE(AccessOk);
  EXPECT_EQ(at, r[2]);
  IndexKey key;
  int32_t before = 0;
  PrevInOrder('D', before, key);
  EXPECT_EQ(before, r[1]);
}

TEST_F(EntryOpsTest, OnlyTheVariableFormOfSearchChangesTheCallersText) {
  int32_t r = 0;
  AddEntry(Entry("Acme", "910315"), r);
  // Cut to the key length of 18 the text still sorts just below the stored key.
  IndexKey value("0910315A00:00ACLONGER");
  // The cut text ends in ACLON, and L sorts before M, so the next key at or above it is the one
  // ending in ACME.
  int32_t found = 0;
  SearchInOrder(value.view(), 'D', found);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(found, r);
  EXPECT_EQ(value.view(), "0910315A00:00ACLONGER");
  found = 0;
  SearchInOrder(value, 'D', found);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(found, r);
  EXPECT_EQ(value.view(), "0910315A00:00ACME");  // the variable receives the key found
}

TEST_F(EntryOpsTest, AskSearchOrderShowsHelpAndAsksAgain) {
  // The h brings up help page 17 and the question again; the small d comes back as a capital. Esc,
  // tried below, comes back as its code, 27.
  feed.Type("hd");
  uint8_t letter = 0;
  AskSearchOrder(letter);
  EXPECT_EQ(letter, 'D');
  EXPECT_EQ(HelpPages(), std::vector<int>{17});
  feed.Char(27);
  AskSearchOrder(letter);
  EXPECT_EQ(letter, 27);
}
}  // namespace
