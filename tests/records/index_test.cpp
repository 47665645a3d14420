/*
 * Drives an index through its calls with fixed data and checks two things: what the calls answer,
 * and the bytes they leave in the file. Each call reports through the shared AccessOk flag, so a
 * test must read it before the next call replaces it. The index also carries a cursor from one
 * call to the next: searches place it, NextKey and PrevKey move it, and adds, deletes and running
 * off an end clear it. Byte checks come after CloseIndex or FlushIndex and decode the page layout
 * here, independently of the index code.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "records/records_fixture.h"

namespace {
using IndexTest = RecordsTest;

// Zero padding makes byte order agree with numeric order: 9 and 10 become "00009" and "00010",
// where "9" would sort after "10". This holds while i is not negative and fits in width digits.
std::string Num(int i, int width = 5) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, i);
  return buf;
}

struct Entry {
  std::string key;
  int32_t rec;
  bool operator==(const Entry&) const = default;
};

// Starts from wherever the cursor stands, so the list is complete only when there is no position.
// The failing NextKey that ends the loop clears the position, which lets the next call list
// everything again.
std::vector<Entry> WalkForward(IndexFile& ix) {
  std::vector<Entry> out;
  int32_t r = 0;
  IndexKey k;
  for (NextKey(ix, r, k); AccessOk; NextKey(ix, r, k)) out.push_back({k.str(), r});
  return out;
}

// A failed ASSERT_TRUE leaves just this helper; the calling test is marked failed but carries on.
// AddKey gets a local IndexKey because it may cut the key it is given.
void Add(IndexFile& ix, const std::string& key, int32_t rec) {
  IndexKey k(key);
  AddKey(ix, rec, k);
  ASSERT_TRUE(AccessOk) << key << " " << rec;
}

// A stored page read back with the test's own reading of the layout.
struct StoredPage {
  int count;
  // Page holding the entries below items[0]; 0 in a leaf.
  int32_t left;
  std::vector<Entry> items;
  // Runs parallel to items: children[i] is the page with the entries just above items[i], 0 in a
  // leaf.
  std::vector<int32_t> children;
};
// A page is a count byte, a four-byte left page and 56 slots, each with a record number, a child
// page, a length byte and the key bytes. Slots past the count are not read.
StoredPage ReadStoredPage(const std::vector<uint8_t>& file, int keyLength, int32_t page) {
  const size_t size = (keyLength + 9) * 56 + 5;
  // The header takes record 0, so a page number is also its record index. With key length 15 a
  // page has 24 * 56 + 5 = 1349 bytes, and page 3 starts at byte 4047.
  const size_t base = page * size;
  StoredPage p{file.at(base), RecordsTest::LE32(file, base + 1), {}, {}};
  for (int i = 0; i < p.count; ++i) {
    size_t at = base + 5 + i * (keyLength + 9);
    int len = file.at(at + 8);
    p.items.push_back({std::string(file.begin() + at + 9, file.begin() + at + 9 + len),
                       RecordsTest::LE32(file, at)});
    p.children.push_back(RecordsTest::LE32(file, at + 4));
  }
  return p;
}

TEST_F(IndexTest, EmptyIndexFindsNothingAndFirstKeyMakesARoot) {
  IndexFile ix;
  MakeIndex(ix, "EMPTY.IX", 10, 0);
  ASSERT_TRUE(AccessOk);
  int32_t r = 77;
  IndexKey k = "A";
  using Op = void (*)(IndexFile&, int32_t&, IndexKey&);
  // The same k passes through all five failing calls and is then added; the stored "A" at the end
  // shows that none of them altered it.
  for (Op op : {Op(FindKey), Op(SearchKey), Op(NextKey), Op(PrevKey), Op(DeleteKey)}) {
    op(ix, r, k);
    EXPECT_FALSE(AccessOk);
  }
  AddKey(ix, 5, k);
  EXPECT_TRUE(AccessOk);
  CloseIndex(ix);
  std::vector<uint8_t> b = FileBytes("EMPTY.IX");
  // The header record and the root page, nothing more.
  ASSERT_EQ(b.size(), 2u * PageRecordSize(10));
  EXPECT_EQ(LE32(b, 8), 1);  // RootPage in the header
  EXPECT_EQ(b[12] | b[13] << 8, PageRecordSize(10));
  StoredPage root = ReadStoredPage(b, 10, 1);
  EXPECT_EQ(root.count, 1);
  EXPECT_EQ(root.left, 0);
  EXPECT_EQ(root.items, (std::vector<Entry>{{"A", 5}}));
}

TEST_F(IndexTest, PageRecordsArePackedToTheKeyLength) {
  for (int keyLength : {30, 18, 15, 1}) {
    SCOPED_TRACE(keyLength);
    // Keys that fill the whole key length, the greatest ending in the page's last byte.
    auto key = [keyLength](int i) {
      // With length 1 the keys run from '!' (i = 1) to 'X' (i = 56); otherwise two digits end a
      // run of k's. Both forms ascend with i.
      return keyLength == 1 ? std::string(1, char(' ' + i))
                            : std::string(keyLength - 2, 'k') + Num(i, 2);
    };
    IndexFile ix;
    MakeIndex(ix, "PACK.IX", keyLength, 0);
    // Added in descending order, so the ascending slots checked below come from the index and not
    // from the order of arrival. 56 entries fill one page without a split.
    for (int i = 56; i >= 1; --i) Add(ix, key(i), 1000 + i);
    CloseIndex(ix);
    std::vector<uint8_t> b = FileBytes("PACK.IX");
    const size_t width = keyLength + 9, size = width * 56 + 5;
    ASSERT_EQ(b.size(), 2 * size);
    EXPECT_EQ(b[size], 56);
    for (int i : {1, 2, 56}) {
      SCOPED_TRACE(i);
      // Slots count from 1 here. For key length 1 the page has 565 bytes, slot 56 starts at 565 +
      // 5 + 55 * 10 = 1120, and its key byte is 1129, the last of the file.
      size_t at = size + 5 + (i - 1) * width;
      EXPECT_EQ(LE32(b, at), 1000 + i);
      EXPECT_EQ(LE32(b, at + 4), 0);
      EXPECT_EQ(b[at + 8], keyLength);
      EXPECT_EQ(std::string(b.begin() + at + 9, b.begin() + at + 9 + keyLength), key(i));
    }
    std::filesystem::remove("PACK.IX");
  }
}

TEST_F(IndexTest, FiftySeventhKeySplitsAndDeletingMergesBackReleasingTheRoot) {
  // The victims lie in the left leaf, in the right leaf and in the root itself.
  for (int victim : {1, 57, 29}) {
    SCOPED_TRACE(victim);
    IndexFile ix;
    MakeIndex(ix, "SPLIT.IX", 15, 0);
    for (int i = 1; i <= 57; ++i) Add(ix, Num(i), i);
    FlushIndex(ix);
    std::vector<uint8_t> b = FileBytes("SPLIT.IX");
    // Page 1 was the full root. The 57th key splits it: 28 entries stay, 28 go to the new page 2,
    // and the middle one, 29, moves up into the new root, page 3.
    EXPECT_EQ(LE32(b, 8), 3);
    StoredPage root = ReadStoredPage(b, 15, 3);
    EXPECT_EQ(root.items, (std::vector<Entry>{{Num(29), 29}}));
    EXPECT_EQ(root.left, 1);
    EXPECT_EQ(root.children, (std::vector<int32_t>{2}));
    StoredPage left = ReadStoredPage(b, 15, 1), right = ReadStoredPage(b, 15, 2);
    ASSERT_EQ(left.count, 28);
    ASSERT_EQ(right.count, 28);
    EXPECT_EQ(left.items.back(), (Entry{Num(28), 28}));
    EXPECT_EQ(right.items.front(), (Entry{Num(30), 30}));

    int32_t r = 0;
    IndexKey k(Num(victim));
    // One leaf drops to 27 entries, below the minimum of 28. The 27, the separating entry and the
    // other leaf's 28 make exactly 56, so all fit in page 1 and pages 2 and 3 are released.
    DeleteKey(ix, r, k);
    ASSERT_TRUE(AccessOk);
    EXPECT_EQ(r, victim);
    EXPECT_EQ(ix.RootPage, 1);
    EXPECT_EQ(ix.data.FreeCount, 2);
    EXPECT_EQ(ix.data.FreeHead, 3);  // the root went last
    CloseIndex(ix);
    b = FileBytes("SPLIT.IX");
    StoredPage merged = ReadStoredPage(b, 15, 1);
    EXPECT_EQ(merged.count, 56);
    EXPECT_EQ(merged.left, 0);
    std::vector<Entry> expected;
    for (int i = 1; i <= 57; ++i)
      if (i != victim) expected.push_back({Num(i), i});
    EXPECT_EQ(merged.items, expected);

    // Released pages are taken again, most recently released first.
    OpenIndex(ix, "SPLIT.IX", 15, 0);
    Add(ix, Num(100), 100);  // splits the full root: one new leaf, one new root
    // Page 3, at the head of the free chain, becomes the new leaf and page 2 the new root, so the
    // file stays at the header and three pages.
    EXPECT_EQ(ix.RootPage, 2);
    EXPECT_EQ(ix.data.FreeCount, 0);
    EXPECT_EQ(FileRecordCount(ix.data), 4);
    CloseIndex(ix);
  }
}

TEST_F(IndexTest, DuplicatesAreOrderedByRecordNumber) {
  IndexFile ix;
  MakeIndex(ix, "DUP.IX", 8, 1);
  Add(ix, "SMITH", 7);
  Add(ix, "SMITH", 3);
  Add(ix, "ADAMS", 9);
  IndexKey k = "SMITH";
  AddKey(ix, 7, k);
  EXPECT_FALSE(AccessOk);  // the same pair again
  EXPECT_EQ(WalkForward(ix), (std::vector<Entry>{{"ADAMS", 9}, {"SMITH", 3}, {"SMITH", 7}}));
  int32_t r = 0;
  k = "SMITH";
  FindKey(ix, r, k);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(r, 3);
  NextKey(ix, r, k);
  EXPECT_EQ(r, 7);

  // Right key, wrong record: nothing goes.
  r = 5;
  k = "SMITH";
  DeleteKey(ix, r, k);
  EXPECT_FALSE(AccessOk);
  // The cursor stood on SMITH 7, the last entry. Counting all three shows that the failed delete
  // cleared it; otherwise the walk would have found nothing more.
  EXPECT_EQ(WalkForward(ix).size(), 3u);
  r = 7;
  DeleteKey(ix, r, k);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(WalkForward(ix), (std::vector<Entry>{{"ADAMS", 9}, {"SMITH", 3}}));
  CloseIndex(ix);
}

// Thousands of entries under three keys, over several levels: LocateKey stands where
// the walk from SearchKey through the equal keys stops, for every entry, and finds
// nothing for a record the key does not have.
TEST_F(IndexTest, LocateKeyLandsWhereTheWalkAmongEqualKeysLands) {
  IndexFile ix;
  MakeIndex(ix, "EQ.IX", 6, 1);
  const char* keys[] = {"AAA", "BLANK", "ZED"};
  std::vector<Entry> all;
  for (int32_t r = 1; r <= 6000; ++r) {
    // 6007 is prime and does not divide 7919, so the 6000 records are all different and lie
    // between 2 and 6007. That is why 6008 below is sure to be missing.
    const int32_t rec = (r * 7919) % 6007 + 1;  // records out of order
    all.push_back({keys[r % 3], rec});
    Add(ix, keys[r % 3], rec);
  }
  int checked = 0;
  // 37 is not a multiple of 3, so the samples take the three keys in turn.
  for (size_t i = 0; i < all.size(); i += 37) {
    const Entry& e = all[i];
    SCOPED_TRACE(e.key + " " + std::to_string(e.rec));
    // The walk.
    int32_t r = 0;
    IndexKey k(e.key);
    SearchKey(ix, r, k);
    while (AccessOk && r != e.rec) NextKey(ix, r, k);
    ASSERT_TRUE(AccessOk);
    // One more step shows where the cursor stands. After the last entry it fails, and the empty
    // key with record 0 stands for that on both sides of the comparison.
    NextKey(ix, r, k);
    const Entry afterWalk{AccessOk ? k.str() : "", AccessOk ? r : 0};
    // The direct search.
    k = e.key;
    LocateKey(ix, e.rec, k);
    ASSERT_TRUE(AccessOk);
    NextKey(ix, r, k);
    EXPECT_EQ((Entry{AccessOk ? k.str() : "", AccessOk ? r : 0}), afterWalk);
    ++checked;
  }
  EXPECT_GT(checked, 100);
  IndexKey k("AAA");
  LocateKey(ix, 6008, k);
  EXPECT_FALSE(AccessOk);
  k = "AA";
  // "AA" is a prefix of "AAA" but no entry of its own, and the record belongs to "BLANK"; neither
  // may count as a match.
  LocateKey(ix, all[0].rec, k);
  EXPECT_FALSE(AccessOk);
  int32_t r = 0;
  NextKey(ix, r, k);  // no position: the first entry
  EXPECT_EQ(k.str(), "AAA");
  CloseIndex(ix);
}

TEST_F(IndexTest, UniqueIndexIgnoresTheRecordNumberForMatching) {
  IndexFile ix;
  MakeIndex(ix, "UNI.IX", 8, 0);
  Add(ix, "SMITH", 7);
  IndexKey k = "SMITH";
  AddKey(ix, 3, k);
  EXPECT_FALSE(AccessOk);
  int32_t r = 12345;
  DeleteKey(ix, r, k);
  EXPECT_TRUE(AccessOk);
  // The record passed in played no part in the match and is replaced by the one the entry held.
  EXPECT_EQ(r, 7);
  EXPECT_TRUE(WalkForward(ix).empty());
  CloseIndex(ix);
}

TEST_F(IndexTest, LongKeysAreCutToTheKeyLength) {
  IndexFile ix;
  MakeIndex(ix, "CUT.IX", 5, 0);
  IndexKey k = "ABCDEFGH";
  AddKey(ix, 1, k);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(k.str(), "ABCDE");
  int32_t r = 0;
  k = "ABCDEXYZ";
  FindKey(ix, r, k);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(k.str(), "ABCDE");
  k = "ABCDE123";
  DeleteKey(ix, r, k);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(k.str(), "ABCDE");
  CloseIndex(ix);
}

TEST_F(IndexTest, SearchKeyFindsTheFirstEntryAtOrAbove) {
  for (int duplicates : {0, 1}) {
    SCOPED_TRACE(duplicates);
    IndexFile ix;
    MakeIndex(ix, "SEARCH.IX", 10, duplicates);
    // Enough keys for two levels, so the answer may lie on another page.
    for (int i = 10; i <= 1000; i += 10) Add(ix, Num(i), i);
    // Key 290, the 29th added, moved up to the root at the first split, so 290 is answered from
    // the root and 291 from the leaf to its right. "00" sorts before "00010" as its prefix, and
    // "A" sorts after the digits.
    struct Case {
      std::string key;
      bool ok;
      int32_t rec;
    } cases[] = {{Num(0), true, 10},    {Num(15), true, 20}, {Num(290), true, 290},
                 {Num(291), true, 300}, {"00", true, 10},    {Num(1000), true, 1000},
                 {Num(1001), false, 0}, {"A", false, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      int32_t r = -1;
      IndexKey k(c.key);
      SearchKey(ix, r, k);
      EXPECT_EQ(AccessOk, c.ok);
      if (c.ok) {
        EXPECT_EQ(r, c.rec);
        EXPECT_EQ(k.str(), Num(c.rec));
        // The walk carries on from the entry found.
        NextKey(ix, r, k);
        EXPECT_EQ(AccessOk, c.rec != 1000);
        if (c.rec != 1000) {
          EXPECT_EQ(r, c.rec + 10);
        }
      } else {
        // No position: the walk starts over.
        NextKey(ix, r, k);
        EXPECT_EQ(r, 10);
      }
    }
    CloseIndex(ix);
    std::filesystem::remove("SEARCH.IX");
  }
}

TEST_F(IndexTest, WalksRunOffEachEndOnceAndStartAgain) {
  IndexFile ix;
  MakeIndex(ix, "WALK.IX", 6, 1);
  const int n = 5000;
  // 7919 and 5000 share no factor, so the keys 0 to 4999 each occur once, in scattered order; the
  // first is 2919.
  for (int i = 1; i <= n; ++i) Add(ix, Num((i * 7919) % n), i);
  std::vector<Entry> fwd = WalkForward(ix);
  ASSERT_EQ(fwd.size(), static_cast<size_t>(n));
  EXPECT_TRUE(std::is_sorted(fwd.begin(), fwd.end(),
                             [](const Entry& a, const Entry& b) { return a.key < b.key; }));
  // After running off the end the next walk starts again at the first entry.
  std::vector<Entry> again = WalkForward(ix);
  EXPECT_EQ(again, fwd);

  std::vector<Entry> back;
  int32_t r = 0;
  IndexKey k;
  // The last forward walk left no position, so PrevKey begins at the last entry. That entry lies
  // in a leaf, which makes CursorLevel the depth of the tree.
  PrevKey(ix, r, k);
  EXPECT_EQ(ix.CursorLevel, 3);  // the walks cross three levels
  for (; AccessOk; PrevKey(ix, r, k)) back.push_back({k.str(), r});
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, fwd);
  PrevKey(ix, r, k);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ((Entry{k.str(), r}), fwd.back());

  // Turning round in the middle, across page boundaries.
  k = fwd[2700].key;
  FindKey(ix, r, k);
  ASSERT_EQ(r, fwd[2700].rec);
  // A page holds at most 56 entries, so 100 steps back and 200 forward must leave the leaf they
  // start in and pass through inner pages.
  for (int i = 2699; i >= 2600; --i) {
    PrevKey(ix, r, k);
    ASSERT_EQ((Entry{k.str(), r}), fwd[i]);
  }
  for (int i = 2601; i <= 2800; ++i) {
    NextKey(ix, r, k);
    ASSERT_EQ((Entry{k.str(), r}), fwd[i]);
  }

  // After a change the walk starts from the first entry.
  Add(ix, "ZZZZZZ", 1);
  NextKey(ix, r, k);
  EXPECT_EQ((Entry{k.str(), r}), fwd.front());
  CloseIndex(ix);
}

TEST_F(IndexTest, ReopenedIndexHoldsTheSameEntries) {
  IndexFile ix;
  MakeIndex(ix, "KEEP.IX", 12, 1);
  for (int i = 1; i <= 3000; ++i) Add(ix, Num(i % 97, 3) + Num(i), i);
  for (int i = 1; i <= 3000; i += 3) {
    // The index allows duplicates, so the delete succeeds only if the record matches as well as
    // the key.
    int32_t r = i;
    IndexKey k(Num(i % 97, 3) + Num(i));
    DeleteKey(ix, r, k);
    ASSERT_TRUE(AccessOk);
  }
  std::vector<Entry> before = WalkForward(ix);
  CloseIndex(ix);
  OpenIndex(ix, "KEEP.IX", 12, 1);
  ASSERT_TRUE(AccessOk);
  EXPECT_EQ(WalkForward(ix), before);
  CloseIndex(ix);
}

TEST_F(IndexTest, OpenFailuresAndMismatches) {
  IndexFile ix;
  OpenIndex(ix, "NONE.IX", 10, 0);
  EXPECT_FALSE(AccessOk);
  EXPECT_EQ(AccessStatus, 2);

  MakeIndex(ix, "KL.IX", 10, 0);
  CloseIndex(ix);
  // The header stores the page record size: 1069 bytes for key length 10, while 11 would need
  // 1125. A missing file merely clears AccessOk, but this mismatch ends the program.
  EXPECT_EQ(RunFatal([&] { OpenIndex(ix, "KL.IX", 11, 0); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 1004);
  ResetRecordManager();
  InitRecordManager();
  // The file does not match length 31 either; status 1002 instead of 1004 shows that the limit on
  // the key length is checked before the stored size.
  EXPECT_EQ(RunFatal([&] { OpenIndex(ix, "KL.IX", 31, 0); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 1002);
  ResetRecordManager();
  InitRecordManager();
  EXPECT_EQ(RunFatal([&] { MakeIndex(ix, "BIG.IX", 31, 0); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 1002);
}

TEST_F(IndexTest, FailedCreationOfAnIndexIsFatal) {
  // The code given to the failing open must come out unchanged in AccessStatus.
  faulty.failOpenCode = 5;
  SetFiles(&faulty);
  IndexFile ix;
  EXPECT_EQ(RunFatal([&] { MakeIndex(ix, "RO.IX", 10, 0); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 5);
}
}  // namespace
