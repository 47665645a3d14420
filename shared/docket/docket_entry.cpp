#include "shared/docket/docket_entry.h"

#include <cstring>

namespace {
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

bool SameEntryValues(const DocketEntry& a, const DocketEntry& b) {
  for (int i = 0; i < 3; ++i) {
    if (!(a.Attorneys[i] == b.Attorneys[i]) || !(a.Action[i] == b.Action[i])) return false;
  }
  return a.Client == b.Client && a.Matter == b.Matter && a.RefNo == b.RefNo &&
         a.DueDate == b.DueDate && a.DueTime == b.DueTime;
}

static_assert(DocketLayout::kMatter == DocketLayout::kClient + 51);
static_assert(DocketLayout::kRefNo == DocketLayout::kMatter + 51);
static_assert(DocketLayout::kAttorneys == DocketLayout::kRefNo + 16);
static_assert(DocketLayout::kDueDate == DocketLayout::kAttorneys + 3 * 4);
static_assert(DocketLayout::kDueTime == DocketLayout::kDueDate + 7);
static_assert(DocketLayout::kAction == DocketLayout::kDueTime + 7);
static_assert(DocketLayout::kSpare == DocketLayout::kAction + 3 * 51);
static_assert(DocketLayout::kSpare + 11 == kDocketEntrySize);
