// The archive of removed entries, WXBARC.DAT: a record-manager data file of 312-byte
// docket records, one for every entry that Clean-Up or a delete took off the docket, so
// that nothing removed is lost and an entry can be put back. Each record is the entry as
// it was, byte for byte, except its first four bytes (the free-chain link, which a live
// docket record holds as 0): there the archive keeps the day the entry was removed, as a
// day number.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "shared/calendar/date_text.h"
#include "shared/docket/docket_entry.h"
#include "shared/records/data_file.h"

inline constexpr char kArchiveDataName[] = "WXBARC.DAT";

extern DataFile ArchiveFile;

struct ArchivedEntry {
  DocketEntry entry;  // RecordLink 0, as it goes back onto the docket
  DateText removed;   // empty when the stored day cannot be a date
};

void EncodeArchivedEntry(const ArchivedEntry& a, uint8_t* out);
// The bytes are untrusted; false when a length byte had to be clamped.
bool DecodeArchivedEntry(const uint8_t* in, ArchivedEntry& a);

// Opens WXBARC.DAT, making it when it is missing. Closing writes its header.
void OpenArchive();
void CloseArchive();

// Appends the entry with the day it was removed and puts it on the disk; opens and closes
// the archive itself unless it is open already (a Clean-Up keeps it open for its run).
void ArchiveRemovedEntry(const DocketEntry& entry, std::string_view removedDate);

// With the archive open: one entry appended, not yet flushed (a Clean-Up appends all it
// removes, then flushes once).
void AppendToArchive(const DocketEntry& entry, std::string_view removedDate);

// With the archive open: its live records, newest first; one read; one taken out (put back
// onto the docket).
std::vector<int32_t> ArchivedRecords();
void GetArchivedEntry(int32_t record, ArchivedEntry& a);
void DropArchivedEntry(int32_t record);

// What the archive holds, without opening it for use: entries and bytes on the disk (both
// 0 when there is no archive).
struct ArchiveSize {
  int64_t entries = 0;
  int64_t bytes = 0;
};
ArchiveSize ArchiveSizeOnDisk();

// Whether the archive holds an entry with these values (and the same chain bytes): it
// was taken off the docket. Reads the file on its own handle, for reading only; false
// when there is no archive.
bool ArchiveHoldsEntry(const DocketEntry& entry);

// Back to the start-up state (tests). A file still open is not closed.
void ResetArchive();
