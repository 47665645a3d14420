#include "shared/records/index_build.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "shared/records/access.h"
#include "shared/records/records_internal.h"

using namespace records_detail;

namespace {
// Index order of two pairs, the record number always breaking the tie (so that a sort is
// the same whatever order the pairs came in).
//
// The sorter keeps the bytes of every key past its length at zero, so that whole words of
// the key bytes can be compared: zero is the lowest byte, and where the words are equal
// the shorter key (a prefix of the other) comes first. The same order as CompareKeys.
static_assert(kMaxKeyLen == 30, "the key words below cover 30 bytes");
// Eight key bytes from p (fewer at the end, the rest zero) as one number, the first byte
// the highest.
template <size_t N = 8>
inline uint64_t KeyWord(const uint8_t* p) {
  uint64_t w = 0;
  std::memcpy(&w, p, N);
  if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
  return w;
}
inline int Order(const KeySorter::Item& a, const KeySorter::Item& b) {
  const uint8_t* x = a.key.raw().data();
  const uint8_t* y = b.key.raw().data();
  for (size_t at = 0; at < 24; at += 8) {
    const uint64_t u = KeyWord(x + at), v = KeyWord(y + at);
    if (u != v) return u < v ? -1 : 1;
  }
  const uint64_t u = KeyWord<6>(x + 24), v = KeyWord<6>(y + 24);
  if (u != v) return u < v ? -1 : 1;
  if (a.key.size() != b.key.size()) return a.key.size() < b.key.size() ? -1 : 1;
  if (a.record != b.record) return a.record < b.record ? -1 : 1;
  return 0;
}
// Past its length the key's bytes become zero.
void ClearTail(IndexKey& key) {
  std::fill(key.raw().begin() + static_cast<std::ptrdiff_t>(key.size()), key.raw().end(), 0);
}
bool Same(const KeySorter::Item& a, const KeySorter::Item& b, bool duplicates) {
  return a.key == b.key && (!duplicates || a.record == b.record);
}
}  // namespace

// One sorted run read back from the scratch file in pieces.
class KeySorter::RunReader {
 public:
  RunReader(DataFile& scratch, int64_t offset, int64_t count, size_t itemBytes, int keyLength)
      : scratch_(scratch),
        at_(offset),
        left_(count),
        itemBytes_(itemBytes),
        keyLength_(keyLength),
        buffer_(itemBytes * kItemsPerRead) {}

  // The next item; false at the end of the run.
  bool Next(KeySorter::Item& item) {
    if (pos_ == filled_) {
      if (left_ == 0) return false;
      const size_t n = static_cast<size_t>(std::min<int64_t>(left_, kItemsPerRead));
      size_t got = 0;
      AccessStatus = static_cast<int16_t>(
          TheFiles().Read(scratch_.handle, at_, buffer_.data(), n * itemBytes_, got));
      CheckStatus(scratch_, 0);
      if (got != n * itemBytes_) Fail(scratch_, 0, RecordCode::kDiskRead);
      at_ += static_cast<int64_t>(got);
      left_ -= static_cast<int64_t>(n);
      filled_ = n;
      pos_ = 0;
    }
    const uint8_t* p = buffer_.data() + pos_ * itemBytes_;
    ++pos_;
    std::string_view key(reinterpret_cast<const char*>(p + 1),
                         std::min<size_t>(p[0], static_cast<size_t>(keyLength_)));
    item.key = IndexKey(key);
    item.record = GetLE32(p + 1 + keyLength_);
    return true;
  }

 private:
  static constexpr int64_t kItemsPerRead = 1024;
  DataFile& scratch_;
  int64_t at_, left_;
  size_t itemBytes_;
  int keyLength_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0, filled_ = 0;
};

KeySorter::KeySorter(int keyLength, bool duplicates, std::string scratchName, size_t budgetBytes,
                     bool mayStayInMemory)
    : keyLength_(std::clamp(keyLength, 1, kMaxKeyLen)),
      duplicates_(duplicates),
      runLimit_(std::max<size_t>(budgetBytes / sizeof(Item), 64)),
      mayStayInMemory_(mayStayInMemory) {
  scratch_.name = std::move(scratchName);
}

KeySorter::~KeySorter() {
  CloseScratch();
}

void KeySorter::CloseScratch() {
  if (!scratch_.open) return;
  UnregisterOpen(scratch_);
  TheFiles().Close(scratch_.handle);
  scratch_.open = false;
  scratch_.handle = -1;
  TheFiles().Erase(scratch_.name);
}

void KeySorter::Add(const IndexKey& key, int32_t record) {
  if (run_.size() >= runLimit_ && !inMemory_) Spill();
  if (run_.capacity() == 0) run_.reserve(std::min<size_t>(runLimit_, 4096));
  Item& item = run_.emplace_back();
  item.key = key;
  if (item.key.size() > static_cast<size_t>(keyLength_))
    item.key.SetLength(static_cast<size_t>(keyLength_));
  ClearTail(item.key);
  item.record = record;
}

void KeySorter::Spill() {
  std::sort(run_.begin(), run_.end(), [](const Item& a, const Item& b) { return Order(a, b) < 0; });
  if (!scratch_.open) {
    RoutineScope scope("SortKeys");
    const int rc = TheFiles().Open(scratch_.name, OpenMode::Create, scratch_.handle);
    if (rc != 0 && mayStayInMemory_ && runs_.empty()) {
      inMemory_ = true;
      return;
    }
    AccessStatus = static_cast<int16_t>(rc);
    CheckStatus(scratch_, 0);
    scratch_.open = true;
    RegisterOpen(scratch_);
    scratchEnd_ = 0;
  }
  const size_t width = ItemBytes();
  std::vector<uint8_t> out;
  out.reserve(width * 2048);
  const int64_t start = scratchEnd_;
  auto flush = [&] {
    if (out.empty()) return;
    RoutineScope scope("SortKeys");
    AccessStatus = static_cast<int16_t>(
        TheFiles().Write(scratch_.handle, scratchEnd_, out.data(), out.size()));
    CheckStatus(scratch_, 0);
    scratchEnd_ += static_cast<int64_t>(out.size());
    out.clear();
  };
  for (const Item& item : run_) {
    const size_t at = out.size();
    out.resize(at + width, 0);
    out[at] = static_cast<uint8_t>(item.key.size());
    std::memcpy(out.data() + at + 1, item.key.view().data(), item.key.size());
    PutLE32(out.data() + at + 1 + keyLength_, item.record);
    if (out.size() >= width * 2048) flush();
  }
  flush();
  runs_.push_back({start, static_cast<int64_t>(run_.size())});
  run_.clear();
}

namespace {
// Heap order of the run heads: the earliest item on top, the earlier run among equals.
bool LaterHead(const KeySorter::Item& a, size_t runA, const KeySorter::Item& b, size_t runB) {
  const int c = Order(a, b);
  return c != 0 ? c > 0 : runA > runB;
}
}  // namespace

void KeySorter::StartMerge() {
  merging_ = true;
  anyGiven_ = false;
  memoryAt_ = 0;
  if (runs_.empty()) {
    // Everything is in memory: one sort, no scratch file.
    std::sort(run_.begin(), run_.end(),
              [](const Item& a, const Item& b) { return Order(a, b) < 0; });
    return;
  }
  if (!run_.empty()) Spill();
  run_.clear();
  run_.shrink_to_fit();
  readers_.reserve(runs_.size());
  for (const Run& r : runs_)
    readers_.emplace_back(scratch_, r.offset, r.count, ItemBytes(), keyLength_);
  auto later = [](const Head& a, const Head& b) { return LaterHead(a.item, a.run, b.item, b.run); };
  for (size_t i = 0; i < readers_.size(); ++i) {
    Head h{{}, i};
    if (readers_[i].Next(h.item)) {
      heads_.push_back(h);
      std::push_heap(heads_.begin(), heads_.end(), later);
    }
  }
}

bool KeySorter::NextUnique(Item& item) {
  if (runs_.empty()) {
    if (memoryAt_ == run_.size()) return false;
    item = run_[memoryAt_++];
    return true;
  }
  if (heads_.empty()) return false;
  auto later = [](const Head& a, const Head& b) { return LaterHead(a.item, a.run, b.item, b.run); };
  std::pop_heap(heads_.begin(), heads_.end(), later);
  Head& h = heads_.back();
  item = h.item;
  if (readers_[h.run].Next(h.item))
    std::push_heap(heads_.begin(), heads_.end(), later);
  else
    heads_.pop_back();
  return true;
}

bool KeySorter::Next(Item& item) {
  if (!merging_) StartMerge();
  while (NextUnique(item)) {
    if (anyGiven_ && Same(previous_, item, duplicates_)) continue;
    previous_ = item;
    anyGiven_ = true;
    return true;
  }
  // Through: the sorter is empty again.
  merging_ = false;
  run_.clear();
  run_.shrink_to_fit();
  readers_.clear();
  heads_.clear();
  runs_.clear();
  inMemory_ = false;
  CloseScratch();
  return false;
}

void KeySorter::Merge(const std::function<void(const IndexKey&, int32_t)>& out) {
  Item item;
  while (Next(item)) out(item.key, item.record);
}

IndexBuilder::IndexBuilder(IndexFile& ix)
    : ix_(ix), pageBytes_(static_cast<size_t>(PageRecordSize(kMaxKeyLen))) {
  // A fresh index only: its pages are numbered from 1 here.
  if (!ix.data.open || ix.RootPage != 0 || ix.data.RecordCount != 1 || ix.data.FreeCount != 0)
    Fail(ix.data, 0, RecordCode::kIndexDamaged);
}

int32_t IndexBuilder::NewPage() {
  return nextPage_++;
}

void IndexBuilder::Write(int32_t number, const IndexPage& page) {
  constexpr int32_t kPagesPerWrite = 64;
  if (pendingCount_ > 0 &&
      (number != pendingFirst_ + pendingCount_ || pendingCount_ == kPagesPerWrite))
    WritePending();
  if (pendingCount_ == 0) {
    pendingFirst_ = number;
    // Room for the encoder, which may use a whole page of the longest keys.
    pending_.resize(kPagesPerWrite * ix_.data.RecordSize + pageBytes_);
  }
  EncodePage(page, ix_.KeyLength,
             pending_.data() + static_cast<size_t>(pendingCount_) * ix_.data.RecordSize);
  ++pendingCount_;
}

void IndexBuilder::WritePending() {
  if (pendingCount_ > 0) PutRecs(ix_.data, pendingFirst_, pendingCount_, pending_.data());
  pendingCount_ = 0;
}

void IndexBuilder::Add(const IndexKey& key, int32_t record) {
  IndexItem item;
  item.Key = key;
  if (item.Key.size() > ix_.KeyLength) item.Key.SetLength(ix_.KeyLength);
  item.RecordRef = record;
  if (any_) {
    const int c = CompareKeys(item.Key, item.RecordRef, last_, ix_.AllowDuplicates);
    if (c == 0) return;
    if (c < 0) Fail(ix_.data, 0, RecordCode::kIndexDamaged);  // not in order: a fault here
  }
  last_ = item;
  any_ = true;
  Push(0, item);
}

// The item goes onto the level's last page; when that page is full it goes up instead,
// between the full page and a new one that the following items fill.
void IndexBuilder::Push(size_t level, IndexItem item) {
  if (level == levels_.size()) {
    levels_.emplace_back();
    Level& fresh = levels_.back();
    fresh.curNumber = NewPage();
    // Below a new upper level stands the page just finished on the level under it.
    fresh.cur.LeftPage = level == 0 ? 0 : levels_[level - 1].prevNumber;
  }
  Level& l = levels_[level];
  if (l.cur.ItemCount < kPageCapacity) {
    l.cur.Item(++l.cur.ItemCount) = item;
    return;
  }
  if (l.hasPrev) Write(l.prevNumber, l.prev);
  l.prev = l.cur;
  l.prevNumber = l.curNumber;
  l.hasPrev = true;
  l.cur = IndexPage();
  l.curNumber = NewPage();
  l.cur.LeftPage = item.ChildPage;  // 0 on a leaf
  item.ChildPage = l.curNumber;
  // Where it lands: the level above, or further up when that one fills too.
  size_t landing = level + 1;
  while (landing < levels_.size() && levels_[landing].cur.ItemCount == kPageCapacity) ++landing;
  l.sepLevel = static_cast<int>(landing);
  Push(level + 1, item);
}

void IndexBuilder::Finish() {
  if (levels_.empty()) return;
  // Bottom up: a last page below the minimum takes items from the full page before it,
  // through the item between them (the last one that went up).
  for (size_t k = 0; k + 1 < levels_.size(); ++k) {
    Level& l = levels_[k];
    if (l.cur.ItemCount < kMinPageFill) {
      IndexPage& holder = levels_[static_cast<size_t>(l.sepLevel)].cur;
      IndexItem& sep = holder.Item(holder.ItemCount);
      std::vector<IndexItem> all;
      all.reserve(l.prev.ItemCount + 1 + l.cur.ItemCount);
      for (int i = 1; i <= l.prev.ItemCount; ++i) all.push_back(l.prev.Item(i));
      IndexItem middle = sep;
      middle.ChildPage = l.cur.LeftPage;
      all.push_back(middle);
      for (int i = 1; i <= l.cur.ItemCount; ++i) all.push_back(l.cur.Item(i));
      const size_t left = (all.size() - 1) / 2;
      const int32_t leftOfPrev = l.prev.LeftPage;
      l.prev = IndexPage();
      l.prev.LeftPage = leftOfPrev;
      for (size_t i = 0; i < left; ++i) l.prev.Item(static_cast<int>(i) + 1) = all[i];
      l.prev.ItemCount = static_cast<uint8_t>(left);
      sep = all[left];
      l.cur = IndexPage();
      l.cur.LeftPage = sep.ChildPage;
      sep.ChildPage = l.curNumber;
      for (size_t i = left + 1; i < all.size(); ++i)
        l.cur.Item(static_cast<int>(i - left)) = all[i];
      l.cur.ItemCount = static_cast<uint8_t>(all.size() - left - 1);
    }
    Write(l.prevNumber, l.prev);
    Write(l.curNumber, l.cur);
  }
  Level& top = levels_.back();
  Write(top.curNumber, top.cur);
  WritePending();
  ix_.RootPage = top.curNumber;
  ix_.data.RootPage = top.curNumber;
  ix_.data.RecordCount = nextPage_;
  WriteHeader(ix_.data);
  ix_.CursorLevel = 0;
}

void BuildIndex(IndexFile& ix, KeySorter& sorter) {
  RoutineScope scope("BuildIndex", true);
  EnsureStarted();
  IndexBuilder builder(ix);
  sorter.Merge([&](const IndexKey& key, int32_t record) { builder.Add(key, record); });
  builder.Finish();
  AccessOk = true;
}
