// A held entry against what another program did to its record between the read and the
// store: each change is made through a second handle on WXBFIL.DAT, as another program's
// would be.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "desk/entry/entry_ops.h"
#include "desk/forms/docket_open.h"
#include "docket/docket_fixture.h"
#include "shared/docket/docket_archive.h"
#include "shared/records/access.h"

namespace {
class HeldEntryTest : public DocketFilesTest {
 protected:
  void SetUp() override {
    DocketFilesTest::SetUp();
    OpenDocketFilesStep();
    DocketEntry acme = Entry("Acme", "910315", "A 9:00", "JB", "R-1");
    acme.Action[0] = "File brief";
    Store(acme);
    FlushDocketFiles();
  }
  // A fresh entry of its own for each case, on the disk.
  static int32_t StoreBaker() {
    const int32_t r = Store(Entry("Baker", "910320", "", "KL"));
    FlushDocketFiles();
    return r;
  }
  void TearDown() override {
    CloseDocketFiles();
    DocketFilesTest::TearDown();
  }

  // Another program's write of the record, through a handle of its own.
  static void WriteElsewhere(int32_t r, const DocketRecordBytes& bytes) {
    DataFile other;
    OpenFile(other, kDocketDataName, kDocketEntrySize);
    ASSERT_TRUE(AccessOk);
    PutRec(other, r, bytes.data());
    CloseFile(other);
  }
  static void DeleteElsewhere(int32_t r) {
    DataFile other;
    OpenFile(other, kDocketDataName, kDocketEntrySize);
    ASSERT_TRUE(AccessOk);
    DeleteRec(other, r);
    CloseFile(other);
  }
  static DocketRecordBytes BytesOf(const DocketEntry& e) { return EncodeDocketEntry(e); }
  static DocketRecordBytes OnDisk(int32_t r) {
    DocketRecordBytes bytes{};
    GetRec(DocketFile, r, bytes.data());
    return bytes;
  }
};

TEST_F(HeldEntryTest, TheRecordIsComparedWithTheBytesReadAndTheirVersionComesBack) {
  const struct {
    const char* what;
    std::function<void(const HeldEntry&)> meanwhile;
    HeldEntryState want;
    const char* theirAction;  // Changed: their version's first action line
  } cases[] = {
      {"nobody touched it", [](const HeldEntry&) {}, HeldEntryState::Unchanged, ""},
      {"the same values written again, other bytes past a length",
       [](const HeldEntry& h) {
         DocketRecordBytes b = h.bytes;
         b[DocketLayout::kAction + 40] = 'x';  // past the empty action's length
         WriteElsewhere(h.record, b);
       },
       HeldEntryState::Unchanged, ""},
      {"an action line changed",
       [](const HeldEntry& h) {
         DocketEntry e = h.entry;
         e.Action[0] = "Call court";
         WriteElsewhere(h.record, BytesOf(e));
       },
       HeldEntryState::Changed, "Call court"},
      {"only its chain bytes changed",
       [](const HeldEntry& h) {
         DocketEntry e = h.entry;
         e.Spare[0] = 'C';
         e.Spare[1] = 7;
         WriteElsewhere(h.record, BytesOf(e));
       },
       HeldEntryState::Changed, ""},
      {"deleted, its record free", [](const HeldEntry& h) { DeleteElsewhere(h.record); },
       HeldEntryState::Deleted, ""},
      {"deleted into the archive, its record taken by another entry",
       [](const HeldEntry& h) {
         ArchiveRemovedEntry(h.entry, "910301");
         WriteElsewhere(h.record, BytesOf(Entry("Carter", "910401", "", "XY")));
       },
       HeldEntryState::Replaced, ""},
      // Last: nothing after it in the file.
      {"the file cut below it",
       [](const HeldEntry& h) {
         Files::Handle f = -1;
         ASSERT_EQ(TheFiles().Open(kDocketDataName, OpenMode::ReadWrite, f), 0);
         TheFiles().Truncate(f, int64_t{h.record} * static_cast<int64_t>(kDocketEntrySize));
         TheFiles().Close(f);
       },
       HeldEntryState::Deleted, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t record = StoreBaker();
    HeldEntry held;
    HoldEntry(record, held);
    c.meanwhile(held);
    HeldEntry now;
    EXPECT_EQ(CheckHeldEntry(held, now), c.want);
    EXPECT_EQ(now.record, record);
    if (c.want == HeldEntryState::Changed) {
      EXPECT_EQ(now.entry.Action[0].view(), c.theirAction);
      EXPECT_EQ(now.bytes, OnDisk(record));
    }
  }
}

TEST_F(HeldEntryTest, AStoreOrDeleteWritesOnlyOverTheVersionRead) {
  const int32_t record = StoreBaker();
  HeldEntry held;
  HoldEntry(record, held);
  DocketEntry mine = held.entry;
  mine.DueTime = "P 2:30";
  DocketEntry theirs = held.entry;
  theirs.Action[0] = "Call court";
  WriteElsewhere(record, BytesOf(theirs));

  // Theirs stands: nothing is written, and their version comes back.
  HeldEntry now;
  ASSERT_EQ(StoreHeldEntry(held, mine, now), HeldEntryState::Changed);
  EXPECT_EQ(OnDisk(record), BytesOf(theirs));
  EXPECT_EQ(now.entry.Action[0].view(), "Call court");

  // Stored over theirs once theirs is the version held; the keys follow the new time.
  held = now;
  ASSERT_EQ(StoreHeldEntry(held, mine, now), HeldEntryState::Unchanged);
  DocketEntry back;
  GetEntry(record, back);
  EXPECT_TRUE(SameEntryValues(back, mine));
  EXPECT_EQ(held.bytes, OnDisk(record));
  const IndexKey newKey(DueDateKey(mine.DueDate.view(), mine.DueTime.view(), mine.Client.view()));
  int keys = 0;
  for (const auto& [key, r] : Walk(DueDateIndex)) {
    if (r != record) continue;
    ++keys;
    EXPECT_EQ(key, newKey.str().substr(0, kDueDateKeyLength));
  }
  EXPECT_EQ(keys, 1);

  // A delete of a version someone changed since is refused in the same way.
  DocketEntry third = mine;
  third.Action[1] = "Serve copy";
  WriteElsewhere(record, BytesOf(third));
  ASSERT_EQ(DeleteHeldEntry(held, now), HeldEntryState::Changed);
  EXPECT_FALSE(RecordIsFree(DocketFile, record));
  EXPECT_EQ(OnDisk(record), BytesOf(third));
}

TEST_F(HeldEntryTest, AnEntryWhoseRecordHoldsAnotherNowIsNeverWrittenOverButMayBeAddedAnew) {
  const int32_t record = StoreBaker();
  HeldEntry held;
  HoldEntry(record, held);
  DocketEntry mine = held.entry;
  mine.Action[0] = "Answer due";
  // Deleted by another program (into the archive first, as every delete goes), and its
  // record taken again for a new entry.
  ArchiveRemovedEntry(held.entry, "910301");
  const DocketRecordBytes carter = BytesOf(Entry("Carter", "910401", "", "XY"));
  WriteElsewhere(record, carter);

  HeldEntry now;
  EXPECT_EQ(StoreHeldEntry(held, mine, now), HeldEntryState::Replaced);
  EXPECT_EQ(DeleteHeldEntry(held, now), HeldEntryState::Replaced);
  EXPECT_EQ(OnDisk(record), carter);

  AddHeldEntryAnew(held, mine);
  EXPECT_NE(held.record, record);
  DocketEntry back;
  GetEntry(held.record, back);
  EXPECT_TRUE(SameEntryValues(back, mine));
  EXPECT_EQ(OnDisk(record), carter);
}
}  // namespace
