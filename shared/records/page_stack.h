// The page cache shared by all open indexes: a fixed number of slots (29 normally) with
// least-recently-used replacement; a changed page is written back only when its slot is
// taken for another page or its index is flushed or closed.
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

  int Size() const { return static_cast<int>(slots.size()); }
  PageSlot& Slot(int n) { return slots[n - 1]; }
};
extern PageStackState& PageStack;

// Slot numbers from least to most recently used (the order table).
std::vector<int> PageStackOrder();

// Used inside the index operations; open for tests.
// The slot holding page n of the index, read in if needed; becomes most recently used.
int FetchPage(IndexFile& ix, int32_t n);
// A slot for a new page numbered as AddRec would number it; nothing is written and the
// image is not cleared.
int AllocPage(IndexFile& ix, int32_t& n);
void MarkPageChanged(int slot);
// The slot's page joins its index file's free chain; the slot is emptied.
void ReleasePage(int slot);
// Writes back every changed page of the index (the slots stay owned).
void WritePages(IndexFile& ix);
