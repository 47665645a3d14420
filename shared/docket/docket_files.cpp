#include "shared/docket/docket_files.h"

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
constexpr const auto& kIndexes = kDocketIndexes;
constexpr int kDuplicates = kDocketIndexDuplicates;

void MakeDocketIndex(DocketIndexId id) {
  MakeIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id), kDuplicates);
}

}  // namespace

IndexFile& DocketIndexFile(DocketIndexId id) {
  switch (id) {
    case DocketIndexId::Client:
      return ClientIndex;
    case DocketIndexId::DueDate:
      return DueDateIndex;
    case DocketIndexId::Attorney:
      return AttorneyIndex;
    case DocketIndexId::RefNo:
      break;
  }
  return RefNoIndex;
}

const char* DocketIndexName(DocketIndexId id) {
  switch (id) {
    case DocketIndexId::Client:
      return kClientIndexName;
    case DocketIndexId::DueDate:
      return kDueDateIndexName;
    case DocketIndexId::Attorney:
      return kAttorneyIndexName;
    case DocketIndexId::RefNo:
      break;
  }
  return kRefNoIndexName;
}

int DocketIndexKeyLength(DocketIndexId id) {
  switch (id) {
    case DocketIndexId::Client:
      return static_cast<int>(kClientKeyLength);
    case DocketIndexId::DueDate:
      return static_cast<int>(kDueDateKeyLength);
    case DocketIndexId::Attorney:
      return static_cast<int>(kAttorneyKeyLength);
    case DocketIndexId::RefNo:
      break;
  }
  return static_cast<int>(kRefNoKeyLength);
}

void CreateDocketFiles(char selector) {
  if (selector == 'B' || selector == 'D') MakeFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (selector == 'B' || selector == 'I') {
    for (DocketIndexId id : kIndexes) MakeDocketIndex(id);
  }
}

bool OpenDocketFiles() {
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) return false;
  for (size_t i = 0; i < std::size(kIndexes); ++i) {
    DocketIndexId id = kIndexes[i];
    OpenIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id), kDuplicates);
    if (!AccessOk) {
      for (size_t j = 0; j < i; ++j) CloseIndex(DocketIndexFile(kIndexes[j]));
      CloseFile(DocketFile);
      AccessOk = false;
      return false;
    }
  }
  return true;
}

void CloseDocketFiles() {
  CloseFile(DocketFile);
  for (DocketIndexId id : kIndexes) CloseIndex(DocketIndexFile(id));
}

void CloseOpenDocketFiles() {
  for (DocketIndexId id : kIndexes) {
    if (DocketIndexFile(id).data.open) CloseIndex(DocketIndexFile(id));
  }
  if (DocketFile.open) CloseFile(DocketFile);
}

void FlushDocketFiles() {
  FlushFile(DocketFile);
  for (DocketIndexId id : kIndexes) FlushIndex(DocketIndexFile(id));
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
  for (DocketIndexId id : kIndexes) {
    IndexFile& ix = DocketIndexFile(id);
    ix.~IndexFile();
    new (&ix) IndexFile();
  }
  ResetArchive();
}
