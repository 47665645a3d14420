#include "shared/records/page_stack.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "shared/records/access.h"
#include "shared/records/data_file.h"
#include "shared/records/records_internal.h"

using namespace records_detail;

// Never destroyed: indexes that are program globals let go of their slots at exit.
PageStackState& PageStack = *new PageStackState;

namespace {
PageStackState::Key KeyOf(const PageSlot& s) {
  return {s.owner, s.pageNumber};
}

void Unlink(int n) {
  PageStack.next[PageStack.prev[n]] = PageStack.next[n];
  PageStack.prev[PageStack.next[n]] = PageStack.prev[n];
}
// To the most-recently-used end.
void Touch(int n) {
  Unlink(n);
  int last = PageStack.prev[0];
  PageStack.next[last] = n;
  PageStack.prev[n] = last;
  PageStack.next[n] = 0;
  PageStack.prev[0] = n;
}

void WriteBack(PageSlot& s) {
  std::array<uint8_t, PageRecordSize(kMaxKeyLen)> image;
  EncodePage(s.page, s.owner->KeyLength, image.data());
  PutRec(s.owner->data, s.pageNumber, image.data());
  s.changed = false;
}

uint64_t gGenerations = 0;

// The least (or, for tests, most) recently used unpinned slot, its page written back and
// the slot emptied. Every slot pinned is a fault of the caller, never of the files: the
// operation would overwrite a page it still uses, so the program stops here in every build.
int TakeSlot() {
  EnsureStarted();
  const bool oldest = PageStack.replace == PageStackState::Replace::LeastRecent;
  int n = oldest ? PageStack.next[0] : PageStack.prev[0];
  while (n != 0 && PageStack.Slot(n).pins > 0) n = oldest ? PageStack.next[n] : PageStack.prev[n];
  if (n == 0) {
    std::fputs("page stack: every slot is pinned\n", stderr);
    std::abort();
  }
  PageSlot& s = PageStack.Slot(n);
  if (s.owner) {
    if (s.changed) WriteBack(s);
    PageStack.where.erase(KeyOf(s));
    s.owner = nullptr;
  }
  return n;
}

void Own(int n, IndexFile& ix, int32_t page) {
  PageSlot& s = PageStack.Slot(n);
  s.owner = &ix;
  s.pageNumber = page;
  s.changed = false;
  PageStack.where[KeyOf(s)] = n;
  Touch(n);
}
}  // namespace

namespace records_detail {
void ReservePageStack(int slots) {
  // Indexes still open keep no claim on slots of an earlier stack.
  PageStackState fresh;
  fresh.replace = PageStack.replace;
  fresh.generation = ++gGenerations;
  fresh.slots.resize(slots);
  fresh.prev.resize(slots + 1);
  fresh.next.resize(slots + 1);
  for (int i = 0; i <= slots; ++i) {
    fresh.next[i] = i == slots ? 0 : i + 1;
    fresh.prev[i] = i == 0 ? slots : i - 1;
  }
  PageStack = std::move(fresh);
}

void FreePageStack() {
  PageStackState none;
  none.generation = ++gGenerations;
  PageStack = std::move(none);
}

void DropIndexSlots(IndexFile& ix) {
  for (PageSlot& s : PageStack.slots) {
    if (s.owner != &ix) continue;
    PageStack.where.erase(KeyOf(s));
    s.owner = nullptr;
    s.changed = false;
  }
}
}  // namespace records_detail

PageRef::PageRef(int slot) : slot_(slot), generation_(PageStack.generation) {
  ++PageStack.Slot(slot).pins;
}

PageRef::PageRef(PageRef&& other) noexcept : slot_(other.slot_), generation_(other.generation_) {
  other.slot_ = 0;
}

PageRef& PageRef::operator=(PageRef&& other) noexcept {
  if (this != &other) {
    Unpin();
    slot_ = other.slot_;
    generation_ = other.generation_;
    other.slot_ = 0;
  }
  return *this;
}

void PageRef::Unpin() {
  // A reset of the record manager (after a fatal report, in a test) has dropped the pins.
  if (slot_ != 0 && generation_ == PageStack.generation) --PageStack.Slot(slot_).pins;
  slot_ = 0;
}

std::vector<int> PageStackOrder() {
  std::vector<int> order;
  if (PageStack.next.empty()) return order;
  for (int n = PageStack.next[0]; n != 0; n = PageStack.next[n]) order.push_back(n);
  return order;
}

int FetchPage(IndexFile& ix, int32_t n) {
  EnsureStarted();
  auto it = PageStack.where.find({&ix, n});
  if (it != PageStack.where.end()) {
    Touch(it->second);
    return it->second;
  }
  DataFile& f = ix.data;
  // A link to the header, beyond the file or to a page known to be free is a damaged tree.
  if (n < 1 || n >= f.RecordCount || KnownFree(f, n)) Fail(f, n, RecordCode::kIndexDamaged);
  int slot = TakeSlot();
  std::array<uint8_t, PageRecordSize(kMaxKeyLen)> image;
  GetRec(f, n, image.data());
  PageSlot& s = PageStack.Slot(slot);
  if (!DecodePage(image.data(), ix.KeyLength, s.page)) Fail(f, n, RecordCode::kIndexDamaged);
  Own(slot, ix, n);
  return slot;
}

PageRef PinPage(IndexFile& ix, int32_t n) {
  return PageRef(FetchPage(ix, n));
}

PageRef AllocPage(IndexFile& ix, int32_t& n) {
  int slot = TakeSlot();
  n = TakeRecordNumber(ix.data);
  Own(slot, ix, n);
  return PageRef(slot);
}

void MarkPageChanged(const PageRef& page) {
  PageStack.Slot(page.slot()).changed = true;
}

void ReleasePage(PageRef&& page) {
  const int slot = page.slot();
  page.Unpin();
  PageSlot& s = PageStack.Slot(slot);
  IndexFile& ix = *s.owner;
  PageStack.where.erase(KeyOf(s));
  s.owner = nullptr;
  s.changed = false;
  // DeleteRec's answer is not the index operation's.
  bool ok = AccessOk;
  DeleteRec(ix.data, s.pageNumber);
  if (!AccessOk) Fail(ix.data, s.pageNumber, RecordCode::kIndexDamaged);
  AccessOk = ok;
}

void WritePages(IndexFile& ix) {
  for (PageSlot& s : PageStack.slots)
    if (s.owner == &ix && s.changed) WriteBack(s);
}
