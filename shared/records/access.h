// Status, routine bookkeeping and the fatal error report shared by every record-manager
// operation. One set for the whole program: the data files and indexes of all three
// programs report through these.
#pragma once
#include <cstdint>
#include <string_view>

#include "shared/platform/pstring.h"

// Result of the last operation that reports one (open, make, find, add key, ...).
extern bool AccessOk;
// Code of the last input/output step; 0 = success. A non-zero code after a step is fatal.
extern int16_t AccessStatus;

// Public record-manager operations in progress (AddRec calls PutRec, AddKey calls GetRec...).
extern uint8_t CallDepth;
// The operation the application called (set when CallDepth becomes 1).
extern PString<40> EntryRoutine;
// The nested operation started most recently (set when CallDepth becomes 2 or more; kept
// after that operation ends).
extern PString<40> CurrentRoutine;

// Size of the scratch area: the largest page-stack slot.
inline constexpr int kWorkBufferSize = 2198;
// Scratch area for header records and free-chain links; reserved by InitRecordManager.
extern uint8_t* WorkBuffer;

// The record manager's own codes (below 1000 are the operating system's, 100 and 101 also
// short reads and writes).
namespace RecordCode {
inline constexpr int16_t kDiskRead = 100;
inline constexpr int16_t kDiskWrite = 101;
inline constexpr int16_t kRecordTooBig = 1000;
inline constexpr int16_t kRecordTooSmall = 1001;
inline constexpr int16_t kKeyTooLong = 1002;
inline constexpr int16_t kRecordSizeMismatch = 1003;
inline constexpr int16_t kPageSizeMismatch = 1004;
inline constexpr int16_t kNoPageStackMemory = 1005;
// A stored index whose pages, root or free chain cannot be what the manager wrote.
inline constexpr int16_t kIndexDamaged = 1006;
// A stored data file whose header or free chain cannot be what the manager wrote.
inline constexpr int16_t kDataDamaged = 1007;
}  // namespace RecordCode

// The text for an error code; empty for a code without one.
std::string_view AccessErrorText(int code);

// Starts the record manager: status cleared, routine names empty, page stack of
// pageSlots slots (never fewer than kMinPageSlots) and WorkBuffer reserved. Without the
// memory for them the fatal report runs with code 1005. Call once at program start; calling
// again starts over (slots of indexes still open are dropped unwritten).
//
// Pages are about 2 KB: the default of 1,024 slots (some 2.3 MB) holds the upper levels of
// a large docket's four indexes and a bulk load's working set; 29 slots, the smallest stack
// the programs were first sized for, stays sound and is covered by the tests.
inline constexpr int kPageStackSlots = 1024;
inline constexpr int kSmallPageStackSlots = 29;
// Fewest slots the index operations work with (a repair holds three pages at once).
inline constexpr int kMinPageSlots = 3;
inline constexpr int kMaxPageSlots = 65536;
// The page stack size setting: WXB_PAGE_SLOTS when it is a number from kMinPageSlots to
// kMaxPageSlots, else kPageStackSlots.
int PageStackSetting();
void InitRecordManager(int pageSlots);
// With the setting's size.
void InitRecordManager();

// Bytes the record manager may reserve at start; -1 = as much as the system gives. Lets a
// test show the start-up report for too little memory.
extern int64_t RecordMemoryLimit;

// Back to the state before InitRecordManager, for tests and fuzzers: handles of files
// still open are closed without writing anything, the page stack and WorkBuffer freed,
// status and names cleared, RecordMemoryLimit unlimited.
void ResetRecordManager();

// The fatal error report: DIVURIR.ERR, then the report's screen, then the exit with
// ExitCode::kFatal. The code is AccessStatus; an empty file name leaves out the File and
// Record lines.
[[noreturn]] void FatalAccessError(int32_t recordNumber, std::string_view fileName);

// The report's screen, which each program installs (the record manager draws nothing):
// it is given the code line ("100: Disk read error"), the line about the report file and
// the name of the file the error is in (empty when none), and returns once the user has
// seen them. None installed: the report is the file alone. Like the files and the
// console, the screen is the program's: a reset keeps it.
using FatalReportScreen = void (*)(std::string_view codeLine, std::string_view info,
                                   std::string_view fileName);
void SetFatalReportScreen(FatalReportScreen show);

// Called as a public operation starts (not for the operations it calls in turn), before
// any of it runs; writing tells whether it may change a file. Lets a program hold the
// lock of the files it shares with others for the span of its use of them. None: nothing.
using AccessSpanHook = void (*)(bool writing);
void SetAccessSpanHook(AccessSpanHook hook);

// Registers a public operation's name for the report on entry and removes it on exit.
class RoutineScope {
 public:
  explicit RoutineScope(std::string_view name, bool writing = false);
  ~RoutineScope();
  RoutineScope(const RoutineScope&) = delete;
  RoutineScope& operator=(const RoutineScope&) = delete;
};
