/*
 * Finds docket indexes that cannot be used as they stand, and builds a new data file header from
 * the records themselves. The index check reads the top of each index and turns to the data file
 * only when a sound index is empty. The header repair runs in a fixed order: sort the records into
 * kinds, zero the links of entries, close the file, ask the indexes which records they name, then
 * hand a keep list to RebuildFileHeader. One byte per record number carries the result of each
 * step to the next.
 */
#include "shared/docket/docket_damage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "shared/platform/files.h"
#include "shared/records/access.h"
#include "shared/records/index_scan.h"

namespace {
constexpr int kReadRecords = 64;     // records read at once
constexpr int kProgressStep = 4096;  // records between two progress calls

// What a record of a data file whose header is not trusted holds.
enum RecordKind : uint8_t { kNeither, kEntry, kFree };

// The records named by the indexes that can be read whole; false when none can.
bool NamedRecords(int32_t count, std::vector<uint8_t>& named) {
  named.assign(static_cast<size_t>(count), 0);
  bool any = false;
  for (DocketIndexId id : kDocketIndexes) {
    // An index damaged half way witnesses nothing: what it named is taken back.
    std::vector<uint8_t> byThis(named.size(), 0);
    const auto visit = [&](const IndexEntry& e) {
      // Record 0 is the header, and a number at or past count would write outside the vector. With
      // count 10, only 1 to 9 are marked.
      if (e.record > 0 && e.record < count) byThis[static_cast<size_t>(e.record)] = 1;
    };
    if (ScanIndexFile(DocketIndexName(id), DocketIndexKeyLength(id), kDocketIndexDuplicates != 0,
                      visit) != IndexScanResult::Sound)
      continue;
    any = true;
    // One index naming a record is enough, so the marks of the sound indexes are joined.
    for (size_t r = 0; r < named.size(); ++r) named[r] |= byThis[r];
  }
  return any;
}
}  // namespace

bool DocketHoldsAnEntry() {
  const int32_t count = FileRecordCount(DocketFile);
  DocketRecordBytes bytes{};
  DocketEntry entry;
  for (int32_t r = 1; r < count; ++r) {
    if (RecordIsFree(DocketFile, r)) continue;
    GetRec(DocketFile, r, bytes.data());
    if (IsSoundDocketEntry(bytes.data(), entry)) return true;
  }
  return false;
}

std::vector<DocketIndexId> DamagedDocketIndexes() {
  std::vector<DocketIndexId> damaged;
  // Three states: -1 not asked, 0 no, 1 yes. Several empty indexes then cost one search of the
  // data file.
  int holds = -1;  // whether the data file holds an entry, once asked
  for (DocketIndexId id : kDocketIndexes) {
    bool empty = false;
    const IndexScanResult top = CheckIndexTop(DocketIndexName(id), DocketIndexKeyLength(id),
                                              kDocketIndexDuplicates != 0, empty);
    if (top == IndexScanResult::Missing) continue;
    if (top == IndexScanResult::Sound && empty) {
      // Every entry has a key in every index.
      if (holds < 0) holds = DocketHoldsAnEntry();
      if (!holds) continue;
    } else if (top == IndexScanResult::Sound) {
      continue;
    }
    damaged.push_back(id);
  }
  // The shared flag ends at success, whatever the checks above left in it.
  AccessOk = true;
  return damaged;
}

DocketHeaderRepair RebuildDocketHeader(CheckProgress progress) {
  DocketHeaderRepair result;
  Files& files = TheFiles();
  Files::Handle h = -1;
  if ((result.error = files.Open(kDocketDataName, OpenMode::ReadWrite, h)) != 0) return result;
  int64_t length = 0;
  if ((result.error = files.Size(h, length)) != 0) {
    files.Close(h);
    return result;
  }
  // The division drops a partial record at the end: 1000 bytes give 3 records, with 64 bytes
  // uncounted.
  const int64_t records = length / static_cast<int64_t>(kDocketEntrySize);
  const int32_t count = records > INT32_MAX ? INT32_MAX : static_cast<int32_t>(records);
  result.recordCount = count;

  // First pass: reads only, and may be stopped.
  std::vector<uint8_t> kinds(static_cast<size_t>(std::max(count, 1)), kNeither);
  std::vector<int32_t> toMend;
  std::vector<uint8_t> block(static_cast<size_t>(kReadRecords) * kDocketEntrySize);
  DocketEntry entry;
  for (int32_t first = 1; first < count && result.error == 0; first += kReadRecords) {
    // The last block may be short. With count 100 the reads cover records 1 to 64, then 65 to 99.
    const int32_t n = std::min<int32_t>(kReadRecords, count - first);
    const size_t want = static_cast<size_t>(n) * kDocketEntrySize;
    size_t got = 0;
    result.error = files.Read(h, int64_t{first} * kDocketEntrySize, block.data(), want, got);
    // A short read counts as a failure, as the rest of the block would still hold bytes of the
    // read before.
    if (result.error == 0 && got < want) result.error = RecordCode::kDiskRead;
    for (int32_t i = 0; i < n && result.error == 0; ++i) {
      const int32_t r = first + i;
      if (progress && r % kProgressStep == 0 && !progress(r, count)) {
        result.stopped = true;
        files.Close(h);
        return result;
      }
      const uint8_t* bytes = block.data() + static_cast<size_t>(i) * kDocketEntrySize;
      uint8_t& kind = kinds[static_cast<size_t>(r)];
      // Soundness is asked first, so a record that would pass both tests is kept as an entry.
      if (IsSoundDocketEntry(bytes, entry)) {
        kind = kEntry;
        ++result.entries;
        // Only noted here: writing now would break the promise that a stopped first pass has
        // changed nothing.
        if (entry.RecordLink != 0) toMend.push_back(r);
      } else {
        kind = LooksLikeFreedRecord(bytes, kDocketEntrySize) ? kFree : kNeither;
      }
    }
  }
  // An entry's link is no link: it is mended before the chain is laid.
  DocketRecordBytes bytes{};
  for (int32_t r : toMend) {
    if (result.error != 0) break;
    size_t got = 0;
    const int64_t at = int64_t{r} * kDocketEntrySize;
    result.error = files.Read(h, at, bytes.data(), bytes.size(), got);
    if (result.error == 0 && got < bytes.size()) result.error = RecordCode::kDiskRead;
    std::memset(bytes.data() + DocketLayout::kRecordLink, 0, 4);
    if (result.error == 0) result.error = files.Write(h, at, bytes.data(), bytes.size());
  }
  // The file is closed before RebuildFileHeader works on it by name. A failed close is reported
  // only if no earlier error is.
  const int closed = files.Close(h);
  if (result.error == 0) result.error = closed;
  if (result.error != 0) return result;
  // Set only once every write and the close have succeeded. After an error it stays 0, though some
  // records may already be mended.
  result.linksMended = static_cast<int32_t>(toMend.size());

  std::vector<uint8_t> named;
  if (NamedRecords(count, named)) {
    result.unnamed = 0;
    for (int32_t r = 1; r < count; ++r)
      result.unnamed += kinds[static_cast<size_t>(r)] == kEntry && !named[static_cast<size_t>(r)];
  }
  // The last entry decides the new length. With count 10 and entries at 2 and 5, last is 5,
  // records 1, 3 and 4 are counted as free or set aside, and cutOff is 10 - 1 - 5 = 4.
  int32_t last = 0;
  std::vector<uint8_t> keep(kinds.size(), 0);
  for (int32_t r = 1; r < count; ++r) {
    const uint8_t kind = kinds[static_cast<size_t>(r)];
    keep[static_cast<size_t>(r)] = kind == kEntry;
    if (kind == kEntry) last = r;
  }
  for (int32_t r = 1; r < last; ++r) {
    result.freeRecords += kinds[static_cast<size_t>(r)] == kFree;
    result.setAside += kinds[static_cast<size_t>(r)] == kNeither;
  }
  result.cutOff = count > 0 ? count - 1 - last : 0;
  result.error = RebuildFileHeader(kDocketDataName, kDocketEntrySize, keep);
  return result;
}
