// The check of the docket files after a program stopped without closing them, and the
// repair. The free chain alone says which records are free; every other record is an
// entry when its bytes are a sound entry, a blank slot when they are all zero, and
// garbage otherwise. The indexes must hold exactly the keys of the entries. The repair
// keeps every entry (mending a link left in its first bytes), frees blank slots, sets
// garbage aside and rebuilds the indexes that do not match; before it removes anything
// (garbage, index entries naming no entry) the damaged files are copied into a dated
// folder beside the docket.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/docket/docket_files.h"

struct DocketCheckResult {
  // Records on no free chain whose bytes are no entry and not blank: set aside (their
  // bytes kept in the copies, their slots freed).
  std::vector<int32_t> strayRecords;
  // All-zero records on no free chain inside the file: no entry, freed.
  std::vector<int32_t> blankRecords;
  // From this record on to the end of the file every record is blank and none is free:
  // cut off. FileRecordCount when there is no such run.
  int32_t blankTailFrom = 0;
  // Entries whose first four bytes hold something other than 0: kept, the link mended.
  std::vector<int32_t> linksToMend;
  // Client, due date, attorney, reference: false when the index file is damaged or does
  // not hold exactly the keys of the live entries. A missing index counts as matching:
  // opening the docket rebuilds it anyway.
  std::array<bool, 4> indexMatches{true, true, true, true};
  // Entries of each index that name no live entry (its rebuild drops them); -1 when the
  // index could not be read, so what it held is unknown.
  std::array<int64_t, 4> droppedIndexEntries{};
  int32_t liveEntries = 0;
  int32_t recordCount = 0;  // of the data file when it was checked, header included
  // The check was stopped (Esc) before it was through; nothing else here is complete.
  bool stopped = false;

  int MismatchedIndexes() const;
  int32_t BlankCount() const;
  bool Sound() const;
  // The repair would take away something that was stored: garbage or index entries.
  bool RemovesAnything() const;
};

// Told how far a long walk has come; answers false to stop it.
using CheckProgress = bool (*)(int64_t done, int64_t total);

// With DocketFile open and the four indexes closed. Reads only. progress (may be empty) is
// told every few thousand records.
DocketCheckResult CheckDocketFiles(CheckProgress progress = nullptr);

// With DocketFile open and that index closed: the stored index is sound and holds
// exactly the keys of the live entries (what the lister must know before it lists).
bool DocketIndexMatches(DocketIndexId id);

// Mends links, frees blank slots (cutting a blank end off), sets garbage aside and
// rebuilds every index that does not match; each rebuilt index is on disk and closed
// again when this returns. The copies must have been made first when the result
// RemovesAnything. progress (may be empty) is told each index before it is rebuilt.
void RepairDocketFiles(const DocketCheckResult& check, void (*progress)(DocketIndexId) = nullptr);

// Copies the docket files that are there (data file and indexes) into a new folder
// beside them named after the date and time, e.g. WXBSAVED-19900620-093000; 0 or the
// code of the failure, the folder's name in folder. With names, only those of the five.
int CopyDocketAside(std::string& folder, const std::vector<std::string>& names = {});

// A record of DocketFile that holds an entry: on no free chain, and a sound entry.
bool IsLiveDocketRecord(int32_t record, DocketEntry& entry);
