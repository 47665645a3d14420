// The docket record: one due date of one client and matter, stored as a 312-byte record
// of WXBFIL.DAT. This is the only place that knows its byte layout.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "shared/platform/pstring.h"

inline constexpr size_t kDocketEntrySize = 312;

struct DocketEntry {
  int32_t RecordLink = 0;  // 0 in a live entry; the free-chain link once deleted
  PString<50> Client;
  PString<50> Matter;
  PString<15> RefNo;
  PString<3> Attorneys[3];  // [0] is the first attorney
  PString<6> DueDate;       // YYMMDD; never empty in a stored entry
  PString<6> DueTime;       // empty, or e.g. "A 9:05"
  PString<50> Action[3];
  std::array<uint8_t, 11> Spare{};  // carried through unchanged
};

// Field offsets within the stored record.
namespace DocketLayout {
inline constexpr size_t kRecordLink = 0;
inline constexpr size_t kClient = 4;
inline constexpr size_t kMatter = 55;
inline constexpr size_t kRefNo = 106;
inline constexpr size_t kAttorneys = 122;  // three of 4 bytes each
inline constexpr size_t kDueDate = 134;
inline constexpr size_t kDueTime = 141;
inline constexpr size_t kAction = 148;  // three of 51 bytes each
inline constexpr size_t kSpare = 301;
}  // namespace DocketLayout

using DocketRecordBytes = std::array<uint8_t, kDocketEntrySize>;

void EncodeDocketEntry(const DocketEntry& entry, uint8_t* out);
DocketRecordBytes EncodeDocketEntry(const DocketEntry& entry);
// The bytes come from a file and are not trusted: a length byte beyond a field's capacity
// is clamped to it. Returns false when any length byte had to be clamped.
bool DecodeDocketEntry(const uint8_t* in, DocketEntry& entry);

// Every text field equal, byte for byte within each length (Spare and RecordLink ignored).
bool SameEntryValues(const DocketEntry& a, const DocketEntry& b);
