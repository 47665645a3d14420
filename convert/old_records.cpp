/*
 * Turns docket and AutoChain records of earlier releases, read as raw bytes, into the current
 * in-memory types. File sizes choose the layout; the decoders then pick each field from a fixed
 * offset, low byte first for numbers, and add up the repairs they had to make. An old chain form
 * is decoded into its own type first and only then converted, so its shared direction flag can be
 * spread over the steps. Nothing here opens a file or keeps state between calls.
 */
#include "convert/old_records.h"

#include <algorithm>
#include <cstring>

namespace {
int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
int16_t Int16At(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// Decodes a text stored at capacity N into a field of capacity M >= N.
template <size_t N, size_t M>
int DecodeInto(const uint8_t* in, PString<M>& field) {
  static_assert(N <= M);
  // Decoding at the stored capacity judges the length byte against N. With M, a length of 40 in a
  // 30-character field would pass and take in bytes of the next field.
  PString<N> stored;
  bool ok = stored.Decode(in);
  field = stored;
  return ok ? 0 : 1;
}

template <size_t N, size_t M>
int DecodeAll(std::array<PString<N>, M>& texts, const uint8_t* in) {
  int repaired = 0;
  // Each text takes N + 1 bytes, its length byte included, so three-character texts lie 4 bytes
  // apart.
  for (size_t i = 0; i < M; ++i) repaired += texts[i].Decode(in + i * (N + 1)) ? 0 : 1;
  return repaired;
}
template <size_t N, size_t M>
void EncodeAll(const std::array<PString<N>, M>& texts, uint8_t* out) {
  for (size_t i = 0; i < M; ++i) texts[i].Encode(out + i * (N + 1));
}
}  // namespace

char DataReleaseForSize(uint32_t size) {
  char code = 0;
  // A size can fit several layouts: 1560 is 13 records of 120 and also 5 of 312, and ends as '3'.
  // An empty file gives '3' too.
  if (size % kRelease1xSize == 0) code = '1';
  if (size % kRelease21Size == 0) code = '2';
  if (size % kRelease22Size == 0) code = '3';
  return code;
}

int DecodeOldDocketRecord(const uint8_t* in, size_t recordSize, OldDocketRecord& rec) {
  // Clearing first leaves DueTime empty for a 1.x record, which has none.
  rec = OldDocketRecord{};
  int repaired = 0;
  if (recordSize == kRelease21Size) {
    // Exactly the first 199 bytes of the release 2.2 entry.
    rec.RecordLink = Int32At(in);
    repaired += DecodeInto<50>(in + 4, rec.Client);
    repaired += DecodeInto<50>(in + 55, rec.Matter);
    repaired += DecodeInto<15>(in + 106, rec.RefNo);
    for (int i = 0; i < 3; ++i) repaired += DecodeInto<3>(in + 122 + 4 * i, rec.Attorneys[i]);
    repaired += DecodeInto<6>(in + 134, rec.DueDate);
    repaired += DecodeInto<6>(in + 141, rec.DueTime);
    repaired += DecodeInto<50>(in + 148, rec.Action1);
  } else {
    // Release 1.x: a 16-bit link, shorter texts and no time of day.
    rec.RecordLink = Int16At(in);
    repaired += DecodeInto<30>(in + 2, rec.Client);
    repaired += DecodeInto<20>(in + 33, rec.Matter);
    repaired += DecodeInto<15>(in + 54, rec.RefNo);
    for (int i = 0; i < 3; ++i) repaired += DecodeInto<3>(in + 70 + 4 * i, rec.Attorneys[i]);
    repaired += DecodeInto<6>(in + 82, rec.DueDate);
    repaired += DecodeInto<30>(in + 89, rec.Action1);
  }
  return repaired;
}

int OldChainForm::Decode(const uint8_t* in) {
  int repaired = 0;
  repaired += FormName.Decode(in) ? 0 : 1;
  repaired += FormTag.Decode(in + 31) ? 0 : 1;
  StepCount = Int16At(in + 44);
  // A stored count of -1 becomes 0 and one of 12 becomes 9, each adding one repair.
  if (StepCount < 0 || StepCount > kChainSteps) {
    StepCount = StepCount < 0 ? 0 : kChainSteps;
    ++repaired;
  }
  Forward = in[46];
  repaired += DecodeAll(Unit, in + 47);
  repaired += DecodeAll(Amount, in + 65);
  repaired += DecodeAll(Action, in + 101);
  return repaired;
}

void OldChainForm::Encode(uint8_t* out) const {
  std::memset(out, 0, kSize);
  FormName.Encode(out);
  FormTag.Encode(out + 31);
  auto count = static_cast<uint16_t>(StepCount);
  out[44] = static_cast<uint8_t>(count & 0xFF);
  out[45] = static_cast<uint8_t>(count >> 8);
  out[46] = Forward;
  EncodeAll(Unit, out + 47);
  EncodeAll(Amount, out + 65);
  EncodeAll(Action, out + 101);
}

ChainForm ConvertChainForm(const OldChainForm& old) {
  ChainForm form;
  form.FormName = old.FormName;
  form.FormTag = old.FormTag;
  // Clamped again because a form need not have come through Decode.
  form.StepCount = std::clamp<int16_t>(old.StepCount, 0, kChainSteps);
  form.FormFlag = 1;
  for (int i = 0; i < form.StepCount; ++i) {
    form.StepAction[i] = old.Action[i];
    form.StepUnit[i] = old.Unit[i];
    std::string_view amount = old.Amount[i].view();
    // With Forward at 1, "-5" becomes direction "B" and amount "5", while "5" becomes "F" and "5".
    if (!amount.empty() && amount[0] == '-') {
      form.StepDirection[i] = "B";
      amount.remove_prefix(1);
    } else {
      form.StepDirection[i] = old.Forward != 0 ? "F" : "B";
    }
    form.StepAmount[i] = amount;
  }
  return form;
}

ChainRelease ChainReleaseForSize(int64_t size) {
  // The newer layout is tried first, so it wins for a size that fits both, zero included.
  if (size % static_cast<int64_t>(ChainForm::kSize) == 0) return ChainRelease::Release22;
  if (size % static_cast<int64_t>(OldChainForm::kSize) == 0) return ChainRelease::OldLayout;
  return ChainRelease::Problem;
}
