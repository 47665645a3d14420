#include "shared/docket/docket_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "shared/platform/clock.h"
#include "shared/platform/files.h"
#include "shared/records/access.h"
#include "shared/records/index_scan.h"

namespace {
constexpr int kProgressStep = 4096;  // records between two progress calls
constexpr int kReadRecords = 64;     // records read at once

// The order of an index with duplicates: key bytes, then record number.
bool Before(const IndexEntry& a, const IndexEntry& b) {
  return CompareKeys(a.key, a.record, b.key, b.record, true) < 0;
}
bool Same(const IndexEntry& a, const IndexEntry& b) {
  return a.key == b.key && a.record == b.record;
}

bool IsFree(int32_t r) {
  return RecordIsFree(DocketFile, r);
}

bool AllZero(const uint8_t* bytes) {
  return std::all_of(bytes, bytes + kDocketEntrySize, [](uint8_t b) { return b == 0; });
}

// One pass over the records of DocketFile: each record on no chain is sorted into entry,
// blank or garbage, and the keys of the entries go into the sorts for the indexes wanted
// (sorted runs within a fixed amount of memory, whatever the size of the docket). False
// when progress asked to stop.
bool WalkRecords(DocketCheckResult& result, DocketKeySorts& expected, CheckProgress progress) {
  const int32_t count = FileRecordCount(DocketFile);
  result.recordCount = count;
  result.blankTailFrom = count;
  int32_t blankRun = 0;  // first record of the blank records just met; 0: none
  std::vector<uint8_t> block(static_cast<size_t>(kReadRecords) * kDocketEntrySize);
  DocketEntry entry;
  for (int32_t first = 1; first < count; first += kReadRecords) {
    const int32_t n = std::min<int32_t>(kReadRecords, count - first);
    size_t got = 0;
    const int rc = TheFiles().Read(DocketFile.handle, int64_t{first} * kDocketEntrySize,
                                   block.data(), static_cast<size_t>(n) * kDocketEntrySize, got);
    // A failed or short read is reported by the record manager, as any other.
    if (rc != 0 || got < static_cast<size_t>(n) * kDocketEntrySize)
      GetRec(DocketFile, first, block.data());
    for (int32_t i = 0; i < n; ++i) {
      const int32_t r = first + i;
      if (progress && r % kProgressStep == 0 && !progress(r, count)) return false;
      const uint8_t* bytes = block.data() + static_cast<size_t>(i) * kDocketEntrySize;
      const bool blank = !IsFree(r) && AllZero(bytes);
      if (blank) {
        if (blankRun == 0) blankRun = r;
        continue;
      }
      for (int32_t b = blankRun; blankRun && b < r; ++b) result.blankRecords.push_back(b);
      blankRun = 0;
      if (IsFree(r)) continue;
      if (!IsSoundDocketEntry(bytes, entry)) {
        result.strayRecords.push_back(r);
        continue;
      }
      ++result.liveEntries;
      if (entry.RecordLink != 0) result.linksToMend.push_back(r);
      expected.Add(r, entry);
    }
  }
  if (blankRun) result.blankTailFrom = blankRun;
  return true;
}

// Compares one stored index with the keys it should hold, both read in index order as
// they come: the entries it holds that name no live entry are counted into dropped (-1:
// unreadable). A missing index matches when missingMatches.
bool CompareIndex(DocketIndexId id, DocketKeySorts& expected, int64_t& dropped,
                  bool missingMatches) {
  KeySorter::Item want;
  bool haveWant = expected.Next(id, want);
  bool onlyWanted = false;  // a key the index should hold and does not
  int64_t extra = 0;
  auto visit = [&](const IndexEntry& s) {
    while (haveWant && Before({want.key, want.record}, s)) {
      onlyWanted = true;
      haveWant = expected.Next(id, want);
    }
    if (haveWant && Same({want.key, want.record}, s))
      haveWant = expected.Next(id, want);
    else
      ++extra;  // what is stored but not wanted is what a rebuild drops
  };
  const IndexScanResult scan =
      ScanIndexFile(DocketIndexName(id), DocketIndexKeyLength(id), true, visit);
  // The rest of the keys are given up, so that the sort's scratch file goes.
  while (haveWant) {
    onlyWanted = true;
    haveWant = expected.Next(id, want);
  }
  dropped = 0;
  if (scan == IndexScanResult::Missing) return missingMatches;
  if (scan == IndexScanResult::Damaged) {
    dropped = -1;
    return false;
  }
  dropped = extra;
  return extra == 0 && !onlyWanted;
}

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

int CopyFile(const std::string& from, const std::string& to) {
  Files& files = TheFiles();
  Files::Handle in = -1, out = -1;
  if (int rc = files.Open(from, OpenMode::ReadOnly, in)) return rc;
  int rc = files.Open(to, OpenMode::Create, out);
  if (rc != 0) {
    files.Close(in);
    return rc;
  }
  std::vector<uint8_t> buf(1 << 16);
  for (int64_t at = 0; rc == 0;) {
    size_t got = 0;
    rc = files.Read(in, at, buf.data(), buf.size(), got);
    if (rc != 0 || got == 0) break;
    rc = files.Write(out, at, buf.data(), got);
    at += static_cast<int64_t>(got);
  }
  if (rc == 0) rc = files.Sync(out);
  const int closed = files.Close(out);
  files.Close(in);
  return rc ? rc : closed;
}
}  // namespace

int DocketCheckResult::MismatchedIndexes() const {
  return static_cast<int>(std::count(indexMatches.begin(), indexMatches.end(), false));
}

int32_t DocketCheckResult::BlankCount() const {
  return static_cast<int32_t>(blankRecords.size()) + (recordCount - blankTailFrom);
}

bool DocketCheckResult::Sound() const {
  return !stopped && strayRecords.empty() && blankRecords.empty() && blankTailFrom >= recordCount &&
         linksToMend.empty() && MismatchedIndexes() == 0;
}

bool DocketCheckResult::RemovesAnything() const {
  return !strayRecords.empty() ||
         std::any_of(droppedIndexEntries.begin(), droppedIndexEntries.end(),
                     [](int64_t d) { return d != 0; });
}

bool IsLiveDocketRecord(int32_t record, DocketEntry& entry) {
  if (IsFree(record)) return false;
  DocketRecordBytes bytes{};
  GetRec(DocketFile, record, bytes.data());
  return IsSoundDocketEntry(bytes.data(), entry);
}

DocketCheckResult CheckDocketFiles(CheckProgress progress) {
  DocketCheckResult result;
  DocketKeySorts expected({true, true, true, true}, true);
  if (!WalkRecords(result, expected, progress)) {
    result.stopped = true;
    AccessOk = true;
    return result;
  }
  for (size_t i = 0; i < std::size(kDocketIndexes); ++i)
    result.indexMatches[i] =
        CompareIndex(kDocketIndexes[i], expected, result.droppedIndexEntries[i], true);
  AccessOk = true;
  return result;
}

bool DocketIndexMatches(DocketIndexId id) {
  DocketCheckResult result;
  std::array<bool, 4> wanted{};
  wanted[static_cast<size_t>(id)] = true;
  DocketKeySorts expected(wanted, true);
  WalkRecords(result, expected, nullptr);
  int64_t dropped = 0;
  // A missing index is no match here: the caller lists through it.
  const bool match = CompareIndex(id, expected, dropped, false);
  AccessOk = true;
  return match;
}

void RepairDocketFiles(const DocketCheckResult& check, void (*progress)(DocketIndexId)) {
  DocketRecordBytes bytes{};
  for (int32_t r : check.linksToMend) {
    GetRec(DocketFile, r, bytes.data());
    std::memset(bytes.data(), 0, 4);
    PutRec(DocketFile, r, bytes.data());
  }
  if (check.blankTailFrom < check.recordCount) CutFile(DocketFile, check.blankTailFrom);
  for (int32_t r : check.blankRecords) DeleteRec(DocketFile, r);
  for (int32_t r : check.strayRecords) DeleteRec(DocketFile, r);
  FlushFile(DocketFile);
  std::array<bool, 4> rebuild{};
  for (size_t i = 0; i < std::size(kDocketIndexes); ++i) rebuild[i] = !check.indexMatches[i];
  // One pass over the data file for all the indexes that need it.
  RebuildDocketIndexes(
      rebuild,
      [&](DocketIndexId id) {
        if (progress) progress(id);
      },
      [](DocketIndexId id) { CloseIndex(DocketIndexFile(id)); });
  AccessOk = true;
}

int CopyDocketAside(std::string& folder, const std::vector<std::string>& only) {
  Files& files = TheFiles();
  const ClockReading t = TheClock().Now();
  const std::string stamp = "WXBSAVED-" + std::to_string(t.year) + TwoDigits(t.month) +
                            TwoDigits(t.day) + "-" + TwoDigits(t.hour) + TwoDigits(t.minute) +
                            TwoDigits(t.second);
  int rc = kDosAccessDenied;  // no folder made yet
  for (int n = 1; n <= 9 && rc != 0; ++n) {
    folder = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    rc = files.MakeFolder(folder);  // one already there: the next name
  }
  if (rc != 0) return rc;
  std::vector<std::string> names{kDocketDataName};
  for (DocketIndexId id : kDocketIndexes) names.emplace_back(DocketIndexName(id));
  if (!only.empty()) names = only;
  for (const std::string& name : names) {
    if (!files.Exists(name)) continue;
    if (int copied = CopyFile(name, folder + "/" + name)) return copied;
  }
  return 0;
}
