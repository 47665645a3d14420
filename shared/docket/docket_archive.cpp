/*
 * Turns removed docket entries into archive records and back, and keeps them in a record-manager
 * file. Appending, listing, reading and dropping go through the shared ArchiveFile, which must be
 * open first; ArchiveRemovedEntry sees to that itself. The record numbers that ArchivedRecords
 * gives are the ones GetArchivedEntry and DropArchivedEntry take. ArchiveHoldsEntry and
 * ArchiveSizeOnDisk leave ArchiveFile alone and open the file separately.
 */
#include "shared/docket/docket_archive.h"

#include <algorithm>
#include <new>

#include "shared/platform/files.h"
#include "shared/records/access.h"

DataFile ArchiveFile;

void EncodeArchivedEntry(const ArchivedEntry& a, uint8_t* out) {
  DocketEntry e = a.entry;
  // The day goes into a copy, so the caller's entry keeps its own link.
  e.RecordLink = DateToDayNumber(a.removed.view());
  EncodeDocketEntry(e, out);
}

bool DecodeArchivedEntry(const uint8_t* in, ArchivedEntry& a) {
  bool whole = DecodeDocketEntry(in, a.entry);
  const int32_t day = a.entry.RecordLink;
  // Only 1 to kWindowDays is converted; a stored 0, for instance, leaves the date empty.
  a.removed = day >= 1 && day <= kWindowDays ? DayNumberToDate(day) : DateText();
  // Cleared only after the day was taken from it; otherwise the day number would go back onto the
  // docket as a link.
  a.entry.RecordLink = 0;
  return whole;
}

void OpenArchive() {
  if (ArchiveFile.open) return;
  if (!TheFiles().Exists(kArchiveDataName)) {
    MakeFile(ArchiveFile, kArchiveDataName, kDocketEntrySize);
    return;
  }
  OpenFile(ArchiveFile, kArchiveDataName, kDocketEntrySize);
}

void CloseArchive() {
  if (ArchiveFile.open) CloseFile(ArchiveFile);
}

void AppendToArchive(const DocketEntry& entry, std::string_view removedDate) {
  ArchivedEntry a{entry, DateText(removedDate)};
  a.entry.RecordLink = 0;
  DocketRecordBytes bytes{};
  EncodeArchivedEntry(a, bytes.data());
  int32_t r = 0;
  AddRec(ArchiveFile, r, bytes.data());
}

void ArchiveRemovedEntry(const DocketEntry& entry, std::string_view removedDate) {
  const bool wasOpen = ArchiveFile.open;
  OpenArchive();
  AppendToArchive(entry, removedDate);
  // On the disk before the entry leaves the docket.
  FlushFile(ArchiveFile);
  // Closes only what this call opened, so a run that holds the archive open can go on appending.
  if (!wasOpen) CloseArchive();
}

std::vector<int32_t> ArchivedRecords() {
  std::vector<int32_t> out;
  // Record 0 is the header, so a count of 4 gives records 3, 2 and 1.
  for (int32_t r = FileRecordCount(ArchiveFile) - 1; r >= 1; --r)
    if (!RecordIsFree(ArchiveFile, r)) out.push_back(r);
  return out;
}

void GetArchivedEntry(int32_t record, ArchivedEntry& a) {
  DocketRecordBytes bytes{};
  GetRec(ArchiveFile, record, bytes.data());
  DecodeArchivedEntry(bytes.data(), a);
}

void DropArchivedEntry(int32_t record) {
  DeleteRec(ArchiveFile, record);
  FlushFile(ArchiveFile);
}

bool ArchiveHoldsEntry(const DocketEntry& entry) {
  if (!TheFiles().Exists(kArchiveDataName)) return false;
  DataFile archive;
  OpenFileForReading(archive, kArchiveDataName, kDocketEntrySize);
  if (!AccessOk) return false;
  bool found = false;
  DocketRecordBytes bytes{};
  ArchivedEntry a;
  // Newest last in the file as a rule: walked from the end.
  for (int32_t r = FileRecordCount(archive) - 1; r >= 1 && !found; --r) {
    if (RecordIsFree(archive, r)) continue;
    GetRec(archive, r, bytes.data());
    DecodeArchivedEntry(bytes.data(), a);
    found = SameEntryValues(a.entry, entry) && a.entry.Spare == entry.Spare;
  }
  CloseFile(archive);
  AccessOk = true;
  return found;
}

ArchiveSize ArchiveSizeOnDisk() {
  ArchiveSize size;
  Files& files = TheFiles();
  int64_t bytes = 0;
  if (files.FileSize(kArchiveDataName, bytes) != 0) return size;
  size.bytes = bytes;
  // Division drops a partial record: 1000 bytes / 312 is 3, less the header leaves 2. An empty
  // file gives -1, which the next line catches.
  const int64_t records = bytes / static_cast<int64_t>(kDocketEntrySize) - 1;  // the header first
  if (records <= 0) return size;
  // The free count from the header (offset 4); a header that cannot be read counts none.
  int64_t freeCount = 0;
  Files::Handle h = -1;
  if (files.Open(kArchiveDataName, OpenMode::ReadOnly, h) == 0) {
    uint8_t header[8] = {};
    size_t got = 0;
    if (files.Read(h, 0, header, sizeof header, got) == 0 && got == sizeof header) {
      int32_t v = static_cast<int32_t>(header[4] | header[5] << 8 | header[6] << 16 |
                                       static_cast<uint32_t>(header[7]) << 24);
      // Kept within 0 to records, so a damaged header cannot make the entry count negative or too
      // large.
      freeCount = std::clamp<int64_t>(v, 0, records);
    }
    files.Close(h);
  }
  size.entries = records - freeCount;
  return size;
}

void ResetArchive() {
  // Destroyed and built anew in place, so the extern object keeps its address.
  ArchiveFile.~DataFile();
  new (&ArchiveFile) DataFile();
}
