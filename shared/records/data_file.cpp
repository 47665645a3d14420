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

void ReadHeader(DataFile& f, uint16_t recordSize, int16_t mismatchCode) {
  // A file made with a smaller record size may be shorter than one record of the size
  // asked for: its header still tells the sizes apart.
  size_t got = 0;
  {
    RoutineScope scope("GetRec");
    AccessStatus = static_cast<int16_t>(TheFiles().Read(f.handle, 0, WorkBuffer, recordSize, got));
    CheckStatus(f, 0);
  }
  if (got >= kHeaderFieldBytes && GetLE16(WorkBuffer + 12) != recordSize) {
    f.RecordSize = GetLE16(WorkBuffer + 12);
    Fail(f, 0, mismatchCode);
  }
  if (got < recordSize) {
    RoutineScope scope("GetRec");
    Fail(f, 0, RecordCode::kDiskRead);
  }
  f.FreeHead = GetLE32(WorkBuffer);
  f.FreeCount = GetLE32(WorkBuffer + 4);
  f.RootPage = GetLE32(WorkBuffer + 8);
  uint16_t stored = GetLE16(WorkBuffer + 12);
  int64_t length = 0;
  AccessStatus = static_cast<int16_t>(TheFiles().Size(f.handle, length));
  CheckStatus(f, 0);
  int64_t count = length / recordSize;
  f.RecordCount = count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
  f.RecordSize = stored;
  if (stored != recordSize) Fail(f, 0, mismatchCode);

  // Only what the header itself says is checked here; the chain is checked as it is used.
  if (f.FreeCount < 0 || f.FreeCount > f.RecordCount - 1) Fail(f, 0, DamageCode(f));
  if (f.FreeCount == 0 ? f.FreeHead != -1 : f.FreeHead < 1 || f.FreeHead >= f.RecordCount)
    Fail(f, f.FreeHead, DamageCode(f));
}

namespace {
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
bool KnownLive(const DataFile& f, int32_t r) {
  const uint8_t state = StateOf(f, r);
  return state == kRecordLive || (f.chainRead && state != kRecordFree);
}
// A chain link that may stand in a free record: another record of the file, or -1 at
// the end of the chain (when no free record is left after this one).
bool SoundLink(const DataFile& f, int32_t from, int32_t link, int32_t freeAfter) {
  if (link == -1) return freeAfter == 0;
  return freeAfter > 0 && link >= 1 && link < f.RecordCount && link != from && !KnownLive(f, link);
}
}  // namespace

bool KnownFree(const DataFile& f, int32_t r) {
  return StateOf(f, r) == kRecordFree;
}

void ReadFreeChain(DataFile& f) {
  if (f.chainRead) return;
  std::vector<uint8_t> onChain(static_cast<size_t>(f.RecordCount), 0);
  int32_t r = f.FreeHead;
  for (int32_t n = 0; n < f.FreeCount; ++n) {
    if (r < 1 || r >= f.RecordCount || onChain[static_cast<size_t>(r)] ||
        StateOf(f, r) == kRecordLive)
      Fail(f, r, DamageCode(f));
    onChain[static_cast<size_t>(r)] = 1;
    GetRec(f, r, WorkBuffer);
    r = GetLE32(WorkBuffer);
  }
  if (r != -1) Fail(f, r, DamageCode(f));
  f.recordState.assign(static_cast<size_t>(f.RecordCount), kRecordUnknown);
  for (size_t i = 0; i < onChain.size(); ++i)
    if (onChain[i]) f.recordState[i] = kRecordFree;
  f.chainRead = true;
}

int32_t TakeRecordNumber(DataFile& f) {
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
  f.FreeHead = next;
  --f.FreeCount;
  SetState(f, r, kRecordLive);
  // The header goes first: stopped before the record is written, the file has a slot
  // that is on no chain, never a chain head naming a live record.
  WriteHeader(f);
  return r;
}

void WriteHeader(DataFile& f) {
  std::memset(WorkBuffer, 0, kWorkBufferSize);
  PutLE32(WorkBuffer, f.FreeHead);
  PutLE32(WorkBuffer + 4, f.FreeCount);
  PutLE32(WorkBuffer + 8, f.RootPage);
  PutLE16(WorkBuffer + 12, f.RecordSize);
  PutRec(f, 0, WorkBuffer);
}
}  // namespace records_detail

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
  f.FreeHead = -1;
  f.RecordSize = recordSize;
  WriteHeader(f);
  f.RecordCount = 1;
  AccessOk = true;
}

namespace {
void OpenData(DataFile& f, std::string_view name, uint16_t recordSize, bool readOnly) {
  EnsureStarted();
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
  UnregisterOpen(f);
  f.open = false;
  AccessStatus = static_cast<int16_t>(TheFiles().Close(f.handle));
  f.handle = -1;
  CheckStatus(f, 0);
}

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
  if (got < want) Fail(f, first + static_cast<int32_t>(got / f.RecordSize), RecordCode::kDiskRead);
}

void PutRec(DataFile& f, int32_t r, const void* buffer) {
  RoutineScope scope("PutRec", true);
  if (!f.open) Fail(f, r, 103);
  if (r < 0) Fail(f, r, RecordCode::kDiskWrite);
  if (f.readOnly) Fail(f, r, 5);  // access denied: opened for reading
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

void DeleteRec(DataFile& f, int32_t r) {
  RoutineScope scope("DeleteRec", true);
  EnsureStarted();
  // Deleting the header, a record beyond the file or a free record again would break the
  // chain for good; such a call changes nothing.
  if (r < 1 || r >= f.RecordCount || r == f.FreeHead || KnownFree(f, r)) {
    AccessOk = false;
    return;
  }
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
  return f.RecordCount - f.FreeCount - 1;
}

void CutFile(DataFile& f, int32_t records) {
  RoutineScope scope("CutFile", true);
  EnsureStarted();
  if (!f.open) Fail(f, 0, 103);
  AccessOk = false;
  if (records < 1 || records >= f.RecordCount) return;
  ReadFreeChain(f);
  for (int32_t r = records; r < f.RecordCount; ++r)
    if (KnownFree(f, r)) return;
  AccessStatus = static_cast<int16_t>(
      TheFiles().Truncate(f.handle, static_cast<int64_t>(records) * f.RecordSize));
  f.written = true;
  CheckStatus(f, records);
  f.RecordCount = records;
  if (f.recordState.size() > static_cast<size_t>(records))
    f.recordState.resize(static_cast<size_t>(records));
  AccessOk = true;
}

void FlushFile(DataFile& f) {
  RoutineScope scope("FlushFile");
  EnsureStarted();
  if (!f.open) Fail(f, 0, 103);
  if (f.readOnly) return;
  WriteHeader(f);
  AccessStatus = static_cast<int16_t>(TheFiles().Sync(f.handle));
  CheckStatus(f, 0);
  f.written = false;
}
