// Storing, changing, deleting and finding docket entries in the open docket files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "shared/docket/docket_entry.h"
#include "shared/records/index_file.h"

// Stores a new entry with all its keys; its record number comes back. Everything is on
// disk when it returns, the files stay open, no index has a position, and the normal
// colours are set (as closing the docket files sets them).
void AddEntry(const DocketEntry& entry, int32_t& recordNumber);
// Rewrites the record and replaces only the keys whose fields changed. When the old
// reference was empty and the reference changed, oldEntry.RefNo receives BlankKey.
void UpdateEntry(int32_t recordNumber, const DocketEntry& newEntry, DocketEntry& oldEntry);
// Keeps the entry in the archive (WXBARC.DAT, on the disk), then removes its keys and
// its record; every step that fails shows the problem box
// and the next step follows. An empty reference becomes BlankKey in the caller's entry.
void DeleteEntry(DocketEntry& entry, int32_t recordNumber);
// Clean-Up's delete of many: every entry into the archive, on the disk in one go, then
// each off the docket (progress told after each), the docket files flushed once.
void DeleteEntries(const std::vector<int32_t>& records,
                   const std::function<void(size_t done)>& progress = {});
// With the archive open: its entry back onto the docket with all its keys (record number
// out, everything on the disk, as AddEntry), then out of the archive.
void PutBackArchivedEntry(int32_t archiveRecord, int32_t& recordNumber);
void ShowDeleteProblem();

// An entry as it was read to be shown and edited. The record's bytes are kept so that a
// store can tell whether another program changed the record since.
struct HeldEntry {
  int32_t record = 0;
  DocketRecordBytes bytes{};
  DocketEntry entry;
};
// Reads the record into `held`.
void HoldEntry(int32_t recordNumber, HeldEntry& held);

// What became of a held entry by the time it is stored.
enum class HeldEntryState {
  Unchanged,
  Changed,   // another version of the same entry stands in its record (in `now`)
  Deleted,   // taken off the docket: its record is free, past the file's end, or no entry
  Replaced,  // taken off the docket (it is in the archive), and its record now holds
             // another entry (in `now`)
};
// Reads the record again and compares it with the bytes held. Equal values (and chain
// bytes) in different bytes, as a rewrite of the same entry leaves, count as unchanged.
HeldEntryState CheckHeldEntry(const HeldEntry& held, HeldEntry& now);
// Stores the edited entry over the held one only where the record still holds what was
// read: then `held` holds what was stored and Unchanged comes back. Otherwise nothing is
// written, and what stands there now comes back in `now`.
HeldEntryState StoreHeldEntry(HeldEntry& held, const DocketEntry& edited, HeldEntry& now);
// Deletes the held entry only where the record still holds what was read; otherwise as
// StoreHeldEntry.
HeldEntryState DeleteHeldEntry(HeldEntry& held, HeldEntry& now);
// Adds the edited entry of one that was deleted meanwhile as a new entry; `held` then
// holds it.
void AddHeldEntryAnew(HeldEntry& held, const DocketEntry& edited);

// Asks for an order: C, D, A, R, Q, or 27 for Esc.
void AskSearchOrder(uint8_t& letter);

// The orders are C (client), D (due date), A (attorney) and R (reference); any other
// letter does nothing. AccessOk tells whether an entry was found.
// The first entry at or above the value; the caller's text is not changed.
void SearchInOrder(std::string_view value, char order, int32_t& recordNumber);
// The same, but the value is cut to the order's key length in place.
void SearchInOrder(IndexKey& value, char order, int32_t& recordNumber);
// One step in the order; AccessOk false when the end (start) was passed.
void NextInOrder(char order, int32_t& recordNumber, IndexKey& key);
void PrevInOrder(char order, int32_t& recordNumber, IndexKey& key);
// The next (previous) entry, wrapping past the end (start). AccessOk false only when
// the order holds no entry at all.
void StepForward(char order, int32_t& recordNumber);
void StepBack(char order, int32_t& recordNumber);
// Puts the order's position on the item (key, recordNumber) in one descent; AccessOk false
// (and no position) when the order does not hold it.
void LocateInOrder(char order, int32_t recordNumber, IndexKey& key);
// Puts the order's position on this entry (recordNumber is the one wanted), found by its
// own key in that order. When the index does not hold it there, the order is walked; that
// stops after one full round with AccessOk false when the order does not hold it at all.
void LocateEntry(const DocketEntry& entry, char order, int32_t& recordNumber);
// The first entry at or above this entry's own key in the order, wrapping to the first
// entry past the end (for an entry no longer there); AccessOk false when the order is
// empty.
void SearchFromEntry(const DocketEntry& entry, char order, int32_t& recordNumber);
