// Building a whole index at once: the keys of every entry gathered and sorted within a
// fixed amount of memory (sorted runs spilled to a scratch file, then merged), and the
// tree written bottom-up from the sorted entries. Used wherever an index is made from all
// of a data file: the rebuilds, the repair after an unclean stop, the converter, and the
// check that compares an index with the entries it should hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shared/platform/files.h"
#include "shared/records/data_file.h"
#include "shared/records/index_file.h"

// Memory a sorter keeps for its run before it goes to the scratch file.
inline constexpr size_t kDefaultSortBudget = size_t{4} << 20;

// Gathers (key, record) pairs in any order and gives them back in index order. Keys are
// cut to the key length. Equal pairs come back once; without duplicates, equal keys once
// (the lowest record number). Runs that outgrow the budget go to a scratch file of the
// given name in the current directory, which is erased again; a failure there is fatal,
// unless the sorter may stay in memory: then a scratch file that cannot be made (a
// read-only share) keeps every pair in memory instead.
class KeySorter {
 public:
  KeySorter(int keyLength, bool duplicates, std::string scratchName,
            size_t budgetBytes = kDefaultSortBudget, bool mayStayInMemory = false);
  ~KeySorter();
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;

  struct Item {
    IndexKey key;
    int32_t record = 0;
  };

  void Add(const IndexKey& key, int32_t record);
  // Calls out for each pair in order; the sorter is empty afterwards.
  void Merge(const std::function<void(const IndexKey&, int32_t)>& out);
  // The same order one pair at a time: the next pair, false when there are no more (the
  // sorter is empty then). No Add once the first pair was taken.
  bool Next(Item& item);
  int KeyLength() const { return keyLength_; }
  bool Duplicates() const { return duplicates_; }

 private:
  class RunReader;
  struct Head {
    Item item;
    size_t run;
  };
  void Spill();
  void StartMerge();
  bool NextUnique(Item& item);
  void CloseScratch();
  size_t ItemBytes() const { return static_cast<size_t>(keyLength_) + 5; }

  int keyLength_;
  bool duplicates_;
  size_t runLimit_;
  std::vector<Item> run_;
  struct Run {
    int64_t offset;
    int64_t count;
  };
  std::vector<Run> runs_;
  DataFile scratch_;  // named for the fatal report; written through its handle
  int64_t scratchEnd_ = 0;
  bool mayStayInMemory_;
  bool inMemory_ = false;  // the scratch file could not be made
  // While merging: the runs read back, the head item of each, the in-memory position.
  bool merging_ = false;
  std::vector<RunReader> readers_;
  std::vector<Head> heads_;  // a heap, the earliest item on top
  size_t memoryAt_ = 0;
  bool anyGiven_ = false;
  Item previous_;
};

// Fills an open, empty index from entries that come in index order. Every page is full
// (56 items) but the last two of each level, which share what is left between them (28 at
// least each), so the tree is one a sequence of AddKey could have made, with the fewest
// pages. Pages go straight to the file, past the page stack.
class IndexBuilder {
 public:
  explicit IndexBuilder(IndexFile& ix);
  // In index order; a pair equal to the one before is skipped.
  void Add(const IndexKey& key, int32_t record);
  // Writes the pages still held and the header naming the root.
  void Finish();

 private:
  struct Level {
    IndexPage prev, cur;
    int32_t prevNumber = 0, curNumber = 0;
    bool hasPrev = false;
    int sepLevel = -1;  // where the item between prev and cur went up to
  };
  void Push(size_t level, IndexItem item);
  int32_t NewPage();
  // Pages with consecutive numbers are gathered and go to the file in one write.
  void Write(int32_t number, const IndexPage& page);
  void WritePending();

  IndexFile& ix_;
  std::vector<Level> levels_;
  int32_t nextPage_ = 1;
  bool any_ = false;
  IndexItem last_;
  size_t pageBytes_;
  std::vector<uint8_t> pending_;  // encoded pages, numbered from pendingFirst_ on
  int32_t pendingFirst_ = 0, pendingCount_ = 0;
};

// Empties an open index and fills it with what the sorter holds.
void BuildIndex(IndexFile& ix, KeySorter& sorter);
