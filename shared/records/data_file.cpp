#include "shared/records/data_file.h"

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
  f.freeRecords.clear();
  f.isIndex = false;
  f.readOnly = false;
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

  // The free chain is walked once so that a damaged one (a link outside the file, a
  // cycle, a count that does not agree) is caught before a record is handed out twice.
  if (f.FreeCount < 0 || f.FreeCount > f.RecordCount - 1) Fail(f, 0, DamageCode(f));
  int32_t r = f.FreeHead;
  for (int32_t n = 0; n < f.FreeCount; ++n) {
    if (r < 1 || r >= f.RecordCount || !f.freeRecords.insert(r).second) Fail(f, r, DamageCode(f));
    GetRec(f, r, WorkBuffer);
    r = GetLE32(WorkBuffer);
  }
  if (r != -1) Fail(f, r, DamageCode(f));
}

int32_t TakeRecordNumber(DataFile& f) {
  if (f.FreeHead == -1) return f.RecordCount++;
  int32_t r = f.FreeHead;
  GetRec(f, r, WorkBuffer);
  f.freeRecords.erase(r);
  f.FreeHead = GetLE32(WorkBuffer);
  --f.FreeCount;
  // A link overwritten since the open (a free record written as data) would hand out a
  // live record next time.
  bool sound = f.FreeHead == -1 ? f.FreeCount == 0 : f.freeRecords.count(f.FreeHead) == 1;
  if (!sound) Fail(f, r, DamageCode(f));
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
  RoutineScope scope("MakeFile");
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

void PutRec(DataFile& f, int32_t r, const void* buffer) {
  RoutineScope scope("PutRec");
  if (!f.open) Fail(f, r, 103);
  if (r < 0) Fail(f, r, RecordCode::kDiskWrite);
  if (f.readOnly) Fail(f, r, 5);  // access denied: opened for reading
  AccessStatus = static_cast<int16_t>(
      TheFiles().Write(f.handle, static_cast<int64_t>(r) * f.RecordSize, buffer, f.RecordSize));
  CheckStatus(f, r);
}

void AddRec(DataFile& f, int32_t& r, const void* buffer) {
  RoutineScope scope("AddRec");
  EnsureStarted();
  r = TakeRecordNumber(f);
  PutRec(f, r, buffer);
}

void DeleteRec(DataFile& f, int32_t r) {
  RoutineScope scope("DeleteRec");
  EnsureStarted();
  // Deleting the header, a record beyond the file or a free record again would break the
  // chain for good; such a call changes nothing.
  if (r < 1 || r >= f.RecordCount || f.freeRecords.count(r)) {
    AccessOk = false;
    return;
  }
  PutLE32(WorkBuffer, f.FreeHead);
  PutRec(f, r, WorkBuffer);
  f.FreeHead = r;
  ++f.FreeCount;
  f.freeRecords.insert(r);
  // The link is on disk before the header names the record.
  WriteHeader(f);
  AccessOk = true;
}

DataFile::~DataFile() {
  ForgetFile(*this);
}

int32_t FileRecordCount(const DataFile& f) {
  return f.RecordCount;
}
int32_t UsedRecordCount(const DataFile& f) {
  return f.RecordCount - f.FreeCount - 1;
}

void CutFile(DataFile& f, int32_t records) {
  RoutineScope scope("CutFile");
  EnsureStarted();
  if (!f.open) Fail(f, 0, 103);
  AccessOk = false;
  if (records < 1 || records >= f.RecordCount) return;
  for (int32_t r : f.freeRecords)
    if (r >= records) return;
  AccessStatus = static_cast<int16_t>(
      TheFiles().Truncate(f.handle, static_cast<int64_t>(records) * f.RecordSize));
  CheckStatus(f, records);
  f.RecordCount = records;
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
}
