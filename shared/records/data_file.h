// Files of fixed-length records: record 0 is the header (FreeHead, FreeCount, RootPage,
// RecordSize, little-endian), data records follow from 1; deleted records form a
// last-in-first-out chain through their first four bytes. Records are written through at
// once, and so is the header whenever the free chain changes (AddRec from the chain,
// DeleteRec), so that a program stopped at any point leaves a sound chain.
//
// Opening reads the header only. The chain is checked where it is used: each record taken
// from it must still link like a free record (a link in the file or the end, never 0, a
// live docket entry's first bytes, nor a record this run holds as live), and a walk that
// needs to tell free from live (rebuilds, checks, Clean-Up) reads the whole chain once.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/files.h"

inline constexpr int kMaxDataRecSize = 312;
inline constexpr int kMinRecSize = 14;  // the header fields
inline constexpr int kHeaderFieldBytes = 14;
inline constexpr int kMaxFileNameLen = 66;  // longest name shown in the report

// One open file of records. Owned by the caller (usually a program global); it must stay
// where it is while open, so it cannot be copied.
struct DataFile {
  DataFile() = default;
  // A file still open is left unwritten (as when a program stops); its handle is closed
  // by ResetRecordManager or the end of the program.
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  Files::Handle handle = -1;
  bool open = false;
  std::string name;  // as opened; the report shows at most 66 characters
  int32_t FreeHead = 0;
  int32_t FreeCount = 0;
  int32_t RootPage = 0;  // index files only
  uint16_t RecordSize = 0;
  int32_t RecordCount = 0;  // header and free records included; not stored
  // What this run knows of each record (kRecordUnknown, kRecordFree, kRecordLive): the
  // records it took, freed or appended, and all of them once the chain has been read
  // (then an unknown record is a live one). Lets DeleteRec refuse a record already free
  // and the chain be caught handing out a live record.
  std::vector<uint8_t> recordState;
  bool chainRead = false;
  bool isIndex = false;  // damage is reported as a damaged index
  // Opened for reading only: closing writes nothing, and a write is refused (5).
  bool readOnly = false;
  // Written to since it was opened or last made durable (FlushOpenFiles passes over the
  // others).
  bool written = false;
};

// Creates (or empties) the file and writes a fresh header. AccessOk false when it cannot
// be created (not fatal); sizes above 312 (1000) or below 14 (1001) are fatal.
void MakeFile(DataFile& f, std::string_view name, uint16_t recordSize);
// Opens an existing file. AccessOk false and AccessStatus the DOS code (2 missing) when
// it cannot be opened; a wrong record size (1003) or a damaged header is fatal.
void OpenFile(DataFile& f, std::string_view name, uint16_t recordSize);
// Opens an existing file for reading only, as a program that only reads must (a docket
// on a read-only share, a user with read rights only). Nothing is ever written to it.
void OpenFileForReading(DataFile& f, std::string_view name, uint16_t recordSize);
// Writes the header, makes the file durable and closes; a file opened for reading is only
// closed.
void CloseFile(DataFile& f);
// Reads record r (RecordSize bytes) into buffer; a short read is fatal (100).
void GetRec(DataFile& f, int32_t r, void* buffer);
// Reads records first..first+count-1 into buffer in one step (count x RecordSize bytes);
// for walks over the whole file. A short read is fatal (100).
void GetRecs(DataFile& f, int32_t first, int32_t count, void* buffer);
// Writes RecordSize bytes of buffer as record r; a short write is fatal (101).
void PutRec(DataFile& f, int32_t r, const void* buffer);
// Writes records first..first+count-1 from buffer in one step (count x RecordSize bytes).
void PutRecs(DataFile& f, int32_t first, int32_t count, const void* buffer);
// Stores buffer in a recycled record (the most recently deleted) or a new one at the end.
// A chain that leads to a record that cannot be free is fatal.
void AddRec(DataFile& f, int32_t& r, const void* buffer);
// Stores count records (count x RecordSize bytes of buffer) after the last record of the
// file in one write, the first of them numbered first; the free chain is neither used nor
// changed. For filling a file that has no free records, where it leaves the same bytes as
// count AddRec calls. A short write is fatal (101).
void AppendRecs(DataFile& f, int32_t count, const void* buffer, int32_t& first);
// Puts record r on the free chain. Record 0, a record outside the file or one known to be
// free (the chain's head, one freed in this run, any on a chain read in this run) is
// refused: nothing changes and AccessOk is false (true otherwise).
void DeleteRec(DataFile& f, int32_t r);
// Whether record r is on the free chain. The first call of a run reads the whole chain,
// and a damaged one is fatal as it is found.
bool RecordIsFree(DataFile& f, int32_t r);
int32_t FileRecordCount(const DataFile& f);  // RecordCount
int32_t UsedRecordCount(const DataFile& f);  // RecordCount - FreeCount - 1
// Drops the records from number `records` on, none of which may be on the free chain
// (AccessOk false and nothing done otherwise); the file ends after record records - 1.
void CutFile(DataFile& f, int32_t records);
// Writes the header as it stands and makes everything written so far durable; the file
// stays open.
void FlushFile(DataFile& f);

// A stored file checked as opening it and taking records from its chain would check it,
// without the fatal report and without changing anything: the header, then the whole free
// chain (one short read per free record).
enum class RecordFileState {
  Sound,
  Missing,
  Unreadable,   // there, but it cannot be opened or read
  OtherSize,    // made with another record size that a file may have (14..312)
  ShortHeader,  // the file ends inside its header
  BadHeader,    // a record size no file has, or counts and head that do not fit the file
  BadChain,     // the free chain leaves the file, loops, or does not end after its count
};
RecordFileState CheckRecordFile(std::string_view name, uint16_t recordSize);
// A file there whose header or chain cannot be trusted: the header is to be built anew.
inline bool HeaderUntrusted(RecordFileState state) {
  return state == RecordFileState::ShortHeader || state == RecordFileState::BadHeader ||
         state == RecordFileState::BadChain;
}

// Whether a record's bytes are what DeleteRec leaves in it: the chain link, then at most
// the header fields (the scratch area only ever holds a header or another free record).
bool LooksLikeFreedRecord(const uint8_t* bytes, uint16_t recordSize);
// For a closed file whose header cannot be trusted: every record from 1 up to the last one
// that keep marks (keep has a byte per record, header included) that keep does not mark is
// emptied and linked into a fresh free chain in record order, the file is cut after the
// last kept record, and a new header is written last. Without the fatal report: 0 or the
// DOS code of the failure.
int RebuildFileHeader(std::string_view name, uint16_t recordSize, const std::vector<uint8_t>& keep);
