#include "desk/codes/code_files.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "shared/docket/docket_share.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/screen/menus.h"

int16_t CodeTable[kMaxCodes + 1];
uint16_t CodeCount = 0;
CodePointerRecord CodeBuffer;
CodeText EnteredCode;
int16_t CodePosition = 0;
int16_t SelectedIndex = 0;

namespace {
// Record 0 of OLDPTR.DAT carries this code once a rebuild has written the new files
// whole: from then on the new files are the ones to keep. Record 0 never holds a code.
constexpr std::string_view kRebuiltMark = "*REBUILT*";

struct CodeFile {
  const char* name;
  Files::Handle handle = -1;
  bool open = false;
};
CodeFile codeData{kCodeDataName};
CodeFile pointers{kCodePointerName};
CodeFile table{kCodeTableName};
CodeFile oldData{kOldCodeDataName};
CodeFile oldPointers{kOldCodePointerName};
CodeFile* const kAllFiles[] = {&table, &pointers, &codeData, &oldData, &oldPointers};

void CloseUnwritten(CodeFile& f) {
  if (f.open) TheFiles().Close(f.handle);
  f.open = false;
  f.handle = -1;
}

// Input/output failures on the code files end the program with the failure's code. The
// files are left as they are on disk: nothing more is written to them.
[[noreturn]] void Fail(int code, const char* name) {
  for (CodeFile* f : kAllFiles) CloseUnwritten(*f);
  MessageBox(code == kDosNotAFile ? NotAFileText(name) + "  I have to stop."
                                  : std::string("Trouble with ") + name + " (error " +
                                        std::to_string(code) + ").  I have to stop.");
  EndProgram(code);
}

void Check(int rc, const char* name) {
  if (rc != 0) Fail(rc, name);
}

int64_t SizeOf(const CodeFile& f) {
  int64_t size = 0;
  Check(TheFiles().Size(f.handle, size), f.name);
  return size;
}

size_t ReadAt(const CodeFile& f, int64_t offset, uint8_t* buf, size_t n) {
  size_t got = 0;
  Check(TheFiles().Read(f.handle, offset, buf, n, got), f.name);
  return got;
}

void WriteAt(const CodeFile& f, int64_t offset, const void* buf, size_t n) {
  Check(TheFiles().Write(f.handle, offset, buf, n), f.name);
}

void Close(CodeFile& f) {
  if (!f.open) return;
  f.open = false;
  Check(TheFiles().Close(f.handle), f.name);
}

// Opens an existing file; a missing one is created with its first contents. Any other
// failure to open stops the program rather than create an empty file over one that is
// there but could not be opened.
void OpenOrCreate(CodeFile& f, const void* initial, size_t n) {
  Files& fs = TheFiles();
  int rc = fs.Open(f.name, OpenMode::ReadWrite, f.handle);
  if (rc == kDosFileNotFound) {
    Check(fs.Open(f.name, OpenMode::Create, f.handle), f.name);
    if (n > 0) Check(fs.Write(f.handle, 0, initial, n), f.name);
    Check(fs.Close(f.handle), f.name);
    rc = fs.Open(f.name, OpenMode::ReadWrite, f.handle);
  }
  Check(rc, f.name);
  f.open = true;
}

// Opens an existing file only; false when it cannot be opened.
bool OpenExisting(CodeFile& f) {
  if (TheFiles().Open(f.name, OpenMode::ReadWrite, f.handle) != 0) return false;
  f.open = true;
  return true;
}

int32_t RecordsOf(const CodeFile& f) {
  return static_cast<int32_t>(
      std::min<int64_t>(SizeOf(f) / static_cast<int64_t>(kCodePointerBytes), INT32_MAX));
}

void ReadPointerFrom(const CodeFile& f, int32_t r, CodePointerRecord& rec) {
  uint8_t buf[kCodePointerBytes];
  if (ReadAt(f, int64_t{r} * kCodePointerBytes, buf, sizeof buf) != sizeof buf) {
    Fail(kDosDiskRead, f.name);
  }
  DecodeCodePointer(buf, rec);
}

void WritePointerTo(const CodeFile& f, int32_t r, const CodePointerRecord& rec) {
  uint8_t buf[kCodePointerBytes];
  EncodeCodePointer(rec, buf);
  WriteAt(f, int64_t{r} * kCodePointerBytes, buf, sizeof buf);
}

CodePointerRecord HeaderRecord(int32_t count) {
  CodePointerRecord header;
  header.Offset = count;
  return header;
}

void PutInt16(uint8_t* p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
}
int16_t GetInt16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// The three files opened (missing ones created) and table and count loaded as they stand.
void LoadCodeFiles() {
  OpenOrCreate(codeData, nullptr, 0);
  const uint8_t zeroHeader[kCodePointerBytes] = {};
  OpenOrCreate(pointers, zeroHeader, sizeof zeroHeader);
  // A file that lost its header before holding any code gets it back.
  if (SizeOf(pointers) < static_cast<int64_t>(kCodePointerBytes)) {
    WriteAt(pointers, 0, zeroHeader, sizeof zeroHeader);
  }
  ReadPointerFrom(pointers, 0, CodeBuffer);

  const uint8_t zeroTable[kCodeTableBytes] = {};
  OpenOrCreate(table, zeroTable, sizeof zeroTable);
  uint8_t bytes[kCodeTableBytes] = {};
  ReadAt(table, 0, bytes, sizeof bytes);  // a short file leaves the rest at 0
  CodeTable[0] = 0;
  for (int i = 1; i <= kMaxCodes; ++i) CodeTable[i] = GetInt16(bytes + 2 * (i - 1));

  CodeCount = static_cast<uint16_t>(CodeBuffer.Offset & 0xFFFF);
  AccessOk = true;
}

// Every position up to the count must name a code record of WXBPTR.DAT.
bool TableIsSound(int32_t records) {
  if (CodeCount > kMaxCodes) return false;
  for (int i = 1; i <= CodeCount; ++i) {
    if (CodeTable[i] < 1 || CodeTable[i] >= records) return false;
  }
  return true;
}

void CloseAllUnwritten() {
  for (CodeFile* f : kAllFiles) CloseUnwritten(*f);
}

void ReportDamage() {
  MessageBox("The code files are damaged.  I can't use them.");
}

// Loads, checks and closes again without writing anything.
bool CodeFilesAreSound() {
  LoadCodeFiles();
  const bool sound = TableIsSound(CodePointerCount());
  CloseAllUnwritten();
  return sound;
}

int Compare(std::string_view a, std::string_view b) {
  // Byte strings, unsigned, a prefix first.
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Probes position p: CodeBuffer := its record, and the order of its code against
// EnteredCode.
int Probe(int p) {
  ReadCodePointer(CodeTable[p]);
  return Compare(CodeBuffer.Code.view(), EnteredCode.view());
}

bool MarkedRebuilt(const CodeFile& f) {
  if (RecordsOf(f) < 1) return false;
  CodePointerRecord header;
  ReadPointerFrom(f, 0, header);
  return header.Code == kRebuiltMark;
}

void EraseIfThere(const char* name) {
  if (TheFiles().Exists(name)) Check(TheFiles().Erase(name), name);
}

void MoveBack(const char* oldName, const char* name) {
  Check(TheFiles().Rename(oldName, name), oldName);
}

// The new files were written whole: the table they go with lists record i at position i.
void CompleteRebuild() {
  LoadCodeFiles();
  if (CodeCount > kMaxCodes || CodeCount >= CodePointerCount()) {
    CloseAllUnwritten();  // not what a rebuild writes: left for the damage check
  } else {
    for (int i = 1; i <= kMaxCodes; ++i)
      CodeTable[i] = static_cast<int16_t>(i <= CodeCount ? i : 0);
    CloseCodeFiles();
  }
  EraseIfThere(kOldCodeDataName);
  EraseIfThere(kOldCodePointerName);
}
}  // namespace

void EncodeCodePointer(const CodePointerRecord& rec, uint8_t* out) {
  rec.Code.Encode(out);
  const auto u = static_cast<uint32_t>(rec.Offset);
  for (int i = 0; i < 4; ++i) out[13 + i] = static_cast<uint8_t>(u >> (8 * i));
}

bool DecodeCodePointer(const uint8_t* in, CodePointerRecord& rec) {
  const bool ok = rec.Code.Decode(in);
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= uint32_t{in[13 + i]} << (8 * i);
  rec.Offset = static_cast<int32_t>(u);
  return ok;
}

std::string EncodeCodeDetail(const DocketEntry& e) {
  std::string text;
  for (std::string_view field : {e.Client.view(), e.Matter.view(), e.Attorneys[0].view(),
                                 e.Attorneys[1].view(), e.Attorneys[2].view(), e.RefNo.view()}) {
    text += field;
    text += static_cast<char>(kFieldEnd);
  }
  return static_cast<char>(text.size()) + text;
}

void DecodeCodeDetail(const uint8_t* bytes, size_t got, DocketEntry& e) {
  std::string_view text;
  if (got > 0)
    text = {reinterpret_cast<const char*>(bytes) + 1, std::min<size_t>(bytes[0], got - 1)};
  auto next = [&text]() {
    const size_t end = text.find(static_cast<char>(kFieldEnd));
    std::string_view field = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return field.empty() ? std::string_view("") : field;  // never a null pointer to copy from
  };
  e.Client = next();
  e.Matter = next();
  for (PString<3>& a : e.Attorneys) a = next();
  e.RefNo = next();
}

std::string CopiedCodeDetail(const uint8_t* bytes, size_t got) {
  const size_t length = got == 0 ? 0 : std::min<size_t>(bytes[0], got - 1);
  int ends = 0;
  for (size_t i = 1; i <= length; ++i) {
    if (bytes[i] == kFieldEnd && ++ends == 6) {
      return static_cast<char>(i) + std::string(reinterpret_cast<const char*>(bytes) + 1, i);
    }
  }
  DocketEntry e;
  DecodeCodeDetail(bytes, got, e);
  return EncodeCodeDetail(e);
}

namespace {
// Another program changed the docket: the table and count as the files hold them now.
void ReloadCodeFiles() {
  if (!table.open) return;
  CloseAllUnwritten();
  LoadCodeFiles();
  if (!TableIsSound(CodePointerCount())) {
    // Damaged by the other program: nothing more is written to them, and nothing read.
    CloseAllUnwritten();
    CodeCount = 0;
  }
  for (int i = CodeCount + 1; i <= kMaxCodes; ++i) CodeTable[i] = 0;
}
}  // namespace

bool OpenCodeFiles() {
  AddDocketRefresh(ReloadCodeFiles);
  RecoverCodeFiles();
  LoadCodeFiles();
  if (!TableIsSound(CodePointerCount())) {
    CloseAllUnwritten();
    ReportDamage();
    AccessOk = false;
    return false;
  }
  // Positions past the count hold 0, as the table is meant to.
  for (int i = CodeCount + 1; i <= kMaxCodes; ++i) CodeTable[i] = 0;
  return true;
}

void SaveCodeFiles() {
  if (!table.open) return;
  WriteCodeTable();
  WritePointerTo(pointers, 0, HeaderRecord(CodeCount));
  for (const CodeFile* f : {&codeData, &pointers, &table})
    Check(TheFiles().Sync(f->handle), f->name);
}

void CloseCodeFiles() {
  if (!table.open) return;
  SaveCodeFiles();
  Close(table);
  Close(pointers);
  Close(codeData);
}

void FindCode(uint8_t& found) {
  found = 0;
  const int n = std::min<int>(CodeCount, kMaxCodes);
  if (n < 8) {
    for (int p = 1; p <= n; ++p) {
      const int c = Probe(p);
      if (c >= 0) {
        found = c == 0;
        CodePosition = static_cast<int16_t>(p);
        return;
      }
    }
    CodePosition = static_cast<int16_t>(n + 1);
    return;
  }
  // The halving probes, with what is already known kept: every position up to `below` holds
  // a smaller code, every one from `above` on a greater one (past the count counts as
  // greater). A probe the pattern puts on a known position is not read again, and the
  // search ends when the code is found or nothing lies between the two.
  int below = 0, above = n + 1;
  int step = (n + 1) / 2;
  int p = step;
  while (above - below > 1) {
    int c;
    if (p <= below) {
      c = -1;
    } else if (p >= above) {
      c = 1;
    } else {
      c = Probe(p);
      if (c == 0) {
        found = 1;
        CodePosition = static_cast<int16_t>(p);
        return;
      }
      (c < 0 ? below : above) = p;
    }
    p = c < 0 ? p + step : std::max(1, p - step);
    step = (step + 1) / 2;
  }
  CodePosition = static_cast<int16_t>(above);
}

void InsertCodeAt(int p) {
  if (CodeCount >= kMaxCodes || p < 1 || p > CodeCount + 1) return;
  for (int i = CodeCount; i >= p; --i) CodeTable[i + 1] = CodeTable[i];
  CodeTable[p] = 0;
  ++CodeCount;
}

void RemoveCodeAt(int p) {
  if (p < 1 || p > CodeCount) return;
  for (int i = p; i < CodeCount; ++i) CodeTable[i] = CodeTable[i + 1];
  CodeTable[CodeCount] = 0;
  --CodeCount;
}

void AppendCodeDetail(const DocketEntry& entry, int32_t& offset) {
  const std::string bytes = EncodeCodeDetail(entry);
  const int64_t size = SizeOf(codeData);
  if (size > INT32_MAX) Fail(kDosDiskWrite, codeData.name);  // beyond what an offset can name
  offset = static_cast<int32_t>(size);
  WriteAt(codeData, size, bytes.data(), bytes.size());
}

void ReadCodeDetail(DocketEntry& entry) {
  uint8_t buf[kDetailReadBytes];
  const size_t got =
      CodeBuffer.Offset < 0 ? 0 : ReadAt(codeData, CodeBuffer.Offset, buf, sizeof buf);
  DecodeCodeDetail(buf, got, entry);
}

int32_t CodePointerCount() {
  return RecordsOf(pointers);
}

void ReadCodePointer(int32_t r) {
  ReadPointerFrom(pointers, r, CodeBuffer);
}

void WriteCodePointer(int32_t r) {
  WritePointerTo(pointers, r, CodeBuffer);
}

void WriteCodeTable() {
  uint8_t bytes[kCodeTableBytes];
  for (int i = 1; i <= kMaxCodes; ++i) PutInt16(bytes + 2 * (i - 1), CodeTable[i]);
  WriteAt(table, 0, bytes, sizeof bytes);
}

void RecoverCodeFiles() {
  Files& fs = TheFiles();
  const bool oldPtr = fs.Exists(kOldCodePointerName);
  const bool oldCode = fs.Exists(kOldCodeDataName);
  if (!oldPtr && !oldCode) return;
  bool rebuilt = false;
  if (oldPtr) {
    OpenOrCreate(oldPointers, nullptr, 0);
    rebuilt = MarkedRebuilt(oldPointers);
    Close(oldPointers);
  }
  if (rebuilt) {
    CompleteRebuild();
  } else if (oldPtr && oldCode) {
    // The copy had not finished: the old files still hold every code, and the table on
    // disk still lists their records.
    EraseIfThere(kCodePointerName);
    EraseIfThere(kCodeDataName);
    MoveBack(kOldCodePointerName, kCodePointerName);
    MoveBack(kOldCodeDataName, kCodeDataName);
  } else {
    // Stopped while moving the files aside: a file without its own name gets it back.
    if (oldPtr && !fs.Exists(kCodePointerName)) MoveBack(kOldCodePointerName, kCodePointerName);
    if (oldCode && !fs.Exists(kCodeDataName)) MoveBack(kOldCodeDataName, kCodeDataName);
  }
}

CodeRebuildResult RebuildCodeFileSet(const CodeRebuildSteps& steps) {
  Files& fs = TheFiles();
  RecoverCodeFiles();
  if (fs.Exists(kCodePointerName) && fs.Exists(kCodeDataName) && !CodeFilesAreSound()) {
    ReportDamage();
    return CodeRebuildResult::Damaged;
  }
  // Moved aside, both or neither: a start that found WXBPTR.DAT missing would create an
  // empty one over the codes.
  if (fs.Rename(kCodePointerName, kOldCodePointerName) != 0) return CodeRebuildResult::FilesMissing;
  if (fs.Rename(kCodeDataName, kOldCodeDataName) != 0) {
    MoveBack(kOldCodePointerName, kCodePointerName);
    return CodeRebuildResult::FilesMissing;
  }
  if (!OpenExisting(oldData) || !OpenExisting(oldPointers)) {
    CloseUnwritten(oldData);
    CloseUnwritten(oldPointers);
    MoveBack(kOldCodePointerName, kCodePointerName);
    MoveBack(kOldCodeDataName, kCodeDataName);
    return CodeRebuildResult::FilesMissing;
  }

  LoadCodeFiles();  // new, empty WXBCODE.DAT and WXBPTR.DAT; the table of the old ones
  CodePointerRecord oldHeader;
  ReadPointerFrom(oldPointers, 0, oldHeader);
  CodeCount = static_cast<uint16_t>(oldHeader.Offset & 0xFFFF);
  const int32_t oldRecords = RecordsOf(oldPointers);
  if (!TableIsSound(oldRecords)) Fail(kDosDiskRead, oldPointers.name);  // checked above
  WritePointerTo(pointers, 0, HeaderRecord(CodeCount));
  if (steps.started) steps.started(CodeCount, oldRecords - 1, SizeOf(oldData));

  for (int i = 1; i <= CodeCount; ++i) {
    if (steps.copying) steps.copying(i);
    ReadPointerFrom(oldPointers, CodeTable[i], CodeBuffer);
    CodeTable[i] = static_cast<int16_t>(CodePointerCount());
    uint8_t buf[kDetailReadBytes];
    const size_t got =
        CodeBuffer.Offset < 0 ? 0 : ReadAt(oldData, CodeBuffer.Offset, buf, sizeof buf);
    const std::string detail = CopiedCodeDetail(buf, got);
    const int64_t offset = SizeOf(codeData);
    WriteAt(codeData, offset, detail.data(), detail.size());
    CodeBuffer.Offset = static_cast<int32_t>(offset);
    WriteCodePointer(CodeTable[i]);
  }
  if (steps.copied) steps.copied(CodePointerCount() - 1, SizeOf(codeData));
  if (steps.finishing) steps.finishing();

  // The new files go to disk whole before the old ones are marked as replaced; only then
  // are the table and header written and the old files dropped.
  Check(fs.Sync(codeData.handle), codeData.name);
  Check(fs.Sync(pointers.handle), pointers.name);
  CodePointerRecord mark;
  mark.Code = kRebuiltMark;
  mark.Offset = oldHeader.Offset;
  WritePointerTo(oldPointers, 0, mark);
  Check(fs.Sync(oldPointers.handle), oldPointers.name);
  CloseCodeFiles();
  Close(oldData);
  Close(oldPointers);
  Check(fs.Erase(kOldCodeDataName), kOldCodeDataName);
  Check(fs.Erase(kOldCodePointerName), kOldCodePointerName);
  return CodeRebuildResult::Done;
}

void ResetCodeFiles() {
  CloseAllUnwritten();
  std::fill(std::begin(CodeTable), std::end(CodeTable), int16_t{0});
  CodeCount = 0;
  CodeBuffer = CodePointerRecord{};
  EnteredCode = "";
  CodePosition = 0;
  SelectedIndex = 0;
}
