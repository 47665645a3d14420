// Damage to the docket files found at a start, and the repairs that need no guess: an
// index whose header or root cannot be what the record manager wrote is rebuilt from the
// data file, and a data file whose header or free chain cannot be trusted gets a new
// header built from its records (the indexes witnessing which are entries).
#pragma once
#include <cstdint>
#include <vector>

#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"

// With DocketFile open: a record on no free chain holds a sound entry. Stops at the first.
bool DocketHoldsAnEntry();

// With DocketFile open and the indexes closed: the indexes that are there but whose
// header, free chain or root page cannot be what the record manager wrote, or that are
// empty beside a data file holding an entry. Reads the top of each index only.
std::vector<DocketIndexId> DamagedDocketIndexes();

// What a new header for WXBFIL.DAT was built from.
struct DocketHeaderRepair {
  int32_t recordCount = 0;  // of the file before, header included
  int32_t entries = 0;      // sound entries: all kept
  int32_t linksMended = 0;  // of them, with something other than 0 in their first bytes
  // Of the entries, those that no sound index named (-1: no index could be read, so none
  // could witness). They are kept: a lost deadline is worse than one to delete again.
  int32_t unnamed = -1;
  // Records before the last entry as a deleted record is left: on the new free chain.
  int32_t freeRecords = 0;
  // Records before the last entry that are neither an entry nor free: set aside (their
  // bytes are in the copies), on the new free chain.
  int32_t setAside = 0;
  int32_t cutOff = 0;    // records after the last entry, cut off the file
  bool stopped = false;  // progress asked to stop before anything was written
  int error = 0;         // the DOS code of a read or write that failed; 0 when none did
};

// With DocketFile closed, the copies made: sorts every record of WXBFIL.DAT into entry,
// free or set aside, then writes a new header with a fresh free chain through every
// record below the last entry that is not one, mends entries' links and cuts the file
// after the last entry. progress (may be empty) is told every few thousand records of the
// first pass, which writes nothing and may be stopped.
DocketHeaderRepair RebuildDocketHeader(CheckProgress progress = nullptr);
