// Random sequences of index operations checked against a sorted set, with the tree's
// invariants checked after the steps. WXB_LONG_PROPERTY=n runs n times as many steps.
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "records/records_fixture.h"
#include "shared/records/records_internal.h"

namespace {
using Entry = std::pair<std::string, int32_t>;  // std::string orders bytes as unsigned

int LongFactor() {
  const char* v = std::getenv("WXB_LONG_PROPERTY");
  int n = v ? std::atoi(v) : 1;
  return n > 0 ? n : 1;
}

// What the index should hold and where its cursor should stand.
struct Model {
  bool dup = false;
  int keyLength = 0;
  std::set<Entry> entries;
  std::optional<Entry> cursor;

  std::string Cut(const std::string& k) const { return k.substr(0, keyLength); }
  std::set<Entry>::iterator FirstWithKeyAtLeast(const std::string& k) const {
    return entries.lower_bound({k, INT32_MIN});
  }
  bool HasKey(const std::string& k) const {
    auto it = FirstWithKeyAtLeast(k);
    return it != entries.end() && it->first == k;
  }
};

struct TreeShape {
  std::string error;  // empty when every invariant holds
  int depth = 0;
};

// Walks the whole tree through the page stack and the free chain on disk.
TreeShape CheckTree(IndexFile& ix, const Model& m) {
  TreeShape shape;
  std::ostringstream err;
  std::set<int32_t> pages;
  // The walk meets the entries in order and compares each with the model's next one.
  auto want = m.entries.begin();
  size_t seen = 0;
  bool differs = false;
  int leafDepth = -1;
  std::function<void(int32_t, int)> visit = [&](int32_t p, int depth) {
    if (!err.str().empty()) return;
    if (!pages.insert(p).second) {
      err << "page " << p << " reached twice";
      return;
    }
    IndexPage page = PageStack.Slot(FetchPage(ix, p)).page;
    bool root = p == ix.RootPage;
    if (page.ItemCount > 56 || (root ? page.ItemCount < 1 : page.ItemCount < 28)) {
      err << "page " << p << " holds " << int(page.ItemCount) << " items";
      return;
    }
    bool leaf = page.LeftPage == 0;
    if (leaf) {
      if (leafDepth == -1) leafDepth = depth;
      if (leafDepth != depth) err << "leaf " << p << " at depth " << depth;
    } else {
      visit(page.LeftPage, depth + 1);
    }
    for (int i = 1; i <= page.ItemCount; ++i) {
      const IndexItem& it = page.Item(i);
      if (leaf != (it.ChildPage == 0)) err << "page " << p << " mixes leaf and inner items";
      ++seen;
      if (!differs &&
          (want == m.entries.end() || want->first != it.Key.view() || want->second != it.RecordRef))
        differs = true;
      if (want != m.entries.end()) ++want;
      if (!leaf) visit(it.ChildPage, depth + 1);
    }
  };
  if (ix.RootPage != 0) visit(ix.RootPage, 1);
  if (err.str().empty() && (differs || seen != m.entries.size()))
    err << "entries differ from the model (" << seen << " vs " << m.entries.size() << ")";

  // Free chain as stored: every page of the file is either in the tree or on the chain.
  const DataFile& f = ix.data;
  std::ifstream in(f.name, std::ios::binary);
  std::set<int32_t> freePages;
  int32_t r = f.FreeHead;
  for (int n = 0; n < f.FreeCount && err.str().empty(); ++n) {
    if (r < 1 || r >= f.RecordCount || pages.count(r) || !freePages.insert(r).second) {
      err << "free chain reaches " << r;
      break;
    }
    uint8_t link[4] = {};
    in.seekg(static_cast<std::streamoff>(r) * f.RecordSize);
    in.read(reinterpret_cast<char*>(link), 4);
    r = static_cast<int32_t>(link[0] | link[1] << 8 | link[2] << 16 |
                             static_cast<uint32_t>(link[3]) << 24);
  }
  if (err.str().empty() && r != -1) err << "free chain does not end after FreeCount links";
  if (err.str().empty() && pages.size() + freePages.size() != size_t(f.RecordCount - 1))
    err << "pages lost: " << f.RecordCount - 1 << " in the file, " << pages.size()
        << " in the tree, " << freePages.size() << " free";
  // What the run remembers as free (the pages it released) is on the chain.
  for (int32_t p = 1; p < f.RecordCount && err.str().empty(); ++p)
    if (records_detail::KnownFree(f, p) && !freePages.count(p))
      err << "page " << p << " remembered free, not on the chain";
  shape.error = err.str();
  shape.depth = leafDepth == -1 ? 0 : leafDepth;
  return shape;
}

class IndexProperty : public RecordsTest {
 protected:
  void Start(int keyLength, bool dup, uint32_t seed) {
    m.dup = dup;
    m.keyLength = keyLength;
    rng.seed(seed);
    MakeIndex(ix, "PROP.IX", keyLength, dup ? 1 : 0);
  }

  std::string RandomKey(int maxLen, int alphabet) {
    static const char kChars[] = {'A', 'B', '\xE9', ' ', 'C', 'z', '0', '\x01'};
    // Long keys leave enough room for a tree of thousands of entries.
    int len = std::uniform_int_distribution<int>(maxLen > 4 ? 3 : 0, maxLen)(rng);
    std::string k;
    for (int i = 0; i < len; ++i)
      k.push_back(kChars[std::uniform_int_distribution<int>(0, alphabet - 1)(rng)]);
    return k;
  }
  // Half of the time an entry that is there (when there is one).
  Entry Pick(int maxLen, int alphabet, int32_t maxRec, bool mostlyNew) {
    if (!m.entries.empty() && rng() % (mostlyNew ? 8 : 2) == 0) {
      auto it = m.entries.begin();
      std::advance(it, rng() % m.entries.size());
      return *it;
    }
    return {RandomKey(maxLen, alphabet), 1 + static_cast<int32_t>(rng() % maxRec)};
  }

  // One operation on the index and on the model; answers a description of a mismatch.
  // addPct of the steps add a key, delPct delete one; the rest search, walk or reopen.
  std::string Step(int maxLen, int alphabet, int32_t maxRec, int addPct, int delPct) {
    int op = static_cast<int>(rng() % 100);
    // Map the share of adds and deletes onto the fixed layout below (40 add, 25 delete).
    if (op < addPct + delPct) {
      op = op < addPct ? 0 : 40;
    } else {
      op = 65 + (op - addPct - delPct) * 35 / std::max(1, 100 - addPct - delPct);
    }
    auto [key, rec] = Pick(maxLen, alphabet, maxRec, op < 40);
    // Keys longer than the key length, so the cut is exercised.
    if (rng() % 8 == 0) key += "TAIL";
    std::string k = m.Cut(key);
    IndexKey ik(key);
    int32_t r = -5;
    std::ostringstream what;
    auto result = [&](bool ok, int32_t wantRec, const std::string& wantKey) {
      if (AccessOk != ok || r != wantRec || ik.str() != wantKey)
        what << " got " << AccessOk << " " << r << " '" << ik.str() << "' want " << ok << " "
             << wantRec << " '" << wantKey << "'";
    };
    if (op < 40) {
      what << "AddKey '" << k << "' " << rec;
      bool present = m.dup ? m.entries.count({k, rec}) > 0 : m.HasKey(k);
      AddKey(ix, rec, ik);
      r = rec;
      result(!present, rec, k);
      if (!present) m.entries.insert({k, rec});
      m.cursor.reset();
    } else if (op < 65) {
      what << "DeleteKey '" << k << "' " << rec;
      auto it = m.dup ? m.entries.find({k, rec}) : m.FirstWithKeyAtLeast(k);
      bool found = it != m.entries.end() && it->first == k;
      r = rec;
      DeleteKey(ix, r, ik);
      result(found, found ? it->second : rec, k);
      if (found) m.entries.erase(it);
      m.cursor.reset();
    } else if (op < 75) {
      what << "FindKey '" << k << "'";
      auto it = m.FirstWithKeyAtLeast(k);
      bool found = it != m.entries.end() && it->first == k;
      FindKey(ix, r, ik);
      if (found) {
        result(true, it->second, k);
        m.cursor = *it;
      } else if (m.dup) {
        // The walk to the next entry has filled in the caller's variables.
        if (it != m.entries.end()) {
          result(false, it->second, it->first);
          m.cursor = *it;
        } else {
          result(false, -5, k);
          m.cursor.reset();
        }
      } else {
        result(false, -5, k);
        if (it == m.entries.begin())
          m.cursor.reset();
        else
          m.cursor = *std::prev(it);
      }
    } else if (op < 83) {
      what << "SearchKey '" << k << "'";
      auto it = m.FirstWithKeyAtLeast(k);
      SearchKey(ix, r, ik);
      if (it != m.entries.end()) {
        result(true, it->second, it->first);
        m.cursor = *it;
      } else {
        result(false, -5, k);
        m.cursor.reset();
      }
    } else if (op < 87) {
      // The entry itself, found in one descent: where the walk over its equal keys ends.
      what << "LocateKey '" << k << "' " << rec;
      auto it = m.dup ? m.entries.find({k, rec}) : m.FirstWithKeyAtLeast(k);
      const bool found = it != m.entries.end() && it->first == k && it->second == rec;
      r = rec;
      LocateKey(ix, rec, ik);
      result(found, rec, k);
      if (found)
        m.cursor = *it;
      else
        m.cursor.reset();
    } else if (op < 98) {
      bool next = op < 93;
      what << (next ? "NextKey" : "PrevKey");
      std::optional<Entry> want;
      if (next) {
        auto it = m.cursor ? m.entries.upper_bound(*m.cursor) : m.entries.begin();
        if (it != m.entries.end()) want = *it;
        NextKey(ix, r, ik);
      } else {
        auto it = m.cursor ? m.entries.lower_bound(*m.cursor) : m.entries.end();
        if (it != m.entries.begin()) want = *std::prev(it);
        PrevKey(ix, r, ik);
      }
      if (want)
        result(true, want->second, want->first);
      else
        result(false, -5, key.substr(0, 30));
      m.cursor = want;
    } else {
      what << "close and reopen";
      CloseIndex(ix);
      OpenIndex(ix, "PROP.IX", m.keyLength, m.dup ? 1 : 0);
      if (!AccessOk) what << " failed";
      m.cursor.reset();
      return AccessOk ? "" : what.str();
    }
    return what.str().find(" got ") == std::string::npos ? "" : what.str();
  }

  // A step followed by the invariants; the file only grows when no page is free.
  ::testing::AssertionResult CheckedStep(int maxLen, int alphabet, int32_t maxRec,
                                         bool check = true, int addPct = 40, int delPct = 25) {
    int32_t before = FileRecordCount(ix.data);
    std::string bad = Step(maxLen, alphabet, maxRec, addPct, delPct);
    if (!bad.empty()) return ::testing::AssertionFailure() << bad;
    if (FileRecordCount(ix.data) > before && ix.data.FreeCount != 0)
      return ::testing::AssertionFailure() << "file grew with pages free";
    if (!check) return ::testing::AssertionSuccess();
    TreeShape s = CheckTree(ix, m);
    maxDepth = std::max(maxDepth, s.depth);
    if (!s.error.empty()) return ::testing::AssertionFailure() << s.error;
    return ::testing::AssertionSuccess();
  }

  IndexFile ix;
  Model m;
  std::mt19937 rng;
  int maxDepth = 0;
};

struct Config {
  int keyLength;
  bool dup;
  int slots;  // the small stack evicts all the time, the default one seldom
};

TEST_F(IndexProperty, RandomOperationsMatchTheModelAndKeepTheTreeSound) {
  const Config configs[] = {{30, false, kSmallPageStackSlots},
                            {18, true, kSmallPageStackSlots},
                            {15, true, kPageStackSlots},
                            {15, false, kPageStackSlots}};
  for (const Config& c : configs) {
    SCOPED_TRACE(testing::Message() << "key length " << c.keyLength << " duplicates " << c.dup
                                    << " slots " << c.slots);
    ResetRecordManager();
    InitRecordManager(c.slots);
    m = Model();
    maxDepth = 0;
    Start(c.keyLength, c.dup, 1234u + c.keyLength + c.dup);
    // Few short keys (many collisions), then growth to three levels, then mostly deletes.
    const int phase = 2000 * LongFactor();
    for (int i = 0; i < phase; ++i) ASSERT_TRUE(CheckedStep(2, 3, 4)) << "collisions, step " << i;
    for (int i = 0; i < 2 * phase; ++i)
      ASSERT_TRUE(CheckedStep(8, 8, 1000000, true, 75, 5)) << "growth, step " << i;
    EXPECT_GE(maxDepth, 3) << m.entries.size() << " entries";
    for (int i = 0; i < phase; ++i)
      ASSERT_TRUE(CheckedStep(8, 8, 1000000, true, 15, 60)) << "shrinking, step " << i;
    CloseIndex(ix);
  }
}

// The fewest slots the record manager allows, with the slot taken for a new page chosen
// least or most recently used: the tree and every answer stay right because the pages in
// use are pinned, not because of the replacement order. A full walk in both directions
// after the growth meets exactly the model's entries.
TEST_F(IndexProperty, SmallestPageStackInEitherReplaceOrderMatchesTheModel) {
  using Replace = PageStackState::Replace;
  struct Case {
    bool dup;
    Replace replace;
  } cases[] = {{false, Replace::LeastRecent},
               {false, Replace::MostRecent},
               {true, Replace::LeastRecent},
               {true, Replace::MostRecent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duplicates " << c.dup << " most recent first "
                                    << (c.replace == Replace::MostRecent));
    ResetRecordManager();
    InitRecordManager(kMinPageSlots);
    ASSERT_EQ(PageStack.Size(), kMinPageSlots);
    PageStack.replace = c.replace;
    m = Model();
    maxDepth = 0;
    Start(12, c.dup, 777u + c.dup);
    const int phase = 1500 * LongFactor();
    for (int i = 0; i < phase; ++i)
      ASSERT_TRUE(CheckedStep(2, 3, 4, i % 25 == 0)) << "collisions, step " << i;
    for (int i = 0; i < 4 * phase; ++i)
      ASSERT_TRUE(CheckedStep(8, 8, 1000000, i % 100 == 0, 85, 5)) << "growth, step " << i;
    TreeShape grown = CheckTree(ix, m);
    ASSERT_EQ(grown.error, "");
    EXPECT_GE(grown.depth, 3) << m.entries.size() << " entries";

    std::vector<Entry> forward, backward;
    int32_t r = 0;
    IndexKey k;
    ix.CursorLevel = 0;
    for (NextKey(ix, r, k); AccessOk; NextKey(ix, r, k)) forward.push_back({k.str(), r});
    for (PrevKey(ix, r, k); AccessOk; PrevKey(ix, r, k)) backward.push_back({k.str(), r});
    EXPECT_EQ(forward, std::vector<Entry>(m.entries.begin(), m.entries.end()));
    EXPECT_EQ(backward, std::vector<Entry>(m.entries.rbegin(), m.entries.rend()));
    m.cursor.reset();  // running off the start cleared the position

    for (int i = 0; i < 2 * phase; ++i)
      ASSERT_TRUE(CheckedStep(8, 8, 1000000, i % 100 == 0, 10, 80)) << "shrinking, step " << i;
    ASSERT_EQ(CheckTree(ix, m).error, "");
    CloseIndex(ix);
  }
}

// Every slot pinned leaves no slot for a further page: the program stops rather than
// overwrite a page still in use.
TEST_F(IndexProperty, FetchWithEverySlotPinnedStops) {
  Start(8, false, 5);
  for (int i = 0; i < 3000; ++i) {
    IndexKey k(std::to_string(10000 + i));
    AddKey(ix, i + 1, k);
  }
  CloseIndex(ix);
  ResetRecordManager();
  InitRecordManager(kMinPageSlots);
  OpenIndex(ix, "PROP.IX", 8, 0);
  ASSERT_GT(ix.data.RecordCount, kMinPageSlots + 2);
  std::vector<PageRef> pins;
  for (int32_t p = 1; p <= kMinPageSlots; ++p) pins.push_back(PinPage(ix, p));
  EXPECT_DEATH(FetchPage(ix, kMinPageSlots + 1), "every slot is pinned");
  // One pin let go makes room again, and the pinned pages keep their slots.
  std::vector<int> slots;
  for (const PageRef& p : pins) slots.push_back(p.slot());
  pins.pop_back();
  int slot = FetchPage(ix, kMinPageSlots + 1);
  EXPECT_EQ(slot, slots.back());
  for (size_t i = 0; i < pins.size(); ++i)
    EXPECT_EQ(PageStack.Slot(slots[i]).pageNumber, static_cast<int32_t>(i + 1));
  pins.clear();
  CloseIndex(ix);
}

// Enough entries for a fourth level: the pages fill to the minimum when keys come in
// ascending order, so about 48,000 entries make the root split a third time.
TEST_F(IndexProperty, FourLevelTreeGrowsAndShrinksSoundly) {
  ResetRecordManager();
  InitRecordManager(kSmallPageStackSlots);
  Start(18, true, 99);
  int32_t rec = 0;
  auto deep = [this] { return CheckTree(ix, m); };
  // Levels down the left edge: cheap enough to follow after every insertion.
  auto levels = [this] {
    int n = 0;
    for (int32_t p = ix.RootPage; p != 0; p = PageStack.Slot(FetchPage(ix, p)).page.LeftPage) ++n;
    return n;
  };
  for (int i = 0; levels() < 4; ++i) {
    ASSERT_LT(i, 120000);
    std::string k = std::to_string(100000 + i / 3);
    IndexKey ik(k);
    AddKey(ix, ++rec, ik);
    ASSERT_TRUE(AccessOk);
    m.entries.insert({k, rec});
    if (i % 4096 == 0) {
      ASSERT_EQ(deep().error, "") << "after " << i + 1 << " entries";
    }
  }
  TreeShape grown = deep();
  ASSERT_EQ(grown.error, "");
  EXPECT_EQ(grown.depth, 4);
  // Mixed operations over the deep tree, every step checked.
  for (int i = 0; i < 300 * LongFactor(); ++i)
    ASSERT_TRUE(CheckedStep(8, 8, 1000000)) << "step " << i;

  // Deleting most entries brings the levels back down and frees pages for reuse.
  std::vector<Entry> all(m.entries.begin(), m.entries.end());
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(all.size() - 500);
  int n = 0;
  for (const Entry& e : all) {
    int32_t r = e.second;
    IndexKey ik(e.first);
    DeleteKey(ix, r, ik);
    ASSERT_TRUE(AccessOk) << e.first << " " << e.second;
    m.entries.erase(e);
    if (++n % 2000 == 0) {
      ASSERT_EQ(deep().error, "") << "after " << n << " deletions";
    }
  }
  TreeShape small = deep();
  ASSERT_EQ(small.error, "");
  EXPECT_LE(small.depth, 2);
  EXPECT_GT(ix.data.FreeCount, 1000);
  CloseIndex(ix);
  OpenIndex(ix, "PROP.IX", 18, 1);
  ASSERT_EQ(deep().error, "");
  for (int i = 0; i < 3000; ++i) ASSERT_TRUE(CheckedStep(8, 8, 1000000, i % 10 == 0)) << i;
  CloseIndex(ix);
}
}  // namespace

namespace {
// Whole indexes built bottom-up from sorted keys: for every size around the points where a
// level gains a page or the tree a level, the tree holds exactly the entries given (each
// pair once), keeps every invariant of a tree AddKey makes, and goes on to take adds and
// deletes like one. The sorts are given little memory, so the large ones spill runs.
TEST_F(IndexProperty, BulkBuiltIndexesAreSoundTreesWithTheirEntries) {
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 240; ++n) sizes.push_back(n);
  for (size_t n = 3180; n <= 3330; ++n) sizes.push_back(n);
  sizes.push_back(20000);
  sizes.push_back(185193);  // one more than three full levels hold
  const Config configs[] = {{15, true, kPageStackSlots}, {8, false, kSmallPageStackSlots}};
  for (const Config& c : configs) {
    for (size_t n : sizes) {
      SCOPED_TRACE(testing::Message() << "size " << n << " key length " << c.keyLength);
      ResetRecordManager();
      InitRecordManager(c.slots);
      m = Model();
      maxDepth = 0;
      Start(c.keyLength, c.dup, static_cast<uint32_t>(n));
      KeySorter sorter(c.keyLength, c.dup, "PROP.SRT", n > 10000 ? 256 << 10 : 64 << 10);
      // Few distinct keys, so equal keys cross page and run boundaries; some pairs twice.
      for (size_t i = 0; i < n; ++i) {
        std::string key = "K" + std::to_string(rng() % (n / 20 + 2));
        if (rng() % 9 == 0) key += "-LONGER-THAN-THE-KEY";
        const int32_t rec = n > 100000 ? static_cast<int32_t>(i) + 1
                                       : 1 + static_cast<int32_t>(rng() % (3 * n + 10));
        sorter.Add(IndexKey(key), rec);
        const std::string cut = m.Cut(key);
        if (c.dup) {
          m.entries.insert({cut, rec});
        } else {
          auto it = m.FirstWithKeyAtLeast(cut);
          if (it != m.entries.end() && it->first == cut) {
            if (it->second > rec) {
              m.entries.erase(it);
              m.entries.insert({cut, rec});
            }
          } else {
            m.entries.insert({cut, rec});
          }
        }
      }
      BuildIndex(ix, sorter);
      ASSERT_FALSE(std::filesystem::exists("PROP.SRT"));
      TreeShape shape = CheckTree(ix, m);
      ASSERT_EQ(shape.error, "");
      if (m.entries.size() > 185192) {
        EXPECT_EQ(shape.depth, 4);
      }
      // Full pages: no more pages than the entries need.
      ASSERT_LE(FileRecordCount(ix.data) - 1, static_cast<int32_t>(m.entries.size() / 50 + 3));
      const int steps = n > 10000 ? 200 : 12;
      for (int i = 0; i < steps; ++i)
        ASSERT_TRUE(CheckedStep(6, 8, 1000000, n < 10000 || i % 20 == 0, 50, 40)) << "step " << i;
      CloseIndex(ix);
    }
  }
}
}  // namespace

namespace {
// A sorter given little memory hands its pairs back one at a time in index order, each pair
// once, with its runs spilled and the scratch file gone at the end. One that may stay in
// memory, on a share it cannot write to, gives back the same pairs and writes nothing.
TEST_F(IndexProperty, SortedPairsComeBackOneAtATimeWithOrWithoutAScratchFile) {
  PosixFiles posix;
  FaultyFiles faulty(posix);
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only share, kept in memory" : "runs spilled to scratch");
    faulty.readOnlyMedium = readOnly;
    faulty.writes = 0;
    SetFiles(&faulty);
    KeySorter sorter(8, true, "PROP.SRT", 16 << 10, readOnly);
    std::set<Entry> want;
    rng.seed(11);
    // Short keys of few bytes, zero among them, so that many are prefixes of others; each
    // given with other bytes left past its length, which must not count.
    const char bytes[] = {'\0', '\x01', 'A', '\xE9'};
    for (int i = 0; i < 5000; ++i) {
      std::string key;
      for (size_t n = rng() % 11; n > 0; --n) key.push_back(bytes[rng() % 4]);
      const int32_t rec = 1 + static_cast<int32_t>(rng() % 4000);
      IndexKey given(key + "TAIL-BYTES");
      given.SetLength(key.size());
      sorter.Add(given, rec);
      want.insert({key.substr(0, 8), rec});
    }
    std::vector<Entry> got;
    KeySorter::Item item;
    while (sorter.Next(item)) {
      got.emplace_back(std::string(item.key.view()), item.record);
      if (got.size() == 10) {
        EXPECT_EQ(std::filesystem::exists("PROP.SRT"), !readOnly);
      }
    }
    EXPECT_FALSE(sorter.Next(item));
    SetFiles(nullptr);
    EXPECT_FALSE(std::filesystem::exists("PROP.SRT"));
    EXPECT_EQ(got, std::vector<Entry>(want.begin(), want.end()));
    if (readOnly) {
      EXPECT_EQ(faulty.writes, 0);
    } else {
      EXPECT_GT(faulty.writes, 0);
    }
  }
}
}  // namespace
