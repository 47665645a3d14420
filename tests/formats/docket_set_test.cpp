// The docket file set as the desk program writes it and reads it, byte for byte.
#include "formats/docket_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "docket/docket_fixture.h"

namespace {
using namespace layout;

DocketEntry EntryOf(const Docket& d) {
  DocketEntry e;
  e.Client = d.client;
  e.Matter = d.matter;
  e.RefNo = d.refNo;
  for (int i = 0; i < 3; ++i) {
    e.Attorneys[i] = d.att[i];
    e.Action[i] = d.action[i];
  }
  e.DueDate = d.date;
  e.DueTime = d.time;
  return e;
}

std::vector<Item> WalkOrder(char order) {
  std::vector<Item> out;
  int32_t r = 0;
  IndexKey key;
  for (NextInOrder(order, r, key); AccessOk; NextInOrder(order, r, key))
    out.push_back({key.str(), r});
  return out;
}

using DocketSetTest = DocketFilesTest;

TEST_F(DocketSetTest, StoredAndDeletedEntriesLeaveTheRecordsKeysAndFreeChainOfTheLayout) {
  CreateDocketFiles('B');
  int32_t r1 = 0, r2 = 0;
  AddEntry(EntryOf(kFirst), r1);
  AddEntry(EntryOf(kSecond), r2);
  ASSERT_EQ(r1, 1);
  ASSERT_EQ(r2, 2);
  CloseDocketFiles();
  ExpectDataFile({kFirst, kSecond});
  for (const IndexFileCase& c : kStoredIndexes) ExpectIndexFile(c);

  // Deleting the first entry puts its record on the free chain (its link is the old
  // head, -1) and takes its keys out of every index.
  ASSERT_TRUE(OpenDocketFiles());
  DocketEntry first = EntryOf(kFirst);
  DeleteEntry(first, 1);
  CloseDocketFiles();
  const Bytes data = ReadAll("WXBFIL.DAT");
  ASSERT_EQ(data.size(), 3u * 312);
  EXPECT_EQ(Slice(data, 0, 312), Header(312, 1, 1, 0));
  EXPECT_EQ(LE32(data, 312), -1);
  EXPECT_EQ(Meaningful(Slice(data, 624, 312), kDocketTexts), DocketRecord(kSecond));
  for (IndexFileCase c : kStoredIndexes) {
    std::erase_if(c.items, [](const Item& i) { return i.record == 1; });
    ExpectIndexFile(c);
  }

  // With the last entry gone every index is empty: its root page is on the index's own
  // free chain and the header names no root.
  ASSERT_TRUE(OpenDocketFiles());
  DocketEntry second = EntryOf(kSecond);
  DeleteEntry(second, 2);
  CloseDocketFiles();
  const Bytes empty = ReadAll("WXBFIL.DAT");
  ASSERT_EQ(empty.size(), 3u * 312);
  EXPECT_EQ(Slice(empty, 0, 312), Header(312, 2, 2, 0));
  EXPECT_EQ(LE32(empty, 624), 1);
  for (const IndexFileCase& c : kStoredIndexes) {
    SCOPED_TRACE(c.name);
    const Bytes file = ReadAll(c.name);
    const size_t size = PageSize(c.keyLength);
    ASSERT_EQ(file.size(), 2 * size);
    EXPECT_EQ(Slice(file, 0, size), Header(size, 1, 1, 0));
    EXPECT_EQ(LE32(file, size), -1);
  }
}

TEST_F(DocketSetTest, HandMadeFilesAreReadByTheirLayout) {
  // Record 2 is free (the header's chain starts there) and records 1 and 3 are live; the
  // bytes without meaning hold junk, the spare bytes of record 3 a value of their own.
  Docket third = kSecond;
  Bytes rec3 = DocketRecord(third);
  for (auto [at, cap] : kDocketTexts)
    for (size_t i = at + 1 + rec3[at]; i <= at + cap; ++i) rec3[i] = 0xEE;
  for (size_t i = 301; i < 312; ++i) rec3[i] = static_cast<uint8_t>(i);
  Bytes freeRec(312, 0xEE);
  PutLE(freeRec, 0, -1, 4);
  Bytes data = Header(312, 2, 1, 0);
  for (const Bytes& r : {DocketRecord(kFirst), freeRec, rec3})
    data.insert(data.end(), r.begin(), r.end());
  WriteAll("WXBFIL.DAT", data);
  for (const IndexFileCase& c : kStoredIndexes) {
    std::vector<Item> items = c.items;
    for (Item& i : items)
      if (i.record == 2) i.record = 3;
    WriteAll(c.name, OnePageIndex(c.keyLength, items, 0xEE));
  }

  ASSERT_TRUE(OpenDocketFiles());
  const char orders[] = {'C', 'D', 'A', 'R'};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(orders[i]);
    std::vector<Item> want = kStoredIndexes[i].items;
    for (Item& it : want)
      if (it.record == 2) it.record = 3;
    EXPECT_EQ(WalkOrder(orders[i]), want);
  }
  DocketEntry e;
  GetEntry(3, e);
  EXPECT_TRUE(SameEntryValues(e, EntryOf(third)));
  EXPECT_EQ(e.Action[2].view(), "Call");
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(e.Spare[i], static_cast<uint8_t>(301 + i)) << i;
  GetEntry(1, e);
  EXPECT_TRUE(SameEntryValues(e, EntryOf(kFirst)));

  // The next new entry takes the free record named by the header.
  int32_t r = 0;
  AddEntry(EntryOf(kFirst), r);
  EXPECT_EQ(r, 2);

  // Changing an entry read from the file keeps its spare bytes.
  DocketEntry changed;
  GetEntry(3, changed);
  changed.Action[0] = "Hearing moved";
  DocketEntry before;
  GetEntry(3, before);
  UpdateEntry(3, changed, before);
  CloseDocketFiles();
  const Bytes after = ReadAll("WXBFIL.DAT");
  EXPECT_EQ(Slice(after, 0, 312), Header(312, -1, 0, 0));
  Docket moved = third;
  moved.action[0] = "Hearing moved";
  Bytes want = DocketRecord(moved);
  std::copy(rec3.begin() + 301, rec3.end(), want.begin() + 301);
  EXPECT_EQ(Meaningful(Slice(after, 3 * 312, 312), kDocketTexts), want);
}
}  // namespace
