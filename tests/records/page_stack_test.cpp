#include <numeric>

#include "records/records_fixture.h"

namespace {
using PageStackTest = RecordsTest;

std::string Key(int i) {
  return std::to_string(10000 + i);
}

// An index of n ascending keys, closed, so that all its pages are on disk.
void BuildIndex(const std::string& name, int keyLength, int n) {
  IndexFile ix;
  MakeIndex(ix, name, keyLength, 0);
  for (int i = 1; i <= n; ++i) {
    IndexKey k(Key(i));
    AddKey(ix, i, k);
  }
  CloseIndex(ix);
}

int WalkAll(IndexFile& ix) {
  int n = 0;
  int32_t r = 0;
  IndexKey k;
  for (NextKey(ix, r, k); AccessOk; NextKey(ix, r, k)) ++n;
  return n;
}

TEST_F(PageStackTest, SlotsAreTakenLeastRecentlyUsedFirst) {
  BuildIndex("A.IX", 15, 57);  // root 3 over leaves 1 and 2
  ResetRecordManager();
  InitRecordManager(kSmallPageStackSlots);
  std::vector<int> order(29);
  std::iota(order.begin(), order.end(), 1);
  EXPECT_EQ(PageStackOrder(), order);

  IndexFile a;
  OpenIndex(a, "A.IX", 15, 0);
  int32_t r = 0;
  IndexKey k(Key(40));
  FindKey(a, r, k);  // root into slot 1, right leaf into slot 2
  ASSERT_TRUE(AccessOk);
  EXPECT_EQ(PageStack.Slot(1).pageNumber, 3);
  EXPECT_EQ(PageStack.Slot(2).pageNumber, 2);
  std::vector<int> expected(order.begin() + 2, order.end());
  expected.push_back(1);
  expected.push_back(2);
  EXPECT_EQ(PageStackOrder(), expected);
  // A hit moves the slot to the recent end without reading.
  k = Key(1);
  FindKey(a, r, k);  // root again, then the left leaf into slot 3
  EXPECT_EQ(PageStackOrder().back(), 3);
  EXPECT_EQ(PageStackOrder()[PageStackOrder().size() - 2], 1);
  CloseIndex(a);
}

TEST_F(PageStackTest, ChangedPagesReachTheDiskOnlyWhenTheirSlotIsTaken) {
  ResetRecordManager();
  InitRecordManager(kSmallPageStackSlots);
  BuildIndex("A.IX", 15, 57);
  BuildIndex("B.IX", 30, 2000);  // far more pages than slots
  const std::vector<uint8_t> bBefore = FileBytes("B.IX");
  const size_t aPage = PageRecordSize(15);

  IndexFile a, b;
  OpenIndex(a, "A.IX", 15, 0);
  OpenIndex(b, "B.IX", 30, 0);
  IndexKey k(Key(1) + "5");  // lands in the left leaf, page 1
  AddKey(a, 99, k);
  ASSERT_TRUE(AccessOk);
  EXPECT_EQ(FileBytes("A.IX")[aPage], 28);  // still the old page on disk

  // Walking the other index takes every slot over; A's page is written as A packs it.
  EXPECT_EQ(WalkAll(b), 2000);
  std::vector<uint8_t> aNow = FileBytes("A.IX");
  ASSERT_EQ(aNow[aPage], 29);
  size_t item2 = aPage + 5 + 1 * (15 + 9);
  EXPECT_EQ(LE32(aNow, item2), 99);
  EXPECT_EQ(std::string(aNow.begin() + item2 + 9, aNow.begin() + item2 + 9 + 6), Key(1) + "5");
  // Pages only read are never written back.
  EXPECT_EQ(FileBytes("B.IX"), bBefore);
  CloseIndex(a);
  CloseIndex(b);
}

TEST_F(PageStackTest, RepeatedWalksReadTheDiskOnlyOnMisses) {
  BuildIndex("B.IX", 30, 1000);  // about 36 pages
  struct Case {
    int slots;
    bool secondWalkReads;
  } cases[] = {{29, true}, {64, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots);
    ResetRecordManager();
    InitRecordManager(c.slots);
    ASSERT_EQ(PageStack.Size(), c.slots);
    SetFiles(&faulty);
    IndexFile b;
    OpenIndex(b, "B.IX", 30, 0);
    EXPECT_EQ(WalkAll(b), 1000);
    int afterFirst = faulty.reads;
    EXPECT_EQ(WalkAll(b), 1000);
    EXPECT_EQ(faulty.reads > afterFirst, c.secondWalkReads);
    CloseIndex(b);
    SetFiles(nullptr);
  }
}

// Index files no program of ours writes: each is reported as a damaged index, never a
// crash, a hang or a read outside a page. The chain is not read at open: a damaged one is
// reported when a split takes a page from it.
TEST_F(PageStackTest, DamagedIndexesEndInTheReport) {
  const int kl = 10;
  BuildIndex("D.IX", kl, 57);  // root 3: item 1 = key 29 with child 2, LeftPage 1
  const std::vector<uint8_t> good = FileBytes("D.IX");
  const size_t size = PageRecordSize(kl);
  auto item = [&](int32_t page, int i) { return page * size + 5 + (i - 1) * (kl + 9); };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  } cases[] = {
      {"57 items", [&](auto& b) { b[3 * size] = 57; }},
      {"root beyond the file", [&](auto& b) { SetLE32(b, 8, 4); }},
      {"negative root", [&](auto& b) { SetLE32(b, 8, -3); }},
      {"child beyond the file", [&](auto& b) { SetLE32(b, item(3, 1) + 4, 77); }},
      {"child is the root", [&](auto& b) { SetLE32(b, item(3, 1) + 4, 3); }},
      {"left page is the root", [&](auto& b) { SetLE32(b, 3 * size + 1, 3); }},
      {"key longer than the key length", [&](auto& b) { b[item(1, 5) + 8] = kl + 1; }},
      {"leaf item with a child", [&](auto& b) { SetLE32(b, item(2, 3) + 4, 1); }},
      {"child on the free chain",
       [&](auto& b) {
         SetLE32(b, 0, 2);
         SetLE32(b, 4, 1);
         SetLE32(b, 2 * size, -1);
       }},
      {"free chain cycle",
       [&](auto& b) {
         b.resize(5 * size);
         SetLE32(b, 0, 4);
         SetLE32(b, 4, 2);
         SetLE32(b, 4 * size, 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    c.spoil(bad);
    WriteBytes("D.IX", bad);
    IndexFile ix;
    int code = RunFatal([&] {
      OpenIndex(ix, "D.IX", kl, 0);
      WalkAll(ix);
      int32_t r = 0;
      for (int i = 0; i < 60; ++i) {
        IndexKey k(Key(i));
        SearchKey(ix, r, k);
        PrevKey(ix, r, k);
      }
      // Splits take pages from the chain, where a damaged chain shows.
      for (int i = 0; i < 60; ++i) {
        IndexKey k(Key(1000 + i));
        AddKey(ix, 1000 + i, k);
      }
    });
    EXPECT_EQ(code, ExitCode::kFatal);
    EXPECT_EQ(AccessStatus, 1006);
    std::vector<std::string> lines = ReportLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "Error 1006: Index File is damaged");
    ResetRecordManager();
    InitRecordManager();
  }
}
}  // namespace
