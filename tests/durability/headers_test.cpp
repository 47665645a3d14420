// Headers follow the free chain and the root at once: a file left open (the program gone
// without closing it) opens again with a chain that names only free records and, for an
// index, a root that is a page of the tree.
#include "durability/durability_fixture.h"
#include "shared/records/index_scan.h"

namespace {

using HeadersTest = DurabilityTest;

TEST_F(HeadersTest, ADataFileLeftOpenKeepsASoundFreeChain) {
  const struct {
    const char* what;
    std::vector<int32_t> deletes;  // after five adds
    int addsAfter;
    int32_t freeHead, freeCount;
  } cases[] = {
      {"deletes", {2, 4}, 0, 4, 2},
      {"a delete taken back by an add", {2, 4}, 1, 2, 1},
      {"the chain used up", {3}, 2, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AsIfStopped();
    DataFile f;
    MakeFile(f, "LEFT.DAT", 20);
    std::vector<uint8_t> rec(20, 'x');
    rec[0] = rec[1] = rec[2] = rec[3] = 0;
    int32_t r = 0;
    for (int i = 0; i < 5; ++i) AddRec(f, r, rec.data());
    for (int32_t d : c.deletes) DeleteRec(f, d);
    for (int i = 0; i < c.addsAfter; ++i) AddRec(f, r, rec.data());
    AsIfStopped();  // no CloseFile

    DataFile again;
    OpenFile(again, "LEFT.DAT", 20);
    ASSERT_TRUE(AccessOk);
    EXPECT_EQ(again.FreeHead, c.freeHead);
    EXPECT_EQ(again.FreeCount, c.freeCount);
    // What the chain names is free on disk: its link, never a live record's zeros.
    std::vector<uint8_t> got(20);
    for (int32_t n = 1; n < FileRecordCount(again); ++n) {
      if (!RecordIsFree(again, n)) continue;
      GetRec(again, n, got.data());
      EXPECT_NE(std::vector<uint8_t>(got.begin() + 4, got.end()),
                std::vector<uint8_t>(rec.begin() + 4, rec.end()))
          << "record " << n << " is on the chain and holds live bytes";
    }
    CloseFile(again);
  }
}

TEST_F(HeadersTest, AnIndexLeftOpenNamesARootThatIsThere) {
  // 57 keys split the root; deleting back down to one page releases it again.
  for (int keep : {57, 20}) {
    SCOPED_TRACE(keep);
    AsIfStopped();
    IndexFile ix;
    MakeIndex(ix, "LEFT.IX", 10, 1);
    for (int i = 1; i <= 57; ++i) {
      IndexKey key(std::to_string(1000 + i));
      AddKey(ix, i, key);
    }
    for (int i = 57; i > keep; --i) {
      IndexKey key(std::to_string(1000 + i));
      int32_t r = i;
      DeleteKey(ix, r, key);
    }
    const int32_t root = ix.RootPage;
    AsIfStopped();  // no CloseIndex: only what was written on the way is there

    IndexFile again;
    OpenIndex(again, "LEFT.IX", 10, 1);
    ASSERT_TRUE(AccessOk);
    EXPECT_EQ(again.RootPage, root);
    CloseIndex(again);
    std::vector<IndexEntry> entries;
    EXPECT_EQ(ScanIndexFile("LEFT.IX", 10, true, entries), IndexScanResult::Sound);
  }
}
}  // namespace
