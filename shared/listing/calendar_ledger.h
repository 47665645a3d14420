// What the calendar export has handed out so far, kept beside the docket in WXBICS.DAT:
// the docket's calendar identity, and for every event an entry became, the record
// number, a generation (a new one when the record is taken by another client or matter),
// the sequence (one up whenever the event changes), checksums of what identifies the
// entry and of all its fields, the due date and attorneys it was sent with, and whether
// it was last sent live or cancelled. With it a new export keeps an event's UID, raises
// its sequence when the entry changed, and cancels the events of removed entries.
//
// Layout: a 32-byte header ("WXBICAL1", 16 identity bytes, 8 zero bytes), then 40-byte
// rows: record (32-bit), generation, sequence, identity sum, content sum (each 32-bit
// unsigned), the due date (length byte and 6 bytes), three attorneys of 3 bytes each
// (blank-padded), the state (1 live, 2 cancelled) and 3 zero bytes. Little-endian.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/docket/docket_entry.h"

inline constexpr char kCalendarLedgerName[] = "WXBICS.DAT";
inline constexpr size_t kLedgerHeaderSize = 32;
inline constexpr size_t kLedgerRowSize = 40;

enum class LedgerState : uint8_t { Live = 1, Cancelled = 2 };

struct LedgerRow {
  int32_t record = 0;
  uint32_t generation = 0;
  uint32_t sequence = 0;
  uint32_t identity = 0;  // client and matter
  uint32_t content = 0;   // every field shown in the event
  PString<6> date;
  std::array<std::string, 3> attorneys;  // up to 3 characters each
  LedgerState state = LedgerState::Live;
  friend bool operator==(const LedgerRow&, const LedgerRow&) = default;
};

struct CalendarLedger {
  std::array<uint8_t, 16> docketId{};
  std::vector<LedgerRow> rows;
};

// The sums of an entry, stable across runs and machines.
uint32_t EntryIdentitySum(const DocketEntry& e);
uint32_t EntryContentSum(const DocketEntry& e);

// The stored bytes, and back. Decoding treats the bytes as untrusted: a wrong size or
// header, a row whose record, state or date cannot be, or two live rows of one record give
// false and a complaint.
std::vector<uint8_t> EncodeLedger(const CalendarLedger& ledger);
bool DecodeLedger(const std::vector<uint8_t>& bytes, CalendarLedger& ledger,
                  std::string& complaint);

// Reads WXBICS.DAT of the current folder; a missing file gives a new ledger with a fresh
// random identity. False with a complaint when the file is there but cannot be used (it is
// then left as it is: a new identity would make every calendar show each event twice).
bool LoadLedger(CalendarLedger& ledger, std::string& complaint);
// Writes the ledger through a new file that replaces the old one once it is on the disk;
// 0 or the DOS code of the failure.
int SaveLedger(const CalendarLedger& ledger);
