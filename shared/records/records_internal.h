// Pieces the record-manager files share among themselves; not for callers.
#pragma once
#include <cstdint>
#include <vector>

#include "shared/records/data_file.h"
#include "shared/records/index_file.h"

namespace records_detail {
// Reserves the page stack and WorkBuffer with the default size when a caller (a test,
// a tool) uses files before InitRecordManager.
void EnsureStarted();
// Runs the fatal report when AccessStatus is not 0.
void CheckStatus(const DataFile& f, int32_t record);
// Sets AccessStatus to code and runs the fatal report for the file.
[[noreturn]] void Fail(const DataFile& f, int32_t record, int16_t code);
// The damaged-file code for the file.
int16_t DamageCode(const DataFile& f);

// Open-file registry, so that a reset can close what a fatal error left open.
void RegisterOpen(DataFile& f);
void UnregisterOpen(DataFile& f);
void CloseAllOpenFiles();
// The files open now (data files and the page files of indexes).
std::vector<DataFile*> OpenFiles();

// Page stack storage.
void ReservePageStack(int slots);
void FreePageStack();
// Empties every slot of the index without writing.
void DropIndexSlots(IndexFile& ix);
// Forgets a file still open without writing; its handle is closed by the next reset.
void ForgetFile(DataFile& f);

// Data-file steps shared by data files and indexes (no routine name of their own).
void ResetDescriptor(DataFile& f);
// Opens an existing file; false (not fatal) when it cannot be opened.
bool OpenExisting(DataFile& f, std::string_view name, uint16_t recordSize, bool readOnly = false);
// Reads the header (not the chain); a header record size other than recordSize is fatal
// with mismatchCode, counts or a head outside the file are fatal as damage.
void ReadHeader(DataFile& f, uint16_t recordSize, int16_t mismatchCode);

// The header fields of record 0 as stored.
struct HeaderFields {
  int32_t freeHead = 0;
  int32_t freeCount = 0;
  int32_t rootPage = 0;
  uint16_t recordSize = 0;
};
HeaderFields DecodeHeader(const uint8_t* bytes);
// What is wrong with a header of `got` bytes heading a file of recordCount records (the
// header included) of recordSize; the one rule for opening and for the checks.
enum class HeaderFault {
  None,
  OtherSize,  // made with another record size
  Short,      // the file ends inside its header
  Counts,     // a free count below 0 or beyond the file
  Head,       // a free head that does not agree with the count
  Root,       // (indexes) a root page outside the file or on the free head
};
HeaderFault CheckHeader(const HeaderFields& h, size_t got, uint16_t recordSize, int32_t recordCount,
                        bool isIndex);
// Follows the free chain of an open file without the fatal report: every link inside the
// file, no record twice, count links ending in -1. onChain (may be empty) gets a mark for
// each record on the chain.
bool FollowFreeChain(Files& files, Files::Handle h, uint16_t recordSize, int32_t recordCount,
                     const HeaderFields& header, std::vector<uint8_t>* onChain);
inline constexpr uint8_t kRecordUnknown = 0;
inline constexpr uint8_t kRecordFree = 1;
inline constexpr uint8_t kRecordLive = 2;
// Free as this run knows it (freed here, or on the chain once read).
bool KnownFree(const DataFile& f, int32_t r);
// Reads the whole chain unless this run has already: every link in the file, no record
// twice or known live, FreeCount links ending in -1; a damaged chain is fatal.
void ReadFreeChain(DataFile& f);
// Writes the header from the descriptor as record 0.
void WriteHeader(DataFile& f);
// A number for a new record: the head of the free chain (read for its link) or the end of
// the file. Nothing is written.
int32_t TakeRecordNumber(DataFile& f);

inline void PutLE32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}
inline int32_t GetLE32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}
inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint16_t GetLE16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
}  // namespace records_detail
