// The client/matter code files and their in-memory state while open:
//   WXBCODE.DAT  details, a byte stream of length-prefixed strings (six fields, each ended
//                by FFh), only ever appended to;
//   WXBPTR.DAT   17-byte records: record 0 holds the count of codes, records 1... a code
//                and the offset of its details, in the order the codes were added;
//   WXBPTR.TBL   one 1000-byte record: the record numbers of the codes in code order.
// This is the only place that knows their layouts. The files are opened at the start of a
// code function and closed before it returns.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "shared/docket/docket_entry.h"
#include "shared/platform/pstring.h"

inline constexpr char kCodeDataName[] = "WXBCODE.DAT";
inline constexpr char kCodePointerName[] = "WXBPTR.DAT";
inline constexpr char kCodeTableName[] = "WXBPTR.TBL";
inline constexpr char kOldCodeDataName[] = "OLDCODE.DAT";
inline constexpr char kOldCodePointerName[] = "OLDPTR.DAT";

inline constexpr int kMaxCodes = 500;
inline constexpr int kCodeLength = 12;
inline constexpr size_t kCodePointerBytes = 17;
inline constexpr size_t kCodeTableBytes = 2 * kMaxCodes;
// The longest details string a sound file holds (six fields and their FFh bytes), and
// what is read to be sure of having one whole.
inline constexpr size_t kMaxDetailText = 130;
inline constexpr size_t kDetailReadBytes = 133;
inline constexpr uint8_t kFieldEnd = 0xFF;

using CodeText = PString<kCodeLength>;

struct CodePointerRecord {
  CodeText Code;
  int32_t Offset = 0;  // in WXBCODE.DAT; in record 0 the count of codes
};

void EncodeCodePointer(const CodePointerRecord& rec, uint8_t* out);  // 17 bytes
// The bytes are untrusted: a code length beyond 12 is clamped (answers false).
bool DecodeCodePointer(const uint8_t* in, CodePointerRecord& rec);

// The details of an entry (client, matter, three attorneys, reference number) as stored:
// the length byte, then each field followed by FFh.
std::string EncodeCodeDetail(const DocketEntry& entry);
// The six fields from `got` bytes read at a details offset (the length byte first). Each
// field runs to its FFh and is cut to its capacity; a string shorter than its length byte
// claims, or with fewer than six FFh bytes, gives what it holds and empty fields after.
void DecodeCodeDetail(const uint8_t* bytes, size_t got, DocketEntry& entry);
// The details string a rebuild copies: the old one up to and including its sixth FFh. A
// damaged string (fewer than six FFh within it) is written out as it reads, its missing
// field ends completed, so the new file holds only sound strings.
std::string CopiedCodeDetail(const uint8_t* bytes, size_t got);

// In memory while the files are open. CodeTable[1..500]; [0] is not used.
extern int16_t CodeTable[kMaxCodes + 1];
extern uint16_t CodeCount;
extern CodePointerRecord CodeBuffer;
extern CodeText EnteredCode;
extern int16_t CodePosition;
extern int16_t SelectedIndex;

// Opens the three files, creating missing ones, and loads CodeTable and CodeCount. What
// an interrupted rebuild left behind is first put right (RecoverCodeFiles). Files whose
// count is above 500 or whose table names a record outside WXBPTR.DAT are damaged: the
// user is told, nothing is left open and the answer is false (AccessOk false too).
bool OpenCodeFiles();
// Writes CodeTable and the header back and closes the files (they are on disk then).
void CloseCodeFiles();
// Writes CodeTable and the header back and puts all three files on disk; they stay open.
// Every completed change of the codes ends with it, before the user is told.
void SaveCodeFiles();
// Looks for EnteredCode: found 1 with its position in CodePosition, or 0 with the
// position where it belongs. CodeBuffer holds the record probed last.
void FindCode(uint8_t& found);
// Opens a gap at position p (1..CodeCount+1) for the caller to fill; CodeCount grows.
void InsertCodeAt(int p);
// Closes the gap at position p (1..CodeCount); CodeCount shrinks.
void RemoveCodeAt(int p);
// Appends the entry's details to WXBCODE.DAT; offset tells where.
void AppendCodeDetail(const DocketEntry& entry, int32_t& offset);
// Reads the details at CodeBuffer's offset into the entry's six fields.
void ReadCodeDetail(DocketEntry& entry);

// Records of WXBPTR.DAT, the header included (whole records only).
int32_t CodePointerCount();
// Record r of WXBPTR.DAT into / from CodeBuffer.
void ReadCodePointer(int32_t r);
void WriteCodePointer(int32_t r);
// CodeTable to WXBPTR.TBL now.
void WriteCodeTable();

// Puts right what an interrupted rebuild left behind, so that no code held in OLDPTR.DAT
// and OLDCODE.DAT is lost: a rebuild that had not finished is undone (the new files are
// dropped, the old ones take their names back); one that had finished writing the new
// files is completed (its table written, the old files deleted). Nothing to do when
// neither old file is there.
void RecoverCodeFiles();

// The rebuild's file work, in its order. Screens are the caller's, through these steps.
struct CodeRebuildSteps {
  // Before the copy: active codes, code records (header left out) and bytes of the old
  // files.
  std::function<void(int count, int32_t oldRecords, int64_t oldBytes)> started;
  std::function<void(int i)> copying;  // before code i is copied
  // After the copy: records (header left out) and bytes of the new files.
  std::function<void(int32_t newRecords, int64_t newBytes)> copied;
  std::function<void()> finishing;  // before the old files are dropped
};
enum class CodeRebuildResult { Done, FilesMissing, Damaged };
// Moves WXBPTR.DAT and WXBCODE.DAT aside as OLDPTR.DAT and OLDCODE.DAT, writes new ones
// with only the codes of the table in code order, and deletes the old ones. FilesMissing:
// a file could not be moved aside or opened, and whatever was moved has its name back.
// Damaged: the files are damaged (the user is told) and nothing was moved.
CodeRebuildResult RebuildCodeFileSet(const CodeRebuildSteps& steps);

// Back to the start-up state: handles still open are closed without writing.
void ResetCodeFiles();
