// The docket record: one due date of one client and matter, stored as a 312-byte record
// of WXBFIL.DAT. This is the only place that knows its byte layout.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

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

// The bytes are a sound docket entry: every length within its field and a due date of
// six digits. An all-zero record is none. The first four bytes are not looked at: which
// records are free only the free chain tells.
bool IsSoundDocketEntry(const uint8_t* in, DocketEntry& entry);

// Every text field equal, byte for byte within each length (Spare and RecordLink ignored).
bool SameEntryValues(const DocketEntry& a, const DocketEntry& b);

// The chain an entry belongs to, kept in its 11 Spare bytes. All eleven zero: in no chain
// (every entry written before chains existed, and every entry the converter writes).
//
//   byte 0      'C' (0x43), the mark of this layout
//   bytes 1-4   chain number, 32-bit little-endian, 1 or more, unique in the docket
//   byte 5      step number: 0 the trigger, 1..9 the steps
//   byte 6      flags: bit 0 set when the date was changed by hand; other bits 0
//   bytes 7-8   the step's amount, 16-bit little-endian, 0..999
//   byte 9      the step's unit 'D', 'W', 'M' or 'Y'; 0 for the trigger and for a step
//               whose date was typed, not counted (it does not follow the trigger)
//   byte 10     the step's direction 'F' or 'B'; 0 where the unit is 0
//
// The step's rule is kept in the entry so that a chain can be counted again when its
// trigger moves, even after its form was changed or deleted. Bytes that do not follow
// this layout are not a chain: they are read as "no chain" and left as they are.
struct ChainLink {
  uint32_t Chain = 0;
  uint8_t Step = 0;
  bool ByHand = false;
  uint16_t Amount = 0;
  char Unit = 0;
  char Direction = 0;
  bool operator==(const ChainLink&) const = default;
};

std::optional<ChainLink> ReadChainLink(const DocketEntry& entry);
// A link with Chain 0 clears the bytes (in no chain).
void WriteChainLink(DocketEntry& entry, const ChainLink& link);
// A date changed outside the chain's own count (by hand on a form, a shift of several
// entries) is marked so that a recount leaves it alone. Does nothing to an entry in no
// chain; answers whether the entry is in one.
bool MarkChainDateByHand(DocketEntry& entry);
