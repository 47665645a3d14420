/*
 * Keeps the status, the names of the operations in progress and the scratch memory that the record
 * operations share, and ends the program with a report when one fails. An operation opens a
 * RoutineScope, does its input or output, stores the result in AccessStatus and calls CheckStatus
 * or Fail, which lead to FatalAccessError and do not come back. InitRecordManager reserves the
 * memory at start; EnsureStarted does it for an operation that runs before that.
 */
#include "shared/records/access.h"

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "shared/platform/clock.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/records/page_stack.h"
#include "shared/records/records_internal.h"

bool AccessOk = true;
int16_t AccessStatus = 0;
uint8_t CallDepth = 0;
PString<40> EntryRoutine;
PString<40> CurrentRoutine;
uint8_t* WorkBuffer = nullptr;
int64_t RecordMemoryLimit = -1;

namespace {
// Owns the memory WorkBuffer points into. Each assign may move it, so WorkBuffer is taken again
// after every one.
std::vector<uint8_t> gWorkBuffer;

struct CodeText {
  int code;
  const char* text;
};
constexpr CodeText kTexts[] = {
    {kDosInvalidFunction, "Invalid DOS function code"},
    {kDosFileNotFound, "File not found"},
    {kDosPathNotFound, "Path not found"},
    {kDosTooManyOpenFiles, "Too many open files"},
    {kDosAccessDenied, "File access denied"},
    {kDosInvalidHandle, "Invalid file handle"},
    {kDosNotEnoughMemory, "Not enough memory"},
    {kDosInvalidAccessCode, "Invalid file access code"},
    {kDosInvalidDrive, "Invalid drive number"},
    {kDosCannotRemoveCurrentFolder, "Cannot remove current directory"},
    {kDosNotSameDevice, "Cannot rename across drives"},
    {kDosNotAFile, "Not a file I can use"},
    {kDosDiskRead, "Disk read error"},
    {kDosDiskWrite, "Disk write error"},
    {kDosFileNotAssigned, "File not assigned"},
    {kDosFileNotOpen, "File not open"},
    {kDosFileNotOpenForInput, "File not open for input"},
    {kDosFileNotOpenForOutput, "File not open for output"},
    {kDosInvalidNumericFormat, "Invalid numeric format"},
    {kDosDivisionByZero, "Division by zero"},
    {kDosRangeCheck, "Range check error"},
    {kDosStackOverflow, "Stack overflow error"},
    {kDosHeapOverflow, "Heap overflow error"},
    {kDosInvalidPointer, "Invalid pointer operation"},
    {RecordCode::kRecordTooBig, "Record size is greater than MaxDataRecSize"},
    {RecordCode::kRecordTooSmall, "Record size is too small"},
    {RecordCode::kKeyTooLong, "Key length is greater than MaxKeyLen"},
    {RecordCode::kRecordSizeMismatch, "Data File created with different record size"},
    {RecordCode::kPageSizeMismatch, "Index File created with different key or page size"},
    {RecordCode::kNoPageStackMemory, "Not enough memory for page stack"},
    {RecordCode::kIndexDamaged, "Index File is damaged"},
    {RecordCode::kDataDamaged, "Data File is damaged"},
};

constexpr const char* kReportName = "DIVURIR.ERR";

enum class ReportOutcome { Written, NotCreated, NotWritten };

// Writes the report and says how far it got: a full disk creates the file but takes
// none of its text.
ReportOutcome WriteReport(int32_t record, std::string_view name, const std::string& message) {
  Files& files = TheFiles();
  Files::Handle h = -1;
  if (files.Open(kReportName, OpenMode::Create, h) != 0) return ReportOutcome::NotCreated;
  ClockReading t = TheClock().Now();
  std::string text;
  auto line = [&text](std::string_view s) {
    text.append(s);
    text.append("\r\n");
  };
  // The numbers are not padded: five past nine and three seconds reads 9:5:3.
  line("Rozav Everir Fatal Error generated at  " + std::to_string(t.hour) + ":" +
       std::to_string(t.minute) + ":" + std::to_string(t.second) + " " + std::to_string(t.month) +
       "/" + std::to_string(t.day) + "/" + std::to_string(t.year));
  line("");
  // The message brings its own colon, giving "Error 100: Disk read error"; a code without a text
  // leaves the bare number.
  line("Error " + std::to_string(AccessStatus) + message);
  line("");
  if (!name.empty()) {
    line("File: " + std::string(name));
    line("Record: " + std::to_string(record));
  }
  line("");
  // CurrentRoutine keeps its name after the nested operation has ended, so the depth decides
  // whether it may be named. With GetRec failing inside AddKey the depth is 2, and the report
  // names GetRec first and AddKey as its caller.
  line("Error occured in procedure/function " +
       (CallDepth >= 2 ? CurrentRoutine.str() : EntryRoutine.str()));
  if (CallDepth >= 2) line("As a result from a call to " + EntryRoutine.str());
  // The file is closed even after a failed write, and either failure makes the outcome NotWritten.
  const int wrote = files.Write(h, 0, text.data(), text.size());
  const int closed = files.Close(h);
  return wrote == 0 && closed == 0 ? ReportOutcome::Written : ReportOutcome::NotWritten;
}

FatalReportScreen gFatalScreen = nullptr;
}  // namespace

std::string_view AccessErrorText(int code) {
  for (const CodeText& t : kTexts)
    if (t.code == code) return t.text;
  return {};
}

namespace {
AccessSpanHook gSpanHook = nullptr;
}  // namespace

void SetAccessSpanHook(AccessSpanHook hook) {
  gSpanHook = hook;
}

// The hook is called while the depth is still 0, so once per outermost operation. AddRec then
// raises the depth to 1 and becomes EntryRoutine; the PutRec it calls raises it to 2 and becomes
// CurrentRoutine.
RoutineScope::RoutineScope(std::string_view name, bool writing) {
  if (CallDepth == 0 && gSpanHook) gSpanHook(writing);
  ++CallDepth;
  if (CallDepth == 1)
    EntryRoutine = name;
  else
    CurrentRoutine = name;
}
// Also runs when EndProgram throws in a test, so the unwinding brings the depth back down.
RoutineScope::~RoutineScope() {
  --CallDepth;
}

void SetFatalReportScreen(FatalReportScreen show) {
  gFatalScreen = show;
}

// The report is written before the screen is shown, because the screen has to say whether that
// worked.
void FatalAccessError(int32_t recordNumber, std::string_view fileName) {
  std::string message;
  std::string_view text = AccessErrorText(AccessStatus);
  if (!text.empty()) {
    message = ": " + std::string(text);
    if (message.size() > 80) message.resize(80);
  }
  std::string_view name = fileName.substr(0, kMaxFileNameLen);
  std::string_view info;
  switch (WriteReport(recordNumber, name, message)) {
    case ReportOutcome::Written:
      info = "See DIVURIR.ERR for more information";
      break;
    case ReportOutcome::NotCreated:
      info = "Could not create error file DIVURIR.ERR";
      break;
    case ReportOutcome::NotWritten:
      info = "Could not write error file DIVURIR.ERR";
      break;
  }
  if (gFatalScreen) gFatalScreen(std::to_string(AccessStatus) + message, info, name);
  // A failure, whatever the screen showed: a script must not take it for success.
  EndProgram(ExitCode::kFatal);
}

int PageStackSetting() {
  const char* text = std::getenv("WXB_PAGE_SLOTS");
  if (!text || !*text) return kPageStackSlots;
  char* end = nullptr;
  // Text after the number, as in "64k", leaves end short of the terminator and the default is
  // used. A number too big for long comes back as the largest or smallest long and fails the range
  // check.
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < kMinPageSlots || n > kMaxPageSlots) return kPageStackSlots;
  return static_cast<int>(n);
}

void InitRecordManager() {
  InitRecordManager(PageStackSetting());
}

void InitRecordManager(int pageSlots) {
  using namespace records_detail;
  AccessOk = true;
  AccessStatus = 0;
  EntryRoutine = "";
  CurrentRoutine = "";
  CallDepth = 0;
  // Raised before the memory is worked out, so the limit is checked against the slots really
  // reserved. For 29 slots the sum is 29 * 2200 + 2198 = 65,998 bytes.
  if (pageSlots < kMinPageSlots) pageSlots = kMinPageSlots;
  // Slot images, the order table (two bytes a slot) and the WorkBuffer.
  int64_t need = static_cast<int64_t>(pageSlots) * (kWorkBufferSize + 2) + kWorkBufferSize;
  bool ok = RecordMemoryLimit < 0 || need <= RecordMemoryLimit;
  if (ok) {
    try {
      ReservePageStack(pageSlots);
      gWorkBuffer.assign(kWorkBufferSize, 0);
      WorkBuffer = gWorkBuffer.data();
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  // The page stack may have been reserved before the WorkBuffer failed, so it is given back before
  // the report.
  if (!ok) {
    FreePageStack();
    AccessStatus = RecordCode::kNoPageStackMemory;
    FatalAccessError(0, "");
  }
}

// The files are closed first, without their headers being written. The span hook and the fatal
// screen stay installed.
void ResetRecordManager() {
  using namespace records_detail;
  CloseAllOpenFiles();
  FreePageStack();
  gWorkBuffer.clear();
  gWorkBuffer.shrink_to_fit();
  WorkBuffer = nullptr;
  AccessOk = true;
  AccessStatus = 0;
  EntryRoutine = "";
  CurrentRoutine = "";
  CallDepth = 0;
  RecordMemoryLimit = -1;
}

namespace records_detail {
// Reserves the memory without calling InitRecordManager, which would set CallDepth to 0 under the
// caller's RoutineScope; the scope's destructor would then wrap the count round to 255.
void EnsureStarted() {
  if (!WorkBuffer || PageStack.slots.empty()) {
    // Keep the status of the operation that is starting.
    bool ok = AccessOk;
    int16_t status = AccessStatus;
    ReservePageStack(PageStackSetting());
    gWorkBuffer.assign(kWorkBufferSize, 0);
    WorkBuffer = gWorkBuffer.data();
    AccessOk = ok;
    AccessStatus = status;
  }
}

// Returns only when the status is 0, so the code after a call can rely on the step having worked.
void CheckStatus(const DataFile& f, int32_t record) {
  if (AccessStatus != 0) FatalAccessError(record, f.name);
}

void Fail(const DataFile& f, int32_t record, int16_t code) {
  // Set first, because FatalAccessError takes the code from AccessStatus.
  AccessStatus = code;
  FatalAccessError(record, f.name);
}

int16_t DamageCode(const DataFile& f) {
  return f.isIndex ? RecordCode::kIndexDamaged : RecordCode::kDataDamaged;
}
}  // namespace records_detail
