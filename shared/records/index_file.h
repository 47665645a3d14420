// B-tree indexes: keys (up to 30 characters) mapped to record numbers, each index a file
// of page records (the data-file layout of data_file.h), every page holding complete
// entries. Pages are cached in the shared PageStack and written back lazily; the header is
// rewritten whenever the root or the file's free chain changes.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "shared/platform/pstring.h"
#include "shared/records/data_file.h"

inline constexpr int kMaxKeyLen = 30;
inline constexpr int kPageCapacity = 56;
inline constexpr int kMinPageFill = 28;
// Depth a sound tree can reach: every page but the root has at least 29 children, so 2^31
// pages never make more than 8 levels. A path deeper than this is a damaged index.
inline constexpr int kMaxTreeDepth = 16;

using IndexKey = PString<kMaxKeyLen>;

struct IndexItem {
  int32_t RecordRef = 0;
  int32_t ChildPage = 0;  // keys between this item and the next; 0 = none
  IndexKey Key;
};

// A page in memory, every item in the full layout. Items are 1-based: Item(1..56).
struct IndexPage {
  uint8_t ItemCount = 0;
  int32_t LeftPage = 0;  // keys below item 1; 0 on a leaf
  std::array<IndexItem, kPageCapacity> Items{};
  IndexItem& Item(int i) { return Items[i - 1]; }
  const IndexItem& Item(int i) const { return Items[i - 1]; }
};

// Bytes of a page record for a key length: (keyLength + 9) x 56 + 5.
constexpr int PageRecordSize(int keyLength) {
  return (keyLength + 9) * kPageCapacity + 5;
}
// The stored page record (packed to the key length) and back. Decode answers false when
// the bytes cannot be a page this manager wrote (more than 56 items, a key longer than the
// key length, child links that do not agree with LeftPage).
void EncodePage(const IndexPage& page, int keyLength, uint8_t* out);
bool DecodePage(const uint8_t* in, int keyLength, IndexPage& page);

struct CursorStep {
  int32_t page = 0;
  int32_t index = 0;  // current item, or the item whose child the path went down (0: LeftPage)
};

// One open index. Owned by the caller; pages in the PageStack point at it, so it stays
// where it is while open.
struct IndexFile {
  IndexFile() = default;
  // An index still open gives up its cached pages unwritten (as when a program stops).
  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  DataFile data;  // the file of pages
  bool AllowDuplicates = false;
  uint8_t KeyLength = 0;
  int32_t RootPage = 0;     // 0 = empty
  int32_t CursorLevel = 0;  // 0 = no current position
  // CursorPath[1..CursorLevel]: root to the current item ([0] unused).
  std::array<CursorStep, kMaxTreeDepth + 1> CursorPath{};
};

// Order of (key, record) against an item: bytes unsigned, a prefix sorts first; equal
// keys are ordered by record number only when duplicates are allowed. <0, 0, >0.
int CompareKeys(const IndexKey& key, int32_t recordRef, const IndexItem& item,
                bool allowDuplicates);
// The same order between two (key, record) pairs.
int CompareKeys(const IndexKey& key, int32_t recordRef, const IndexKey& otherKey, int32_t otherRef,
                bool allowDuplicates);

// Creates an empty index (a failed creation is fatal here); key length 1..30 (above: 1002).
void MakeIndex(IndexFile& ix, std::string_view name, int keyLength, int duplicates);
// Opens an existing index; AccessOk false when it cannot be opened. A file made with
// another key length is fatal (1004).
void OpenIndex(IndexFile& ix, std::string_view name, int keyLength, int duplicates);
// The same for reading only: finds and walks work, closing writes nothing, and a change
// is refused with the fatal report (5).
void OpenIndexForReading(IndexFile& ix, std::string_view name, int keyLength, int duplicates);
// Writes back the index's changed pages and the header, frees its slots, closes.
void CloseIndex(IndexFile& ix);
// Writes back the index's changed pages and the header and makes them durable; the index
// stays open and its pages stay cached.
void FlushIndex(IndexFile& ix);

// Every open file taken anew from the disk, as another program may have changed it since:
// each data file and index reopened by its name (a file replaced meanwhile is then the new
// one) and its header read; what this run knew of its records forgotten; index pages
// dropped from the cache, and each index's position put back on its item (where another
// program removed the item: just below where it was). Nothing is written, so it is for a
// program that has nothing unwritten: after FlushOpenFiles, or having changed nothing.
void RefreshOpenFiles();
// Every open file's changes written and made durable (FlushIndex, FlushFile each); files
// opened for reading are left alone.
void FlushOpenFiles();

// AddKey, DeleteKey, FindKey and SearchKey cut the caller's key to KeyLength in place.
// Exact search; with duplicates the entry of that key with the lowest record number.
void FindKey(IndexFile& ix, int32_t& recordRef, IndexKey& key);
// First entry at or above the key.
void SearchKey(IndexFile& ix, int32_t& recordRef, IndexKey& key);
// Puts the cursor on the entry (key, recordRef) itself in one descent, the record number
// breaking the tie among equal keys. AccessOk false (and no position) when the index does
// not hold that entry.
void LocateKey(IndexFile& ix, int32_t recordRef, IndexKey& key);
// The entry after / before the current one; from no position the first / last. Running
// off an end answers AccessOk false once and clears the position.
void NextKey(IndexFile& ix, int32_t& recordRef, IndexKey& key);
void PrevKey(IndexFile& ix, int32_t& recordRef, IndexKey& key);
// Inserts (key, record); AccessOk false when already present. Clears the position.
void AddKey(IndexFile& ix, int32_t recordRef, IndexKey& key);
// Removes the entry; recordRef receives the removed entry's record number (without
// duplicates the given one is not used for matching). AccessOk false when not found.
void DeleteKey(IndexFile& ix, int32_t& recordRef, IndexKey& key);
