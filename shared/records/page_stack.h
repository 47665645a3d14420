// The page cache shared by all open indexes: a fixed number of slots (29 normally) with
// least-recently-used replacement; a changed page is written back only when its slot is
// taken for another page or its index is flushed or closed.
//
// A page used across a further fetch is held through a PageRef, which pins its slot: a
// pinned slot is never taken for another page, so correctness rests on the pins and not
// on the replacement order. No index operation pins more than three pages at once (a
// parent and the two children it mends), so kMinPageSlots slots serve a path of any
// depth: the cursor path is kept as page numbers, not pins.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "shared/records/index_file.h"

struct PageSlot {
  IndexPage page;
  IndexFile* owner = nullptr;  // nullptr: empty
  int32_t pageNumber = 0;
  bool changed = false;
  int pins = 0;  // PageRefs holding the slot
};

struct PageStackState {
  std::vector<PageSlot> slots;  // slot numbers are 1-based
  // Use order as a list over slot numbers: head is the least recently used. Index 0 is
  // the list's anchor.
  std::vector<int> prev, next;
  // Where each cached (index, page) sits, so a lookup costs the same for any stack size.
  struct Key {
    const IndexFile* owner;
    int32_t page;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.owner) ^
             (static_cast<size_t>(k.page) * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<Key, int, KeyHash> where;
  // Which unpinned slot is taken for a page not in the stack. Tests take the most
  // recently used to show that nothing in use rests on the order.
  enum class Replace { LeastRecent, MostRecent } replace = Replace::LeastRecent;
  // Changes with every new stack, so a PageRef outliving its stack lets go of nothing.
  uint64_t generation = 0;

  int Size() const { return static_cast<int>(slots.size()); }
  PageSlot& Slot(int n) { return slots[n - 1]; }
};
extern PageStackState& PageStack;

// Slot numbers from least to most recently used (the order table).
std::vector<int> PageStackOrder();

// A page pinned in its slot for as long as the reference lives. Move-only; the same
// page may be pinned by several references (the pins are counted).
class PageRef {
 public:
  PageRef() = default;
  explicit PageRef(int slot);
  PageRef(PageRef&& other) noexcept;
  PageRef& operator=(PageRef&& other) noexcept;
  PageRef(const PageRef&) = delete;
  PageRef& operator=(const PageRef&) = delete;
  ~PageRef() { Unpin(); }

  int slot() const { return slot_; }
  IndexPage& operator*() const { return PageStack.Slot(slot_).page; }
  IndexPage* operator->() const { return &PageStack.Slot(slot_).page; }
  // Lets go of the pin before the reference ends.
  void Unpin();

 private:
  int slot_ = 0;
  uint64_t generation_ = 0;
};

// Used inside the index operations; open for tests.
// The slot holding page n of the index, read in if needed; becomes most recently used.
// The slot number is good only until the next fetch: hold a PageRef across one.
int FetchPage(IndexFile& ix, int32_t n);
// FetchPage with the page pinned.
PageRef PinPage(IndexFile& ix, int32_t n);
// A pinned slot for a new page numbered as AddRec would number it; nothing is written
// and the image is not cleared.
PageRef AllocPage(IndexFile& ix, int32_t& n);
void MarkPageChanged(const PageRef& page);
// The page joins its index file's free chain; the slot is emptied and the reference let go.
void ReleasePage(PageRef&& page);
// Writes back every changed page of the index (the slots stay owned).
void WritePages(IndexFile& ix);
