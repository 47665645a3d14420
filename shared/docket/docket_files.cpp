/*
 * Handles the docket data file and its four indexes as one set: making, opening, closing and
 * flushing them, moving entries in and out of records, and rebuilding indexes. In a rebuild,
 * ForEachDocketRecord feeds each sound entry to DocketKeySorts, and the sorted keys then fill
 * freshly made indexes. The functions share the descriptors in DocketFiles, and opening reports
 * through the AccessOk flag. The data file must be open before entries are read or indexes
 * rebuilt.
 */
#include "shared/docket/docket_files.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>

#include "shared/docket/docket_archive.h"
#include "shared/platform/files.h"
#include "shared/records/access.h"

DocketFileSet DocketFiles;
// Bound once to a member of DocketFiles, like the four below, so the set must stay at its address
// for the whole run.
DataFile& DocketFile = DocketFiles.data;
IndexFile& ClientIndex = DocketFiles.client;
IndexFile& DueDateIndex = DocketFiles.dueDate;
IndexFile& AttorneyIndex = DocketFiles.attorney;
IndexFile& RefNoIndex = DocketFiles.refNo;

namespace {
constexpr int kDuplicates = kDocketIndexDuplicates;

// Name, key length and duplicates come from the same table that OpenDocketFiles uses, so an index
// is made and opened with the same values.
void MakeDocketIndex(DocketIndexId id) {
  MakeIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id), kDuplicates);
}

}  // namespace

namespace {
// DocketIndex uses the id as a subscript, so table position, list position and id value must
// agree. A new or moved index that breaks this stops the build.
constexpr bool TableInOrder() {
  for (size_t i = 0; i < std::size(kDocketIndexes); ++i) {
    if (kDocketIndexInfo[i].id != kDocketIndexes[i] || static_cast<size_t>(kDocketIndexes[i]) != i)
      return false;
  }
  return std::size(kDocketIndexInfo) == std::size(kDocketIndexes);
}
static_assert(TableInOrder(), "kDocketIndexInfo is looked up by DocketIndexId");
}  // namespace

void CreateDocketFiles(char selector) {
  if (selector == 'B' || selector == 'D') MakeFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (selector == 'B' || selector == 'I') {
    for (DocketIndexId id : kDocketIndexes) MakeDocketIndex(id);
  }
}

bool OpenDocketFiles() {
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) return false;
  for (size_t i = 0; i < std::size(kDocketIndexes); ++i) {
    DocketIndexId id = kDocketIndexes[i];
    OpenIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id), kDuplicates);
    if (!AccessOk) {
      // Undoes only what was opened: if the third index fails (i is 2), the client and due date
      // indexes are closed, then the data file.
      for (size_t j = 0; j < i; ++j) CloseIndex(DocketIndexFile(kDocketIndexes[j]));
      CloseFile(DocketFile);
      // Set again after the closes, so that the caller sees the failed open and not the outcome of
      // a close.
      AccessOk = false;
      return false;
    }
  }
  return true;
}

void CloseDocketFiles() {
  // Closes all five without asking whether they are open; CloseOpenDocketFiles is the one for a
  // partly open set.
  CloseFile(DocketFile);
  for (DocketIndexId id : kDocketIndexes) CloseIndex(DocketIndexFile(id));
}

void CloseOpenDocketFiles() {
  if (DocketFile.open) CloseFile(DocketFile);
  for (DocketIndexId id : kDocketIndexes) {
    if (DocketIndexFile(id).data.open) CloseIndex(DocketIndexFile(id));
  }
}

void FlushDocketFiles() {
  FlushFile(DocketFile);
  for (DocketIndexId id : kDocketIndexes) FlushIndex(DocketIndexFile(id));
}

void GetEntry(int32_t recordNumber, DocketEntry& entry) {
  DocketRecordBytes bytes{};
  GetRec(DocketFile, recordNumber, bytes.data());
  // The answer is ignored: a record with a bad length byte comes back with that field clamped. Nor
  // is the record tested for being free.
  DecodeDocketEntry(bytes.data(), entry);
}

void PutEntry(int32_t recordNumber, const DocketEntry& entry) {
  DocketRecordBytes bytes = EncodeDocketEntry(entry);
  // Writes the record alone. Index keys are not touched, so a change to a keyed field needs its
  // keys changed separately.
  PutRec(DocketFile, recordNumber, bytes.data());
}

void AddKeysOfEntry(int32_t recordNumber, const DocketEntry& entry) {
  for (const DocketKey& k : KeysOfEntry(entry)) {
    IndexKey key(k.key);
    AddKey(DocketIndexFile(k.index), recordNumber, key);
  }
}

namespace {
constexpr size_t kRecordsPerRead = 256;
}  // namespace

DocketKeySorts::DocketKeySorts(std::array<bool, 4> chosen, bool forChecking) {
  for (DocketIndexId id : kDocketIndexes) {
    const size_t i = static_cast<size_t>(id);
    // An index not chosen keeps a null sorter, which the other methods take as nothing to do.
    if (!chosen[i]) continue;
    const std::string scratch = DocketIndex(id).scratchName;
    sorters_[i] = std::make_unique<KeySorter>(DocketIndexKeyLength(id), kDuplicates != 0,
                                              forChecking ? OwnScratchName(scratch) : scratch,
                                              kDefaultSortBudget, forChecking);
  }
}

void DocketKeySorts::Add(int32_t recordNumber, const DocketEntry& entry) {
  const std::vector<DocketKey> keys = KeysOfEntry(entry);
  for (size_t k = 0; k < keys.size(); ++k) {
    KeySorter* sorter = sorters_[static_cast<size_t>(keys[k].index)].get();
    if (!sorter) continue;
    // A key given twice for one entry (the same initials in two attorney fields) is
    // stored once.
    bool again = false;
    // The index is compared too, as the same text may be a key in two indexes and is needed in
    // both. Initials AB, CD, AB give two attorney keys.
    for (size_t j = 0; j < k && !again; ++j)
      again = keys[j].index == keys[k].index && keys[j].key == keys[k].key;
    if (!again) sorter->Add(IndexKey(keys[k].key), recordNumber);
  }
}

void DocketKeySorts::Build(DocketIndexId id, IndexFile& ix) {
  if (KeySorter* sorter = sorters_[static_cast<size_t>(id)].get()) BuildIndex(ix, *sorter);
}

void DocketKeySorts::Merge(DocketIndexId id,
                           const std::function<void(const IndexKey&, int32_t)>& out) {
  if (KeySorter* sorter = sorters_[static_cast<size_t>(id)].get()) sorter->Merge(out);
}

bool DocketKeySorts::Next(DocketIndexId id, KeySorter::Item& item) {
  KeySorter* sorter = sorters_[static_cast<size_t>(id)].get();
  return sorter && sorter->Next(item);
}

void ForEachDocketRecord(const std::function<void(int32_t, const DocketEntry&)>& visit) {
  const int32_t count = FileRecordCount(DocketFile);
  std::vector<uint8_t> bytes(kRecordsPerRead * kDocketEntrySize);
  DocketEntry entry;
  for (int32_t first = 1; first < count; first += static_cast<int32_t>(kRecordsPerRead)) {
    // The count includes the header slot. With count 600 the reads cover records 1 to 256, 257 to
    // 512, and the last 87, 513 to 599.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(kRecordsPerRead), count - first);
    GetRecs(DocketFile, first, n, bytes.data());
    for (int32_t i = 0; i < n; ++i) {
      const int32_t r = first + i;
      // Must be asked besides the soundness test, which ignores the link bytes: a deleted record
      // with its fields intact would pass as an entry.
      if (RecordIsFree(DocketFile, r)) continue;  // deleted: its slot is on the free chain
      // A blank slot or garbage is no entry and has no keys.
      if (!IsSoundDocketEntry(bytes.data() + static_cast<size_t>(i) * kDocketEntrySize, entry))
        continue;
      // The same entry object is filled again for the next record, so a visitor must copy what it
      // wants to keep.
      visit(r, entry);
    }
  }
}

void RebuildDocketIndexes(std::array<bool, 4> chosen,
                          const std::function<void(DocketIndexId)>& before,
                          const std::function<void(DocketIndexId)>& after) {
  DocketKeySorts sorts(chosen);
  // All keys are gathered before the first index is emptied, so one pass over the data file serves
  // every chosen index.
  ForEachDocketRecord([&](int32_t r, const DocketEntry& entry) { sorts.Add(r, entry); });
  for (DocketIndexId id : kDocketIndexes) {
    if (!chosen[static_cast<size_t>(id)]) continue;
    if (before) before(id);
    // Has to come before Build, which needs an index that is open and just made.
    MakeDocketIndex(id);
    sorts.Build(id, DocketIndexFile(id));
    if (after) after(id);
  }
  AccessOk = true;
}

void RebuildDocketIndex(DocketIndexId id) {
  std::array<bool, 4> chosen{};
  chosen[static_cast<size_t>(id)] = true;
  RebuildDocketIndexes(chosen);
}

void ResetDocketFiles() {
  // The descriptors cannot be assigned (the record manager knows them by address): made
  // afresh in place.
  DocketFiles.~DocketFileSet();
  // Built in the same storage, so the references above and the pointers in kDocketIndexInfo still
  // lead to the new descriptors.
  new (&DocketFiles) DocketFileSet();
  ResetArchive();
}
