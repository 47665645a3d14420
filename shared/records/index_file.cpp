/*
 * Keeps B-tree indexes of (key, record number) pairs in files of fixed-size pages and works on
 * those pages through the shared PageStack. A search notes its way down in the index's CursorPath,
 * and the step routines go on from there; an insert or delete clears that position. Inserts and
 * deletes recurse down from the root and pass back up either a split item or word that a page is
 * too small. An index must be made or opened first, which sets the key length and root the rest
 * relies on. Success is reported in the shared AccessOk.
 */
#include "shared/records/index_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "shared/records/access.h"
#include "shared/records/page_stack.h"
#include "shared/records/records_internal.h"

using namespace records_detail;

// Each item takes keyLength + 9 bytes: record, child, key length, then the key. With 10-byte keys
// that is 19, so item 2 begins at byte 5 + 19 = 24. Slots past ItemCount are written too, so out
// needs PageRecordSize(keyLength) bytes whatever the count.
void EncodePage(const IndexPage& page, int keyLength, uint8_t* out) {
  const int width = keyLength + 9;
  out[0] = page.ItemCount;
  PutLE32(out + 1, page.LeftPage);
  for (int i = 1; i <= kPageCapacity; ++i) {
    const IndexItem& item = page.Item(i);
    uint8_t* p = out + 5 + (i - 1) * width;
    PutLE32(p, item.RecordRef);
    PutLE32(p + 4, item.ChildPage);
    p[8] = static_cast<uint8_t>(item.Key.size());
    std::memcpy(p + 9, item.Key.raw().data(), static_cast<size_t>(keyLength));
  }
}

// The page is filled in even when the answer is false, with the count and key lengths cut to what
// the arrays hold. Slots past ItemCount are decoded but not judged, since they may hold leftovers
// of moved or removed items.
bool DecodePage(const uint8_t* in, int keyLength, IndexPage& page) {
  const int width = keyLength + 9;
  page.ItemCount = in[0];
  page.LeftPage = GetLE32(in + 1);
  bool sound = page.ItemCount <= kPageCapacity;
  for (int i = 1; i <= kPageCapacity; ++i) {
    IndexItem& item = page.Item(i);
    const uint8_t* p = in + 5 + (i - 1) * width;
    item.RecordRef = GetLE32(p);
    item.ChildPage = GetLE32(p + 4);
    auto& raw = item.Key.raw();
    std::memcpy(raw.data(), p + 9, static_cast<size_t>(keyLength));
    std::fill(raw.begin() + keyLength, raw.end(), 0);
    item.Key.SetLength(std::min<int>(p[8], keyLength));
    if (i <= page.ItemCount) {
      // Live items: a key no longer than the key length, and a child exactly when the
      // page is an inner page.
      if (p[8] > keyLength || (item.ChildPage != 0) != (page.LeftPage != 0)) sound = false;
    }
  }
  if (!sound) page.ItemCount = std::min<uint8_t>(page.ItemCount, kPageCapacity);
  return sound;
}

// "AB" sorts before "ABC", and "B" after both. Without duplicates, two entries with one key
// compare as equal whatever their records, which is why AddKey then refuses the second.
int CompareKeys(const IndexKey& key, int32_t recordRef, const IndexKey& otherKey, int32_t otherRef,
                bool allowDuplicates) {
  std::string_view a = key.view(), b = otherKey.view();
  size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (!allowDuplicates || recordRef == otherRef) return 0;
  return recordRef < otherRef ? -1 : 1;
}

int CompareKeys(const IndexKey& key, int32_t recordRef, const IndexItem& item,
                bool allowDuplicates) {
  return CompareKeys(key, recordRef, item.Key, item.RecordRef, allowDuplicates);
}

namespace {
IndexPage& PageOf(int slot) {
  return PageStack.Slot(slot).page;
}

[[noreturn]] void Damaged(IndexFile& ix, int32_t page) {
  Fail(ix.data, page, RecordCode::kIndexDamaged);
}

void CutKey(const IndexFile& ix, IndexKey& key) {
  if (key.size() > ix.KeyLength) key.SetLength(ix.KeyLength);
}

// Binary search of a page. R ends as the number of items below (key, record); found
// tells whether item K matched.
struct PageSearch {
  int L, R, K;
  bool found;
};
// In a page with A, C, E a search for D tries K = 2 (L becomes 3), then K = 3 (R becomes 2), and
// ends with R = 2, so the path goes down the child right of C. On a match R is K - 1, which makes
// ChildRightOf(page, R) the child left of the matched item.
PageSearch SearchPage(const IndexFile& ix, const IndexPage& page, const IndexKey& key,
                      int32_t recordRef) {
  PageSearch s{1, page.ItemCount, 0, false};
  // The loop runs once before its test, and on an empty page it would read Item(0), outside the
  // array.
  if (page.ItemCount == 0) {
    s.R = 0;
    return s;
  }
  do {
    s.K = (s.L + s.R) / 2;
    int c = CompareKeys(key, recordRef, page.Item(s.K), ix.AllowDuplicates);
    // A match runs both this line and the next, leaving L = K + 1 and R = K - 1. That gap of 2
    // ends the loop and is what found tests; without a match the gap is 1.
    if (c <= 0) s.R = s.K - 1;
    if (c >= 0) s.L = s.K + 1;
  } while (s.R >= s.L);
  s.found = s.L - s.R > 1;
  return s;
}

// The child to the right of item r (r = 0: LeftPage).
int32_t ChildRightOf(const IndexPage& page, int r) {
  return r == 0 ? page.LeftPage : page.Item(r).ChildPage;
}

// One level further down the cursor path; a path deeper than any sound tree is a cycle.
void Descend(IndexFile& ix, int32_t page, int32_t index) {
  // CursorPath has 17 steps with step 0 unused, so level 16 is the last that fits.
  if (ix.CursorLevel >= kMaxTreeDepth) Damaged(ix, page);
  ++ix.CursorLevel;
  ix.CursorPath[ix.CursorLevel] = {page, index};
}

// The recursive insert and delete keep no cursor path, so they count their depth themselves; a
// cycle of child links would otherwise recurse without end.
void CheckDepth(IndexFile& ix, int depth, int32_t page) {
  if (depth > kMaxTreeDepth) Damaged(ix, page);
}

void ReturnItem(const IndexItem& item, int32_t& recordRef, IndexKey& key) {
  recordRef = item.RecordRef;
  key = item.Key;
}

// The first part of FindKey, SearchKey and LocateKey: down from the root, stopping at an
// exact match of (key, tieBreak); without one the cursor is left on the greatest entry
// below it. FindKey and SearchKey break ties with record 0, below every record.
void SearchWithPath(IndexFile& ix, int32_t& recordRef, IndexKey& key, int32_t tieBreak = 0) {
  CutKey(ix, key);
  AccessOk = false;
  ix.CursorLevel = 0;
  int32_t p = ix.RootPage;
  while (p != 0 && !AccessOk) {
    Descend(ix, p, 0);
    const IndexPage& page = PageOf(FetchPage(ix, p));
    PageSearch s = SearchPage(ix, page, key, tieBreak);
    if (s.found) {
      recordRef = page.Item(s.K).RecordRef;
      s.R = s.K;
      AccessOk = true;
    }
    p = ChildRightOf(page, s.R);
    ix.CursorPath[ix.CursorLevel].index = s.R;
  }
  // The descent ran out below a leaf. Index 0 on a page means all its items are above the key, so
  // the greatest entry below it sits on the nearest ancestor with a higher index. If the root has
  // index 0 too, nothing is below the key, and level 0 makes a following NextKey start at the
  // first entry.
  if (!AccessOk && ix.CursorLevel > 0) {
    while (ix.CursorLevel > 1 && ix.CursorPath[ix.CursorLevel].index == 0) --ix.CursorLevel;
    if (ix.CursorPath[ix.CursorLevel].index == 0) ix.CursorLevel = 0;
  }
}

// The cursor's page, with its index held inside the page as it is now.
const IndexPage& CursorPage(IndexFile& ix) {
  CursorStep& step = ix.CursorPath[ix.CursorLevel];
  const IndexPage& page = PageOf(FetchPage(ix, step.page));
  step.index = std::clamp<int32_t>(step.index, 0, page.ItemCount);
  return page;
}

// AddKey's recursive step: true when an item is handed up (in up).
bool Insert(IndexFile& ix, int32_t p, int32_t recordRef, const IndexKey& key, IndexItem& up,
            int depth) {
  // Past a leaf the new entry starts its way up as an item without a child, so a leaf takes it in
  // just as an inner page takes in an item from a split.
  if (p == 0) {
    up.RecordRef = recordRef;
    up.ChildPage = 0;
    up.Key = key;
    return true;
  }
  CheckDepth(ix, depth, p);
  PageSearch s;
  int32_t q;
  {
    // Only the position and child number are kept from this look, because the recursion fetches
    // other pages. The position still holds afterwards, as the recursion changes pages below this
    // one. A duplicate is met before anything was changed.
    const IndexPage& page = PageOf(FetchPage(ix, p));
    s = SearchPage(ix, page, key, recordRef);
    if (s.found) {
      AccessOk = false;
      return false;
    }
    q = ChildRightOf(page, s.R);
  }
  if (!Insert(ix, q, recordRef, key, up, depth + 1)) return false;

  const PageRef pin = PinPage(ix, p);
  IndexPage& page = *pin;
  const int r = s.R;
  if (page.ItemCount < kPageCapacity) {
    for (int i = page.ItemCount; i > r; --i) page.Item(i + 1) = page.Item(i);
    page.Item(r + 1) = up;
    ++page.ItemCount;
    MarkPageChanged(pin);
    return false;
  }
  // Split the 57 items: 1..28 stay, 29 goes up, 30..57 move to a new page.
  std::array<IndexItem, kPageCapacity + 1> all;
  // The new item takes index r of all. With r = 10, items 1..10 go to 0..9, up goes to 10 and
  // items 11..56 keep their numbers as indexes.
  for (int i = 1; i <= r; ++i) all[i - 1] = page.Item(i);
  all[r] = up;
  for (int i = r + 1; i <= kPageCapacity; ++i) all[i] = page.Item(i);
  int32_t newNumber = 0;
  const PageRef freshPin = AllocPage(ix, newNumber);
  IndexPage& fresh = *freshPin;
  for (int i = 1; i <= kMinPageFill; ++i) {
    page.Item(i) = all[i - 1];
    fresh.Item(i) = all[kMinPageFill + i];
  }
  page.ItemCount = kMinPageFill;
  fresh.ItemCount = kMinPageFill;
  up = all[kMinPageFill];
  // Keys under the raised item's old child lie between it and the new page's first item, so that
  // child becomes the new LeftPage. It must be copied before the next line points the raised item
  // at the new page.
  fresh.LeftPage = up.ChildPage;
  up.ChildPage = newNumber;
  MarkPageChanged(freshPin);
  MarkPageChanged(pin);
  return true;
}

// Repairs child C of P at position r, C having fallen to 27 items, by borrowing from a
// neighbour or merging with it. Answers whether P is now too small.
bool Repair(IndexFile& ix, int32_t pNumber, int r) {
  const PageRef pPin = PinPage(ix, pNumber);
  IndexPage& P = *pPin;
  if (P.ItemCount == 0 || r > P.ItemCount) Damaged(ix, pNumber);
  const int32_t cNumber = ChildRightOf(P, r);
  PageRef cPin = PinPage(ix, cNumber);
  IndexPage& C = *cPin;
  // The moves below count on exactly 27 items in C. Equal slots mean that a child link leads back
  // to its parent.
  if (C.ItemCount != kMinPageFill - 1 || cPin.slot() == pPin.slot()) Damaged(ix, cNumber);
  bool tooSmall = false;
  if (r < P.ItemCount) {
    ++r;
    const int32_t sNumber = P.Item(r).ChildPage;
    PageRef sPin = PinPage(ix, sNumber);
    IndexPage& S = *sPin;
    const int n = S.ItemCount;
    if (n < kMinPageFill || sPin.slot() == cPin.slot() || sPin.slot() == pPin.slot())
      Damaged(ix, sNumber);
    // k is how many items C gains. With n = 40 it is (40 - 27) / 2 = 6, leaving 33 in C and 34 in
    // S. With n = 28 it is 0, and both pages with the separator from P, 27 + 1 + 28, fill one page
    // of 56 exactly.
    const int k = (n - 27) / 2;
    C.Item(28) = P.Item(r);
    // The separator sinks into C behind its old items, and the keys just above it are those under
    // S's LeftPage.
    C.Item(28).ChildPage = S.LeftPage;
    if (k > 0) {
      for (int i = 1; i <= k - 1; ++i) C.Item(28 + i) = S.Item(i);
      // Item k of S becomes the new separator: in P it points at S, while its former child becomes
      // S's LeftPage. Moving items through P is what keeps the key order.
      P.Item(r) = S.Item(k);
      P.Item(r).ChildPage = sNumber;
      S.LeftPage = S.Item(k).ChildPage;
      for (int i = k + 1; i <= n; ++i) S.Item(i - k) = S.Item(i);
      S.ItemCount = static_cast<uint8_t>(n - k);
      C.ItemCount = static_cast<uint8_t>(27 + k);
      MarkPageChanged(sPin);
    } else {
      // The separator has moved into C, so it is taken out of P and S is given back. P may now be
      // too small itself, which the caller repairs one level up.
      for (int i = 1; i <= 28; ++i) C.Item(28 + i) = S.Item(i);
      for (int i = r + 1; i <= P.ItemCount; ++i) P.Item(i - 1) = P.Item(i);
      C.ItemCount = kPageCapacity;
      --P.ItemCount;
      ReleasePage(std::move(sPin));
      tooSmall = P.ItemCount < kMinPageFill;
    }
    MarkPageChanged(cPin);
  } else {
    const int32_t sNumber = ChildRightOf(P, r - 1);
    PageRef sPin = PinPage(ix, sNumber);
    IndexPage& S = *sPin;
    const int n = S.ItemCount;
    if (n < kMinPageFill || sPin.slot() == cPin.slot() || sPin.slot() == pPin.slot())
      Damaged(ix, sNumber);
    const int k = (n - 27) / 2;
    if (k > 0) {
      // Moved from the top down, because source and target overlap.
      for (int i = 27; i >= 1; --i) C.Item(i + k) = C.Item(i);
      C.Item(k) = P.Item(r);
      // The separator now stands before C's old items, so its child is C's old LeftPage, which
      // must be taken before it is replaced below.
      C.Item(k).ChildPage = C.LeftPage;
      // With n = 40 and k = 6, m is 35: item 35 goes up into P, items 36..40 become C's 1..5, and
      // S keeps 34.
      const int m = n + 1 - k;
      for (int i = 1; i <= k - 1; ++i) C.Item(i) = S.Item(m + i);
      C.LeftPage = S.Item(m).ChildPage;
      P.Item(r) = S.Item(m);
      P.Item(r).ChildPage = cNumber;
      S.ItemCount = static_cast<uint8_t>(m - 1);
      C.ItemCount = static_cast<uint8_t>(27 + k);
      MarkPageChanged(cPin);
    } else {
      // Here C is emptied into S and given back. The separator is P's last item, so lowering the
      // count is enough to remove it.
      S.Item(29) = P.Item(r);
      S.Item(29).ChildPage = C.LeftPage;
      for (int i = 1; i <= 27; ++i) S.Item(29 + i) = C.Item(i);
      S.ItemCount = kPageCapacity;
      --P.ItemCount;
      ReleasePage(std::move(cPin));
      tooSmall = P.ItemCount < kMinPageFill;
    }
    MarkPageChanged(sPin);
  }
  MarkPageChanged(pPin);
  return tooSmall;
}

// Replaces item k of page p by its predecessor, the last item of the rightmost leaf
// below a; answers whether page a is now too small.
bool TakePredecessor(IndexFile& ix, int32_t a, int32_t p, int k, int depth) {
  CheckDepth(ix, depth, a);
  int32_t down;
  {
    const IndexPage& A = PageOf(FetchPage(ix, a));
    if (A.ItemCount == 0) Damaged(ix, a);
    down = A.Item(A.ItemCount).ChildPage;
  }
  if (down != 0) {
    if (!TakePredecessor(ix, down, p, k, depth + 1)) return false;
    int position = PageOf(FetchPage(ix, a)).ItemCount;
    return Repair(ix, a, position);
  }
  const PageRef pPin = PinPage(ix, p);
  IndexPage& P = *pPin;
  const PageRef leafPin = PinPage(ix, a);
  IndexPage& leaf = *leafPin;
  IndexItem& last = leaf.Item(leaf.ItemCount);
  // The predecessor takes over the child link of the item it replaces; its own 0 from the leaf
  // would cut off the subtree to the right.
  last.ChildPage = P.Item(k).ChildPage;
  P.Item(k) = last;
  --leaf.ItemCount;
  MarkPageChanged(leafPin);
  MarkPageChanged(pPin);
  return leaf.ItemCount < kMinPageFill;
}

// DeleteKey's recursive step: answers whether page p fell below the minimum fill.
bool Remove(IndexFile& ix, int32_t p, int32_t& recordRef, const IndexKey& key, int depth) {
  if (p == 0) {
    AccessOk = false;
    return false;
  }
  CheckDepth(ix, depth, p);
  PageSearch s;
  int32_t q;
  {
    // Not pinned below: a pin held down the path would need a slot for every level.
    const PageRef pin = PinPage(ix, p);
    IndexPage& page = *pin;
    s = SearchPage(ix, page, key, recordRef);
    q = ChildRightOf(page, s.R);
    if (s.found) {
      recordRef = page.Item(s.K).RecordRef;
      // After a match q is the child left of the item. 0 means a leaf, where the item can be
      // closed over in place.
      if (q == 0) {
        for (int i = s.K + 1; i <= page.ItemCount; ++i) page.Item(i - 1) = page.Item(i);
        --page.ItemCount;
        MarkPageChanged(pin);
        return page.ItemCount < kMinPageFill;
      }
    }
  }
  bool tooSmall;
  if (s.found) {
    tooSmall = TakePredecessor(ix, q, p, s.K, depth + 1);
  } else {
    tooSmall = Remove(ix, q, recordRef, key, depth + 1);
  }
  // s.R names the child that may have shrunk in both cases: the one left of a matched item, or the
  // one the search went down.
  if (tooSmall) tooSmall = Repair(ix, p, s.R);
  return tooSmall;
}

void CloseIfOpen(IndexFile& ix) {
  if (ix.data.open) CloseIndex(ix);
}

// The indexes opened or made, for the refresh and flush of every open file (an index
// whose page file is no longer open is passed over). Never destroyed: indexes that are
// program globals go at exit.
std::unordered_set<IndexFile*>& gIndexes = *new std::unordered_set<IndexFile*>;

void ResetIndex(IndexFile& ix) {
  ResetDescriptor(ix.data);
  ix.AllowDuplicates = false;
  ix.KeyLength = 0;
  ix.RootPage = 0;
  ix.CursorLevel = 0;
  ix.CursorPath = {};
}
}  // namespace

// gIndexes and the page slots hold plain pointers to this object, so both must let go of it before
// it is gone.
IndexFile::~IndexFile() {
  gIndexes.erase(this);
  DropIndexSlots(*this);
  ForgetFile(data);
}

void MakeIndex(IndexFile& ix, std::string_view name, int keyLength, int duplicates) {
  RoutineScope scope("MakeIndex", true);
  EnsureStarted();
  CloseIfOpen(ix);
  const int size = PageRecordSize(keyLength);
  ResetIndex(ix);
  DataFile& f = ix.data;
  f.name = std::string(name);
  f.isIndex = true;
  AccessStatus = static_cast<int16_t>(TheFiles().Open(f.name, OpenMode::Create, f.handle));
  if (AccessStatus == 0) {
    f.open = true;
    RegisterOpen(f);
  }
  if (keyLength > kMaxKeyLen || keyLength < 0) AccessStatus = RecordCode::kKeyTooLong;
  CheckStatus(f, 0);
  f.FreeHead = -1;
  f.RecordSize = static_cast<uint16_t>(size);
  WriteHeader(f);
  // Record 0 is the header, so an empty index already counts one record, and 0 is free to mean "no
  // page".
  f.RecordCount = 1;
  AccessOk = true;
  ix.AllowDuplicates = duplicates != 0;
  ix.KeyLength = static_cast<uint8_t>(keyLength);
  gIndexes.insert(&ix);
}

namespace {
void OpenIndexFile(IndexFile& ix, std::string_view name, int keyLength, int duplicates,
                   bool readOnly) {
  EnsureStarted();
  CloseIfOpen(ix);
  // The clamp only keeps the page size in range. The length as given is refused further down, once
  // the file has opened, so an index that cannot be opened returns before that.
  const int size = PageRecordSize(std::clamp(keyLength, 0, kMaxKeyLen));
  ResetIndex(ix);
  DataFile& f = ix.data;
  f.isIndex = true;
  if (!OpenExisting(f, name, static_cast<uint16_t>(size), readOnly)) return;
  if (keyLength > kMaxKeyLen || keyLength < 0) Fail(f, 0, RecordCode::kKeyTooLong);
  ReadHeader(f, static_cast<uint16_t>(size), RecordCode::kPageSizeMismatch);
  const HeaderFields stored{f.FreeHead, f.FreeCount, f.RootPage, f.RecordSize};
  if (CheckHeader(stored, f.RecordSize, f.RecordSize, f.RecordCount, true) == HeaderFault::Root)
    Damaged(ix, f.RootPage);
  ix.AllowDuplicates = duplicates != 0;
  ix.KeyLength = static_cast<uint8_t>(keyLength);
  ix.RootPage = f.RootPage;
  ix.CursorLevel = 0;
  gIndexes.insert(&ix);
  AccessOk = true;
}
}  // namespace

void OpenIndex(IndexFile& ix, std::string_view name, int keyLength, int duplicates) {
  RoutineScope scope("OpenIndex");
  OpenIndexFile(ix, name, keyLength, duplicates, false);
}

void OpenIndexForReading(IndexFile& ix, std::string_view name, int keyLength, int duplicates) {
  RoutineScope scope("OpenIndex");
  OpenIndexFile(ix, name, keyLength, duplicates, true);
}

void CloseIndex(IndexFile& ix) {
  RoutineScope scope("CloseIndex");
  EnsureStarted();
  for (PageSlot& s : PageStack.slots) {
    if (s.owner != &ix) continue;
    bool changed = s.changed;
    PageStack.where.erase({s.owner, s.pageNumber});
    if (changed) {
      // The slot is given up before the write, so the page is first encoded into an image of its
      // own.
      std::array<uint8_t, PageRecordSize(kMaxKeyLen)> image;
      EncodePage(s.page, ix.KeyLength, image.data());
      s.owner = nullptr;
      s.changed = false;
      PutRec(ix.data, s.pageNumber, image.data());
    } else {
      s.owner = nullptr;
    }
  }
  ix.data.RootPage = ix.RootPage;
  CloseFile(ix.data);
  ix.CursorLevel = 0;
}

void FlushIndex(IndexFile& ix) {
  RoutineScope scope("FlushIndex");
  EnsureStarted();
  // Pages go out before the descriptor learns the new root, so the header does not name a root
  // still unwritten.
  WritePages(ix);
  ix.data.RootPage = ix.RootPage;
  FlushFile(ix.data);
}

namespace {
// The descriptor's file closed unwritten and opened again by its name, its header read.
void Reopen(DataFile& f, int16_t mismatchCode) {
  const std::string name = f.name;
  const uint16_t size = f.RecordSize;
  const bool readOnly = f.readOnly, isIndex = f.isIndex;
  UnregisterOpen(f);
  TheFiles().Close(f.handle);
  f.handle = -1;
  f.open = false;
  if (!OpenExisting(f, name, size, readOnly)) {
    RoutineScope scope("OpenFile");
    CheckStatus(f, 0);
  }
  f.isIndex = isIndex;
  f.written = false;
  f.recordState.clear();
  f.chainRead = false;
  ReadHeader(f, size, mismatchCode);
}

// The item the cursor is on, where its page is still in the cache as read before.
bool CursorItem(IndexFile& ix, IndexItem& item) {
  if (ix.CursorLevel < 1) return false;
  const CursorStep& step = ix.CursorPath[ix.CursorLevel];
  const auto at = PageStack.where.find({&ix, step.page});
  if (at == PageStack.where.end()) return false;
  const IndexPage& page = PageOf(at->second);
  if (step.index < 1 || step.index > page.ItemCount) return false;
  item = page.Item(step.index);
  return true;
}
}  // namespace

void RefreshOpenFiles() {
  EnsureStarted();
  for (IndexFile* ix : std::vector<IndexFile*>(gIndexes.begin(), gIndexes.end())) {
    if (!ix->data.open) continue;
    IndexItem item;
    // Taken before the slots are dropped, since the item is read from the cached page.
    const bool placed = CursorItem(*ix, item);
    DropIndexSlots(*ix);
    Reopen(ix->data, RecordCode::kPageSizeMismatch);
    DataFile& f = ix->data;
    if (f.RootPage != 0 &&
        (f.RootPage < 1 || f.RootPage >= f.RecordCount || f.RootPage == f.FreeHead))
      Damaged(*ix, f.RootPage);
    ix->RootPage = f.RootPage;
    ix->CursorLevel = 0;
    if (placed) {
      RoutineScope scope("LocateKey");
      int32_t found = 0;
      // The item's own record number breaks ties, so among duplicates the cursor returns to the
      // same entry. If that entry is gone, the cursor is on the one below, and NextKey still gives
      // the one that followed.
      SearchWithPath(*ix, found, item.Key, item.RecordRef);
    }
  }
  for (DataFile* f : OpenFiles()) {
    if (!f->isIndex) Reopen(*f, RecordCode::kRecordSizeMismatch);
  }
  AccessOk = true;
}

void FlushOpenFiles() {
  EnsureStarted();
  for (IndexFile* ix : std::vector<IndexFile*>(gIndexes.begin(), gIndexes.end())) {
    if (!ix->data.open || ix->data.readOnly) continue;
    // A moved root counts as a change of its own, because the header must then be rewritten.
    bool changed = ix->data.written || ix->RootPage != ix->data.RootPage;
    for (const PageSlot& slot : PageStack.slots)
      changed = changed || (slot.owner == ix && slot.changed);
    if (changed) FlushIndex(*ix);
  }
  for (DataFile* f : OpenFiles()) {
    if (f->open && !f->isIndex && !f->readOnly && f->written) FlushFile(*f);
  }
}

// With duplicates and entries (A,5), (B,3), (B,9), a search for B looks for (B,0), stops on (A,5),
// and NextKey gives (B,3). When the next entry has another key the answer is false, yet recordRef
// and key already hold that entry.
void FindKey(IndexFile& ix, int32_t& recordRef, IndexKey& key) {
  RoutineScope scope("FindKey");
  EnsureStarted();
  SearchWithPath(ix, recordRef, key);
  if (!AccessOk && ix.AllowDuplicates) {
    // Copied after the search, which has cut key to KeyLength; an uncut key would not equal the
    // stored one.
    IndexKey wanted = key;
    NextKey(ix, recordRef, key);
    AccessOk = AccessOk && key == wanted;
  }
}

void SearchKey(IndexFile& ix, int32_t& recordRef, IndexKey& key) {
  RoutineScope scope("SearchKey");
  EnsureStarted();
  SearchWithPath(ix, recordRef, key);
  if (!AccessOk) NextKey(ix, recordRef, key);
}

void LocateKey(IndexFile& ix, int32_t recordRef, IndexKey& key) {
  RoutineScope scope("LocateKey");
  EnsureStarted();
  int32_t found = 0;
  SearchWithPath(ix, found, key, recordRef);
  // Without duplicates the search matches the key alone.
  if (AccessOk && found != recordRef) AccessOk = false;
  if (!AccessOk) ix.CursorLevel = 0;
}

// The next entry is the leftmost one under the child right of the current item. Without such a
// child it is the following item on this page or, at the page's end, on the nearest ancestor that
// has one left. New levels start at index 0, so the same step forward yields item 1 of a leaf.
void NextKey(IndexFile& ix, int32_t& recordRef, IndexKey& key) {
  RoutineScope scope("NextKey");
  EnsureStarted();
  int32_t p;
  if (ix.CursorLevel == 0) {
    p = ix.RootPage;
  } else {
    const IndexPage& page = CursorPage(ix);
    p = ChildRightOf(page, ix.CursorPath[ix.CursorLevel].index);
  }
  while (p != 0) {
    Descend(ix, p, 0);
    p = PageOf(FetchPage(ix, p)).LeftPage;
  }
  if (ix.CursorLevel != 0) {
    const IndexPage* page = &CursorPage(ix);
    // An ancestor's index names the item whose child is now finished, so its next item is the
    // successor. The climb stops at the root, where a last index means the end of the index.
    while (ix.CursorLevel > 1 && ix.CursorPath[ix.CursorLevel].index == page->ItemCount) {
      --ix.CursorLevel;
      page = &CursorPage(ix);
    }
    CursorStep& step = ix.CursorPath[ix.CursorLevel];
    if (step.index < page->ItemCount) {
      ++step.index;
      ReturnItem(page->Item(step.index), recordRef, key);
    } else {
      ix.CursorLevel = 0;
    }
  }
  AccessOk = ix.CursorLevel != 0;
}

void PrevKey(IndexFile& ix, int32_t& recordRef, IndexKey& key) {
  RoutineScope scope("PrevKey");
  EnsureStarted();
  int32_t p;
  if (ix.CursorLevel == 0) {
    p = ix.RootPage;
  } else {
    const IndexPage& page = CursorPage(ix);
    CursorStep& step = ix.CursorPath[ix.CursorLevel];
    // One less names the previous item on a leaf, and on an inner page the item whose child lies
    // left of the current one.
    if (step.index > 0) --step.index;
    p = ChildRightOf(page, step.index);
  }
  while (p != 0) {
    const IndexPage& page = PageOf(FetchPage(ix, p));
    Descend(ix, p, page.ItemCount);
    p = ChildRightOf(page, page.ItemCount);
  }
  if (ix.CursorLevel != 0) {
    const IndexPage* page = &CursorPage(ix);
    // When climbing, the ancestor's index already names the entry just below the finished child,
    // so it is returned without another step back.
    while (ix.CursorLevel > 1 && ix.CursorPath[ix.CursorLevel].index == 0) {
      --ix.CursorLevel;
      page = &CursorPage(ix);
    }
    CursorStep& step = ix.CursorPath[ix.CursorLevel];
    if (step.index > 0)
      ReturnItem(page->Item(step.index), recordRef, key);
    else
      ix.CursorLevel = 0;
  }
  AccessOk = ix.CursorLevel != 0;
}

void AddKey(IndexFile& ix, int32_t recordRef, IndexKey& key) {
  RoutineScope scope("AddKey", true);
  EnsureStarted();
  CutKey(ix, key);
  AccessOk = true;
  IndexItem up;
  // An item came out at the top. After a root split the old root becomes LeftPage and the tree
  // gains a level; in an empty index the old root is 0, so the new page is a leaf with one item.
  if (Insert(ix, ix.RootPage, recordRef, key, up, 1)) {
    int32_t number = 0;
    const PageRef root = AllocPage(ix, number);
    root->ItemCount = 1;
    root->LeftPage = ix.RootPage;
    root->Item(1) = up;
    MarkPageChanged(root);
    ix.RootPage = number;
    // The header names the new root only once every page below it is on disk.
    WritePages(ix);
    ix.data.RootPage = ix.RootPage;
    WriteHeader(ix.data);
  }
  ix.CursorLevel = 0;
}

void DeleteKey(IndexFile& ix, int32_t& recordRef, IndexKey& key) {
  RoutineScope scope("DeleteKey", true);
  EnsureStarted();
  CutKey(ix, key);
  AccessOk = true;
  // A root may hold fewer than 28 items and goes only at 0. Its LeftPage is then the page left by
  // merging its last two children, or 0 when a leaf root lost its last entry, which leaves the
  // index empty.
  if (Remove(ix, ix.RootPage, recordRef, key, 1)) {
    PageRef root = PinPage(ix, ix.RootPage);
    if (root->ItemCount == 0) {
      ix.RootPage = root->LeftPage;
      // The new root's pages first; releasing the old root then writes the header, which
      // must not name a page that is on the free chain.
      WritePages(ix);
      ix.data.RootPage = ix.RootPage;
      ReleasePage(std::move(root));
    }
  }
  ix.CursorLevel = 0;
}
