#include "shared/docket/docket_check.h"

#include <algorithm>

#include "shared/records/access.h"
#include "shared/records/index_scan.h"

namespace {
constexpr DocketIndexId kIndexes[] = {DocketIndexId::Client, DocketIndexId::DueDate,
                                      DocketIndexId::Attorney, DocketIndexId::RefNo};

// The order of an index with duplicates: key bytes, then record number.
bool Before(const IndexEntry& a, const IndexEntry& b) {
  IndexItem item;
  item.Key = b.key;
  item.RecordRef = b.record;
  return CompareKeys(a.key, a.record, item, true) < 0;
}
bool Same(const IndexEntry& a, const IndexEntry& b) {
  return a.key == b.key && a.record == b.record;
}
}  // namespace

int DocketCheckResult::MismatchedIndexes() const {
  return static_cast<int>(std::count(indexMatches.begin(), indexMatches.end(), false));
}

bool IsLiveDocketRecord(int32_t record, DocketEntry& entry) {
  if (RecordIsFree(DocketFile, record)) return false;
  GetEntry(record, entry);
  return entry.RecordLink == 0;
}

DocketCheckResult CheckDocketFiles() {
  DocketCheckResult result;
  std::array<std::vector<IndexEntry>, 4> expected;
  const int32_t count = FileRecordCount(DocketFile);
  DocketEntry entry;
  for (int32_t r = 1; r < count; ++r) {
    if (RecordIsFree(DocketFile, r)) continue;
    if (!IsLiveDocketRecord(r, entry)) {
      result.strayRecords.push_back(r);
      continue;
    }
    ++result.liveEntries;
    for (const DocketKey& k : KeysOfEntry(entry)) {
      IndexKey key(k.key);
      const int length = DocketIndexKeyLength(k.index);
      if (key.size() > static_cast<size_t>(length)) key.SetLength(static_cast<size_t>(length));
      expected[static_cast<size_t>(k.index)].push_back({key, r});
    }
  }
  for (size_t i = 0; i < std::size(kIndexes); ++i) {
    std::vector<IndexEntry>& want = expected[i];
    std::sort(want.begin(), want.end(), Before);
    // A key given twice for one entry is stored once.
    want.erase(std::unique(want.begin(), want.end(), Same), want.end());
    std::vector<IndexEntry> stored;
    const DocketIndexId id = kIndexes[i];
    const IndexScanResult scan =
        ScanIndexFile(DocketIndexName(id), DocketIndexKeyLength(id), true, stored);
    if (scan == IndexScanResult::Missing) continue;
    result.indexMatches[i] = scan == IndexScanResult::Sound && stored.size() == want.size() &&
                             std::equal(stored.begin(), stored.end(), want.begin(), Same);
  }
  AccessOk = true;
  return result;
}

void RepairDocketFiles(const DocketCheckResult& check, void (*progress)(DocketIndexId)) {
  for (int32_t r : check.strayRecords) DeleteRec(DocketFile, r);
  FlushFile(DocketFile);
  std::array<bool, 4> rebuild{};
  for (size_t i = 0; i < std::size(kIndexes); ++i) rebuild[i] = !check.indexMatches[i];
  // One pass over the data file for all the indexes that need it.
  RebuildDocketIndexes(
      rebuild,
      [&](DocketIndexId id) {
        if (progress) progress(id);
      },
      [](DocketIndexId id) { CloseIndex(DocketIndexFile(id)); });
  AccessOk = true;
}
