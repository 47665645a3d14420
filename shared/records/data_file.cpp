/*
 * Stores fixed-size records in a file whose record 0 is a header and whose deleted records form a
 * free chain, each holding the number of the next. Opening checks the header and loads it into the
 * DataFile; AddRec takes the head of the chain or grows the file, and DeleteRec puts a record back
 * at the head. The record count is not stored but worked out from the file's length. Header writes
 * and chain steps share WorkBuffer, so they overwrite whatever it held. Failed input or output
 * ends the program through CheckStatus or Fail, while a file that will not open and a refused
 * delete or cut are told by AccessOk.
 */
#include "shared/records/data_file.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "shared/records/access.h"
#include "shared/records/records_internal.h"

using namespace records_detail;

namespace {
// Never destroyed: files that are program globals are forgotten at exit.
std::unordered_set<DataFile*>& gOpenFiles = *new std::unordered_set<DataFile*>;
// Handles of descriptors that went away while open.
std::vector<Files::Handle>& gOrphans = *new std::vector<Files::Handle>;

int16_t CheckSize(uint16_t size) {
  if (size > kMaxDataRecSize) return RecordCode::kRecordTooBig;
  if (size < kMinRecSize) return RecordCode::kRecordTooSmall;
  return 0;
}

// A file still open in this descriptor is closed first, so its handle is not lost.
void CloseIfOpen(DataFile& f) {
  if (f.open) CloseFile(f);
}
}  // namespace

namespace records_detail {
void RegisterOpen(DataFile& f) {
  gOpenFiles.insert(&f);
}
void UnregisterOpen(DataFile& f) {
  gOpenFiles.erase(&f);
}
void ForgetFile(DataFile& f) {
  if (!f.open) return;
  // Program globals go at exit, when the file layer may be gone already: the handle is
  // only noted, for a reset to close.
  gOrphans.push_back(f.handle);
  f.open = false;
  f.handle = -1;
  gOpenFiles.erase(&f);
}

std::vector<DataFile*> OpenFiles() {
  return {gOpenFiles.begin(), gOpenFiles.end()};
}

// Closes the handles directly: CloseFile would write headers and would erase from the set while
// this loop walks it.
void CloseAllOpenFiles() {
  for (DataFile* f : gOpenFiles) {
    TheFiles().Close(f->handle);
    f->open = false;
    f->handle = -1;
  }
  gOpenFiles.clear();
  for (Files::Handle h : gOrphans) TheFiles().Close(h);
  gOrphans.clear();
}

// Drops the handle without closing it, so callers run CloseIfOpen first.
void ResetDescriptor(DataFile& f) {
  f.handle = -1;
  f.open = false;
  f.name.clear();
  f.FreeHead = 0;
  f.FreeCount = 0;
  f.RootPage = 0;
  f.RecordSize = 0;
  f.RecordCount = 0;
  f.recordState.clear();
  f.chainRead = false;
  f.isIndex = false;
  f.readOnly = false;
  f.written = false;
}

// A failed open is not fatal: AccessOk turns false, AccessStatus keeps the code, and the
// descriptor stays closed and unregistered.
bool OpenExisting(DataFile& f, std::string_view name, uint16_t recordSize, bool readOnly) {
  f.name = std::string(name);
  f.RecordSize = recordSize;
  f.readOnly = readOnly;
  AccessStatus = static_cast<int16_t>(
      TheFiles().Open(f.name, readOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite, f.handle));
  AccessOk = AccessStatus == 0;
  if (!AccessOk) return false;
  f.open = true;
  RegisterOpen(f);
  return true;
}

// Needs at least 14 bytes: three little-endian 32-bit fields at 0, 4 and 8, then the 16-bit record
// size at 12.
HeaderFields DecodeHeader(const uint8_t* bytes) {
  HeaderFields h;
  h.freeHead = GetLE32(bytes);
  h.freeCount = GetLE32(bytes + 4);
  h.rootPage = GetLE32(bytes + 8);
  h.recordSize = GetLE16(bytes + 12);
  return h;
}

HeaderFault CheckHeader(const HeaderFields& h, size_t got, uint16_t recordSize, int32_t recordCount,
                        bool isIndex) {
  // A file made with a smaller record size may be shorter than one record of the size
  // asked for: its header still tells the sizes apart.
  if (got >= kHeaderFieldBytes && h.recordSize != recordSize) return HeaderFault::OtherSize;
  if (got < recordSize) return HeaderFault::Short;
  // Record 0 is the header, so a file of 10 records can have 9 free ones at most.
  if (h.freeCount < 0 || h.freeCount > recordCount - 1) return HeaderFault::Counts;
  // The head and the count must agree: with nothing free the head is -1, otherwise it names a
  // record from 1 to recordCount - 1.
  if (h.freeCount == 0 ? h.freeHead != -1 : h.freeHead < 1 || h.freeHead >= recordCount)
    return HeaderFault::Head;
  // A root of 0 passes as no root. Any other must be a record of the file and not the first free
  // one.
  if (isIndex && h.rootPage != 0 &&
      (h.rootPage < 1 || h.rootPage >= recordCount || h.rootPage == h.freeHead))
    return HeaderFault::Root;
  return HeaderFault::None;
}

bool FollowFreeChain(Files& files, Files::Handle h, uint16_t recordSize, int32_t recordCount,
                     const HeaderFields& header, std::vector<uint8_t>* onChain) {
  std::vector<uint8_t> seen(static_cast<size_t>(std::max(recordCount, 0)), 0);
  uint8_t link[4];
  int32_t r = header.freeHead;
  // The count is below the file's record count, so a loop is found, never followed for ever.
  for (int32_t n = 0; n < header.freeCount; ++n) {
    // A record met twice means a loop or two links to the same place. The range check comes first,
    // so the index into seen is valid.
    if (r < 1 || r >= recordCount || seen[static_cast<size_t>(r)]) return false;
    seen[static_cast<size_t>(r)] = 1;
    size_t got = 0;
    if (files.Read(h, int64_t{r} * recordSize, link, sizeof link, got) != 0 || got != sizeof link)
      return false;
    r = GetLE32(link);
  }
  // After exactly freeCount steps the chain must be at its end. With the chain 4, 2, -1 a count of
  // 2 passes, while a count of 1 stops at 2 and fails.
  if (r != -1) return false;
  // Filled only for a sound chain; on failure the caller's vector is left as it was.
  if (onChain) *onChain = std::move(seen);
  return true;
}

// Reads through the file layer instead of calling GetRec, which would end the program on a short
// read before the size stored in the header could be compared. The scopes still name GetRec in the
// report.
void ReadHeader(DataFile& f, uint16_t recordSize, int16_t mismatchCode) {
  size_t got = 0;
  {
    RoutineScope scope("GetRec");
    AccessStatus = static_cast<int16_t>(TheFiles().Read(f.handle, 0, WorkBuffer, recordSize, got));
    CheckStatus(f, 0);
  }
  const HeaderFields h = DecodeHeader(WorkBuffer);
  int64_t length = 0;
  // After a short read the length stays 0 and so does the count. That does no harm, as CheckHeader
  // then answers OtherSize or Short before it looks at the count.
  if (got >= recordSize) {
    AccessStatus = static_cast<int16_t>(TheFiles().Size(f.handle, length));
    CheckStatus(f, 0);
  }
  // A part record at the end is not counted: 1,050 bytes of 100-byte records make 10.
  const int64_t count = length / recordSize;
  f.RecordCount = count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
  // Fail does not return, so the cases that call it need no break.
  switch (CheckHeader(h, got, recordSize, f.RecordCount, false)) {
    case HeaderFault::OtherSize:
      f.RecordSize = h.recordSize;
      Fail(f, 0, mismatchCode);
    case HeaderFault::Short: {
      RoutineScope scope("GetRec");
      Fail(f, 0, RecordCode::kDiskRead);
    }
    case HeaderFault::Counts:
      Fail(f, 0, DamageCode(f));
    case HeaderFault::Head:
      Fail(f, h.freeHead, DamageCode(f));
    case HeaderFault::None:
    case HeaderFault::Root:  // the index's own to say
      break;
  }
  // Only what the header itself says is checked here; the chain is checked as it is used.
  f.FreeHead = h.freeHead;
  f.FreeCount = h.freeCount;
  f.RootPage = h.rootPage;
  f.RecordSize = h.recordSize;
}

namespace {
// Records past the end of the vector are unknown, so it need not be as long as the file.
uint8_t StateOf(const DataFile& f, int32_t r) {
  return r >= 0 && static_cast<size_t>(r) < f.recordState.size() ? f.recordState[r]
                                                                 : kRecordUnknown;
}
void SetState(DataFile& f, int32_t r, uint8_t state) {
  const size_t at = static_cast<size_t>(r);
  if (at >= f.recordState.size()) {
    // Grows with the file, never record by record.
    if (at >= f.recordState.capacity())
      f.recordState.reserve(std::max<size_t>(
          {at + 1, static_cast<size_t>(f.RecordCount) + 1, f.recordState.capacity() * 2}));
    f.recordState.resize(at + 1, kRecordUnknown);
  }
  f.recordState[static_cast<size_t>(r)] = state;
}
// Before the chain has been read only records marked live count as live. Afterwards the free ones
// are all marked, so an unknown record is live too.
bool KnownLive(const DataFile& f, int32_t r) {
  const uint8_t state = StateOf(f, r);
  return state == kRecordLive || (f.chainRead && state != kRecordFree);
}
// A chain link that may stand in a free record: another record of the file, or -1 at
// the end of the chain (when no free record is left after this one).
bool SoundLink(const DataFile& f, int32_t from, int32_t link, int32_t freeAfter) {
  if (link == -1) return freeAfter == 0;
  // KnownLive catches a link to a record handed out since the file was opened, even when the whole
  // chain has not been read.
  return freeAfter > 0 && link >= 1 && link < f.RecordCount && link != from && !KnownLive(f, link);
}
}  // namespace

bool KnownFree(const DataFile& f, int32_t r) {
  return StateOf(f, r) == kRecordFree;
}

// Walks the whole chain once per opening, at one read per free record. Later adds and deletes keep
// the states current through SetState, so it need not be repeated.
void ReadFreeChain(DataFile& f) {
  if (f.chainRead) return;
  std::vector<uint8_t> onChain(static_cast<size_t>(f.RecordCount), 0);
  int32_t r = f.FreeHead;
  for (int32_t n = 0; n < f.FreeCount; ++n) {
    // Checked before each read: a head or link outside the file, a record already on the chain, or
    // one known to be live is damage.
    if (r < 1 || r >= f.RecordCount || onChain[static_cast<size_t>(r)] ||
        StateOf(f, r) == kRecordLive)
      Fail(f, r, DamageCode(f));
    onChain[static_cast<size_t>(r)] = 1;
    GetRec(f, r, WorkBuffer);
    r = GetLE32(WorkBuffer);
  }
  if (r != -1) Fail(f, r, DamageCode(f));
  // Every state starts again as unknown, and only chain members are marked free. Setting chainRead
  // is what turns the remaining unknowns into live records.
  f.recordState.assign(static_cast<size_t>(f.RecordCount), kRecordUnknown);
  for (size_t i = 0; i < onChain.size(); ++i)
    if (onChain[i]) f.recordState[i] = kRecordFree;
  f.chainRead = true;
}

// Returns a number for the caller to write to; the record's data is not on disk yet.
int32_t TakeRecordNumber(DataFile& f) {
  // With no free record the file grows: at a RecordCount of 10 the new record is 10 and the count
  // becomes 11. The header stays as it is, since the count is not stored there.
  if (f.FreeHead == -1) {
    SetState(f, f.RecordCount, kRecordLive);
    return f.RecordCount++;
  }
  int32_t r = f.FreeHead;
  if (r < 1 || r >= f.RecordCount || f.FreeCount < 1 || KnownLive(f, r)) Fail(f, r, DamageCode(f));
  GetRec(f, r, WorkBuffer);
  const int32_t next = GetLE32(WorkBuffer);
  // A link overwritten since the record was freed (a free record written as data) would
  // hand out a live record next time.
  if (!SoundLink(f, r, next, f.FreeCount - 1)) Fail(f, r, DamageCode(f));
  // If the head is 4, two records are free and record 4 links to 2, then 4 is handed out, the head
  // becomes 2 and one free record is left.
  f.FreeHead = next;
  --f.FreeCount;
  SetState(f, r, kRecordLive);
  // The header goes first: stopped before the record is written, the file has a slot
  // that is on no chain, never a chain head naming a live record.
  WriteHeader(f);
  return r;
}

void WriteHeader(DataFile& f) {
  // PutRec writes RecordSize bytes from here, so the whole buffer is cleared to keep old contents
  // out of the rest of the header record.
  std::memset(WorkBuffer, 0, kWorkBufferSize);
  PutLE32(WorkBuffer, f.FreeHead);
  PutLE32(WorkBuffer + 4, f.FreeCount);
  PutLE32(WorkBuffer + 8, f.RootPage);
  PutLE16(WorkBuffer + 12, f.RecordSize);
  PutRec(f, 0, WorkBuffer);
}
}  // namespace records_detail

// A file that cannot be created is told by AccessOk alone. A record size out of range is fatal,
// and by then the file exists.
void MakeFile(DataFile& f, std::string_view name, uint16_t recordSize) {
  RoutineScope scope("MakeFile", true);
  EnsureStarted();
  CloseIfOpen(f);
  AccessStatus = 0;
  ResetDescriptor(f);
  f.name = std::string(name);
  AccessOk = TheFiles().Open(f.name, OpenMode::Create, f.handle) == 0;
  if (!AccessOk) return;
  f.open = true;
  RegisterOpen(f);
  AccessStatus = CheckSize(recordSize);
  CheckStatus(f, 0);
  // The empty chain and the record size must be set before WriteHeader, which stores both and uses
  // the size for its write.
  f.FreeHead = -1;
  f.RecordSize = recordSize;
  WriteHeader(f);
  // The header is record 0, so a new file has one record and UsedRecordCount gives 0.
  f.RecordCount = 1;
  AccessOk = true;
}

namespace {
void OpenData(DataFile& f, std::string_view name, uint16_t recordSize, bool readOnly) {
  EnsureStarted();
  // Must come before ResetDescriptor, which would forget the handle of a file still open here.
  CloseIfOpen(f);
  ResetDescriptor(f);
  if (!OpenExisting(f, name, recordSize, readOnly)) return;
  AccessStatus = CheckSize(recordSize);
  CheckStatus(f, 0);
  ReadHeader(f, recordSize, RecordCode::kRecordSizeMismatch);
  AccessOk = true;
}
}  // namespace

void OpenFile(DataFile& f, std::string_view name, uint16_t recordSize) {
  RoutineScope scope("OpenFile");
  OpenData(f, name, recordSize, false);
}

void OpenFileForReading(DataFile& f, std::string_view name, uint16_t recordSize) {
  RoutineScope scope("OpenFile");
  OpenData(f, name, recordSize, true);
}

void CloseFile(DataFile& f) {
  RoutineScope scope("CloseFile");
  EnsureStarted();
  if (!f.open) Fail(f, 0, 103);
  // A file opened for reading gets no header write, which PutRec would refuse as fatal.
  if (f.readOnly) {
    UnregisterOpen(f);
    f.open = false;
    AccessStatus = static_cast<int16_t>(TheFiles().Close(f.handle));
    f.handle = -1;
    CheckStatus(f, 0);
    return;
  }
  WriteHeader(f);
  // A closed file is a durable one.
  AccessStatus = static_cast<int16_t>(TheFiles().Sync(f.handle));
  CheckStatus(f, 0);
  // Taken off the list and marked closed before the handle is closed, so even if that fails no
  // later reset closes it again.
  UnregisterOpen(f);
  f.open = false;
  AccessStatus = static_cast<int16_t>(TheFiles().Close(f.handle));
  f.handle = -1;
  CheckStatus(f, 0);
}

// The buffer must have room for RecordSize bytes. Record 3 of a file with 100-byte records is
// bytes 300 to 399; a record past the end gives a short read, which is fatal.
void GetRec(DataFile& f, int32_t r, void* buffer) {
  RoutineScope scope("GetRec");
  if (!f.open) Fail(f, r, 103);
  if (r < 0) Fail(f, r, RecordCode::kDiskRead);
  size_t got = 0;
  AccessStatus = static_cast<int16_t>(
      TheFiles().Read(f.handle, static_cast<int64_t>(r) * f.RecordSize, buffer, f.RecordSize, got));
  CheckStatus(f, r);
  if (got < f.RecordSize) Fail(f, r, RecordCode::kDiskRead);
}

void GetRecs(DataFile& f, int32_t first, int32_t count, void* buffer) {
  RoutineScope scope("GetRec");
  if (!f.open) Fail(f, first, 103);
  if (first < 0 || count < 0) Fail(f, first, RecordCode::kDiskRead);
  const size_t want = static_cast<size_t>(count) * f.RecordSize;
  size_t got = 0;
  AccessStatus = static_cast<int16_t>(
      TheFiles().Read(f.handle, static_cast<int64_t>(first) * f.RecordSize, buffer, want, got));
  CheckStatus(f, first);
  // Names the first record that did not arrive whole: from record 10 with 100-byte records, 250
  // bytes read point to record 12.
  if (got < want) Fail(f, first + static_cast<int32_t>(got / f.RecordSize), RecordCode::kDiskRead);
}

void PutRec(DataFile& f, int32_t r, const void* buffer) {
  RoutineScope scope("PutRec", true);
  if (!f.open) Fail(f, r, 103);
  if (r < 0) Fail(f, r, RecordCode::kDiskWrite);
  if (f.readOnly) Fail(f, r, 5);  // access denied: opened for reading
  // Set before the write, so one that fails partway still counts as a change.
  f.written = true;
  AccessStatus = static_cast<int16_t>(
      TheFiles().Write(f.handle, static_cast<int64_t>(r) * f.RecordSize, buffer, f.RecordSize));
  CheckStatus(f, r);
}

void AddRec(DataFile& f, int32_t& r, const void* buffer) {
  RoutineScope scope("AddRec", true);
  EnsureStarted();
  r = TakeRecordNumber(f);
  PutRec(f, r, buffer);
}

void PutRecs(DataFile& f, int32_t first, int32_t count, const void* buffer) {
  RoutineScope scope("PutRec");
  if (!f.open) Fail(f, first, 103);
  if (first < 0 || count < 0) Fail(f, first, RecordCode::kDiskWrite);
  if (f.readOnly) Fail(f, first, 5);  // access denied: opened for reading
  AccessStatus =
      static_cast<int16_t>(TheFiles().Write(f.handle, static_cast<int64_t>(first) * f.RecordSize,
                                            buffer, static_cast<size_t>(count) * f.RecordSize));
  CheckStatus(f, first);
}

// Puts count records, packed one after another in the buffer, at the end of the file. The free
// chain is not used, so the numbers run on from first and the header needs no write.
void AppendRecs(DataFile& f, int32_t count, const void* buffer, int32_t& first) {
  RoutineScope scope("AddRec");
  EnsureStarted();
  first = f.RecordCount;
  if (count <= 0) return;
  PutRecs(f, first, count, buffer);
  // Marking the last record first grows the vector in one step, so the fill below can cover the
  // rest. For first 10 and count 3 it reaches 13 entries and 10 to 12 become live.
  SetState(f, first + count - 1, kRecordLive);
  std::fill(f.recordState.begin() + first, f.recordState.end(), kRecordLive);
  f.RecordCount += count;
}

void DeleteRec(DataFile& f, int32_t r) {
  RoutineScope scope("DeleteRec", true);
  EnsureStarted();
  // Deleting the header, a record beyond the file or a free record again would break the
  // chain for good; such a call changes nothing.
  if (r < 1 || r >= f.RecordCount || r == f.FreeHead || KnownFree(f, r)) {
    AccessOk = false;
    return;
  }
  // The old head becomes this record's link. With head 4, deleting 7 stores 4 in record 7 and
  // makes 7 the head, so it is the first to be reused.
  PutLE32(WorkBuffer, f.FreeHead);
  PutRec(f, r, WorkBuffer);
  f.FreeHead = r;
  ++f.FreeCount;
  SetState(f, r, kRecordFree);
  // The link is on disk before the header names the record.
  WriteHeader(f);
  AccessOk = true;
}

DataFile::~DataFile() {
  ForgetFile(*this);
}

// The first call may read the whole chain; later ones answer from memory.
bool RecordIsFree(DataFile& f, int32_t r) {
  RoutineScope scope("RecordIsFree");
  EnsureStarted();
  if (!f.open) Fail(f, r, 103);
  ReadFreeChain(f);
  return KnownFree(f, r);
}

int32_t FileRecordCount(const DataFile& f) {
  return f.RecordCount;
}
int32_t UsedRecordCount(const DataFile& f) {
  // The 1 is the header: 10 records with 3 free leave 6 in use.
  return f.RecordCount - f.FreeCount - 1;
}

void CutFile(DataFile& f, int32_t records) {
  RoutineScope scope("CutFile", true);
  EnsureStarted();
  if (!f.open) Fail(f, 0, 103);
  AccessOk = false;
  // The header always stays, and a cut that would remove nothing is refused with AccessOk false.
  if (records < 1 || records >= f.RecordCount) return;
  ReadFreeChain(f);
  // A free record in the part to be cut would leave the chain pointing past the end, so the file
  // is left whole.
  for (int32_t r = records; r < f.RecordCount; ++r)
    if (KnownFree(f, r)) return;
  AccessStatus = static_cast<int16_t>(
      TheFiles().Truncate(f.handle, static_cast<int64_t>(records) * f.RecordSize));
  f.written = true;
  CheckStatus(f, records);
  f.RecordCount = records;
  // The states go with the records, so a number used again later does not inherit an old one.
  if (f.recordState.size() > static_cast<size_t>(records))
    f.recordState.resize(static_cast<size_t>(records));
  AccessOk = true;
}

// Works on its own handle, with no DataFile and without touching AccessStatus, so a damaged file
// gives an answer instead of ending the program.
RecordFileState CheckRecordFile(std::string_view name, uint16_t recordSize) {
  Files& files = TheFiles();
  const std::string fileName(name);
  if (!files.Exists(fileName)) return RecordFileState::Missing;
  Files::Handle h = -1;
  if (files.Open(fileName, OpenMode::ReadOnly, h) != 0) return RecordFileState::Unreadable;
  std::vector<uint8_t> header(recordSize, 0);
  size_t got = 0;
  int64_t length = 0;
  RecordFileState state = RecordFileState::Unreadable;
  if (files.Read(h, 0, header.data(), header.size(), got) == 0 && files.Size(h, length) == 0) {
    const HeaderFields fields = DecodeHeader(header.data());
    const int64_t count = length / recordSize;
    const int32_t records = count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
    switch (CheckHeader(fields, got, recordSize, records, false)) {
      case HeaderFault::OtherSize:
        // A size some release may have made is that file's size; any other is no size.
        state = fields.recordSize >= kMinRecSize && fields.recordSize <= kMaxDataRecSize
                    ? RecordFileState::OtherSize
                    : RecordFileState::BadHeader;
        break;
      case HeaderFault::Short:
        state = RecordFileState::ShortHeader;
        break;
      case HeaderFault::None:
      case HeaderFault::Root:
        state = FollowFreeChain(files, h, recordSize, records, fields, nullptr)
                    ? RecordFileState::Sound
                    : RecordFileState::BadChain;
        break;
      default:
        state = RecordFileState::BadHeader;
    }
  }
  files.Close(h);
  return state;
}

// A freed record starts with its link, and header fields left in WorkBuffer may follow, so only
// the bytes after those are tested. A live record that is zero there passes too: the answer is a
// hint, not proof.
bool LooksLikeFreedRecord(const uint8_t* bytes, uint16_t recordSize) {
  return recordSize >= kHeaderFieldBytes &&
         std::all_of(bytes + kHeaderFieldBytes, bytes + recordSize,
                     [](uint8_t b) { return b == 0; });
}

// A non-zero entry in keep marks a live record; entry 0, the header, is not looked at. Returns 0
// or the first error code.
int RebuildFileHeader(std::string_view name, uint16_t recordSize,
                      const std::vector<uint8_t>& keep) {
  if (recordSize < kMinRecSize || recordSize > kMaxDataRecSize) return 1;
  Files& files = TheFiles();
  Files::Handle h = -1;
  if (int rc = files.Open(std::string(name), OpenMode::ReadWrite, h)) return rc;
  int32_t last = 0;
  // Finds the last record to keep. Everything after it is cut off instead of being chained; with
  // nothing to keep, only the header remains.
  for (size_t r = keep.size(); r-- > 1;)
    if (keep[r]) {
      last = static_cast<int32_t>(r);
      break;
    }
  std::vector<uint8_t> bytes(recordSize, 0);
  int32_t head = -1, freeCount = 0;
  int rc = 0;
  // Linked from the back, so that the chain hands out the front of the file first.
  for (int32_t r = last - 1; r >= 1 && rc == 0; --r) {
    if (keep[static_cast<size_t>(r)]) continue;
    PutLE32(bytes.data(), head);
    rc = files.Write(h, int64_t{r} * recordSize, bytes.data(), bytes.size());
    head = r;
    ++freeCount;
  }
  int64_t length = 0;
  const int64_t end = (int64_t{last} + 1) * recordSize;
  if (rc == 0) rc = files.Size(h, length);
  // Only ever shortens the file.
  if (rc == 0 && length > end) rc = files.Truncate(h, end);
  // The chain is on the disk before the header that names it.
  if (rc == 0) rc = files.Sync(h);
  if (rc == 0) {
    std::fill(bytes.begin(), bytes.end(), 0);
    PutLE32(bytes.data(), head);
    PutLE32(bytes.data() + 4, freeCount);
    PutLE32(bytes.data() + 8, 0);
    PutLE16(bytes.data() + 12, recordSize);
    rc = files.Write(h, 0, bytes.data(), bytes.size());
  }
  if (rc == 0) rc = files.Sync(h);
  const int closed = files.Close(h);
  return rc ? rc : closed;
}

// Brings the header and data to disk and leaves the file open; for one opened for reading there is
// nothing to do.
void FlushFile(DataFile& f) {
  RoutineScope scope("FlushFile");
  EnsureStarted();
  if (!f.open) Fail(f, 0, 103);
  if (f.readOnly) return;
  WriteHeader(f);
  AccessStatus = static_cast<int16_t>(TheFiles().Sync(f.handle));
  CheckStatus(f, 0);
  // Reached only after a successful sync, as CheckStatus does not return on a failure.
  f.written = false;
}
