// The check of the docket files after a program stopped without closing them: the data
// file's records against its free chain, and every index against the keys of the live
// entries. The repair reuses the index rebuild.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "shared/docket/docket_files.h"

struct DocketCheckResult {
  // Slots on no free chain that hold no entry: a record being taken from the chain or put
  // on it when the program stopped (its first four bytes still a chain link).
  std::vector<int32_t> strayRecords;
  // Client, due date, attorney, reference: false when the index file is damaged or does
  // not hold exactly the keys of the live entries. A missing index counts as matching:
  // opening the docket rebuilds it anyway.
  std::array<bool, 4> indexMatches{true, true, true, true};
  int32_t liveEntries = 0;

  int MismatchedIndexes() const;
  bool Sound() const { return strayRecords.empty() && MismatchedIndexes() == 0; }
};

// With DocketFile open and the four indexes closed. Reads only.
DocketCheckResult CheckDocketFiles();
// Puts the stray records on the free chain and rebuilds every index that does not match;
// each rebuilt index is on disk and closed again when this returns. progress (may be
// empty) is told each index before it is rebuilt.
void RepairDocketFiles(const DocketCheckResult& check, void (*progress)(DocketIndexId) = nullptr);

// A record of DocketFile that holds a live entry: not on the free chain, and no chain link
// in its first four bytes.
bool IsLiveDocketRecord(int32_t record, DocketEntry& entry);
