#include "shared/docket/docket_files.h"

#include <iterator>
#include <new>
#include <string>

#include "shared/docket/docket_archive.h"
#include "shared/platform/files.h"
#include "shared/records/access.h"

DataFile DocketFile;
IndexFile ClientIndex;
IndexFile DueDateIndex;
IndexFile AttorneyIndex;
IndexFile RefNoIndex;

namespace {
constexpr int kDuplicates = kDocketIndexDuplicates;

void MakeDocketIndex(DocketIndexId id) {
  MakeIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id), kDuplicates);
}

}  // namespace

namespace {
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
      for (size_t j = 0; j < i; ++j) CloseIndex(DocketIndexFile(kDocketIndexes[j]));
      CloseFile(DocketFile);
      AccessOk = false;
      return false;
    }
  }
  return true;
}

void CloseDocketFiles() {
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
  DecodeDocketEntry(bytes.data(), entry);
}

void PutEntry(int32_t recordNumber, const DocketEntry& entry) {
  DocketRecordBytes bytes = EncodeDocketEntry(entry);
  PutRec(DocketFile, recordNumber, bytes.data());
}

void AddKeysOfEntry(int32_t recordNumber, const DocketEntry& entry) {
  for (const DocketKey& k : KeysOfEntry(entry)) {
    IndexKey key(k.key);
    AddKey(DocketIndexFile(k.index), recordNumber, key);
  }
}

void RebuildDocketIndex(DocketIndexId id) {
  MakeDocketIndex(id);
  IndexFile& ix = DocketIndexFile(id);
  int32_t count = FileRecordCount(DocketFile);
  DocketEntry entry;
  for (int32_t r = 1; r < count; ++r) {
    if (DocketFile.freeRecords.count(r)) continue;  // deleted: its slot is on the free chain
    DocketRecordBytes bytes{};
    GetRec(DocketFile, r, bytes.data());
    // A blank slot or garbage is no entry and has no keys.
    if (!IsSoundDocketEntry(bytes.data(), entry)) continue;
    for (const DocketKey& k : KeysOfEntry(entry)) {
      if (k.index != id) continue;
      IndexKey key(k.key);
      AddKey(ix, r, key);
    }
  }
  AccessOk = true;
}

void ResetDocketFiles() {
  DocketFile.~DataFile();
  new (&DocketFile) DataFile();
  for (DocketIndexId id : kDocketIndexes) {
    IndexFile& ix = DocketIndexFile(id);
    ix.~IndexFile();
    new (&ix) IndexFile();
  }
  ResetArchive();
}
