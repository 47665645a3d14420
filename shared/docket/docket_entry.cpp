/*
 * Turns a docket entry into its fixed-size record and back, and reads or writes the chain link
 * held in the entry's spare bytes. Encoding and decoding walk the same offsets, so a change to one
 * needs the same change in the other. The soundness test is built on decoding, and marking a date
 * goes through the chain link reader and writer. Nothing here keeps state between calls.
 */
#include "shared/docket/docket_entry.h"

#include <cstring>

namespace {
// Low byte first, whatever the machine's own byte order: 258 is stored as 02 01 00 00. The
// unsigned copy keeps the shifts well defined for negative values.
void PutInt32(uint8_t* out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (8 * i));
}
int32_t GetInt32(const uint8_t* in) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(u);
}
}  // namespace

void EncodeDocketEntry(const DocketEntry& e, uint8_t* out) {
  using namespace DocketLayout;
  PutInt32(out + kRecordLink, e.RecordLink);
  e.Client.Encode(out + kClient);
  e.Matter.Encode(out + kMatter);
  e.RefNo.Encode(out + kRefNo);
  // The step of 4 is a length byte and three characters, giving offsets 122, 126 and 130. Action
  // below steps by 51 in the same way.
  for (int i = 0; i < 3; ++i) e.Attorneys[i].Encode(out + kAttorneys + 4 * i);
  e.DueDate.Encode(out + kDueDate);
  e.DueTime.Encode(out + kDueTime);
  for (int i = 0; i < 3; ++i) e.Action[i].Encode(out + kAction + 51 * i);
  std::memcpy(out + kSpare, e.Spare.data(), e.Spare.size());
}

DocketRecordBytes EncodeDocketEntry(const DocketEntry& entry) {
  DocketRecordBytes bytes{};
  EncodeDocketEntry(entry, bytes.data());
  return bytes;
}

bool DecodeDocketEntry(const uint8_t* in, DocketEntry& e) {
  using namespace DocketLayout;
  // Results are joined with &=, which does not stop at the first bad field: every field is filled
  // even when the answer is false.
  bool ok = true;
  e.RecordLink = GetInt32(in + kRecordLink);
  ok &= e.Client.Decode(in + kClient);
  ok &= e.Matter.Decode(in + kMatter);
  ok &= e.RefNo.Decode(in + kRefNo);
  for (int i = 0; i < 3; ++i) ok &= e.Attorneys[i].Decode(in + kAttorneys + 4 * i);
  ok &= e.DueDate.Decode(in + kDueDate);
  ok &= e.DueTime.Decode(in + kDueTime);
  for (int i = 0; i < 3; ++i) ok &= e.Action[i].Decode(in + kAction + 51 * i);
  std::memcpy(e.Spare.data(), in + kSpare, e.Spare.size());
  return ok;
}

namespace {
constexpr uint8_t kChainMark = 'C';
constexpr uint8_t kByHandFlag = 0x01;
}  // namespace

std::optional<ChainLink> ReadChainLink(const DocketEntry& e) {
  const auto& s = e.Spare;
  if (s[0] != kChainMark) return std::nullopt;
  ChainLink link;
  // Bytes 01 02 00 00 give chain 513.
  link.Chain = static_cast<uint32_t>(s[1]) | static_cast<uint32_t>(s[2]) << 8 |
               static_cast<uint32_t>(s[3]) << 16 | static_cast<uint32_t>(s[4]) << 24;
  link.Step = s[5];
  link.ByHand = (s[6] & kByHandFlag) != 0;
  link.Amount = static_cast<uint16_t>(s[7] | s[8] << 8);
  link.Unit = static_cast<char>(s[9]);
  link.Direction = static_cast<char>(s[10]);
  const bool unitOk = link.Unit == 'D' || link.Unit == 'W' || link.Unit == 'M' || link.Unit == 'Y';
  // Without a unit, direction and amount must be 0 too, so a half-written rule is refused.
  const bool ruleOk = unitOk ? (link.Direction == 'F' || link.Direction == 'B')
                             : (link.Unit == 0 && link.Direction == 0 && link.Amount == 0);
  // One wrong field refuses the whole link. Chain 7, step 2, 30 'D' 'F' is accepted; the same rule
  // at step 0 is not, as the trigger has no rule, and neither is an amount of 1000.
  if (link.Chain == 0 || link.Step > 9 || (s[6] & ~kByHandFlag) != 0 || link.Amount > 999 ||
      !ruleOk || (link.Step == 0 && link.Unit != 0)) {
    return std::nullopt;
  }
  return link;
}

void WriteChainLink(DocketEntry& e, const ChainLink& link) {
  auto& s = e.Spare;
  // Clearing first leaves all eleven bytes zero for chain 0. The values are not checked here: a
  // link outside the ranges of ReadChainLink is stored but later read as no chain.
  s.fill(0);
  if (link.Chain == 0) return;
  s[0] = kChainMark;
  for (int i = 0; i < 4; ++i) s[1 + i] = static_cast<uint8_t>(link.Chain >> (8 * i));
  s[5] = link.Step;
  s[6] = link.ByHand ? kByHandFlag : 0;
  s[7] = static_cast<uint8_t>(link.Amount & 0xFF);
  s[8] = static_cast<uint8_t>(link.Amount >> 8);
  s[9] = static_cast<uint8_t>(link.Unit);
  s[10] = static_cast<uint8_t>(link.Direction);
}

bool MarkChainDateByHand(DocketEntry& e) {
  std::optional<ChainLink> link = ReadChainLink(e);
  if (!link) return false;
  link->ByHand = true;
  WriteChainLink(e, *link);
  return true;
}

bool IsSoundDocketEntry(const uint8_t* in, DocketEntry& e) {
  // The entry is overwritten even when the answer is false. Only length and digits count, not the
  // calendar: "991399" passes.
  if (!DecodeDocketEntry(in, e) || e.DueDate.size() != 6) return false;
  for (char c : e.DueDate.view())
    if (c < '0' || c > '9') return false;
  return true;
}

bool SameEntryValues(const DocketEntry& a, const DocketEntry& b) {
  for (int i = 0; i < 3; ++i) {
    if (!(a.Attorneys[i] == b.Attorneys[i]) || !(a.Action[i] == b.Action[i])) return false;
  }
  return a.Client == b.Client && a.Matter == b.Matter && a.RefNo == b.RefNo &&
         a.DueDate == b.DueDate && a.DueTime == b.DueTime;
}

// These checks stop the build when a field no longer starts where the one before it ends, length
// byte included. The last one ties the spare bytes to the record size: 301 + 11 = 312.
static_assert(DocketLayout::kMatter == DocketLayout::kClient + 51);
static_assert(DocketLayout::kRefNo == DocketLayout::kMatter + 51);
static_assert(DocketLayout::kAttorneys == DocketLayout::kRefNo + 16);
static_assert(DocketLayout::kDueDate == DocketLayout::kAttorneys + 3 * 4);
static_assert(DocketLayout::kDueTime == DocketLayout::kDueDate + 7);
static_assert(DocketLayout::kAction == DocketLayout::kDueTime + 7);
static_assert(DocketLayout::kSpare == DocketLayout::kAction + 3 * 51);
static_assert(DocketLayout::kSpare + 11 == kDocketEntrySize);
