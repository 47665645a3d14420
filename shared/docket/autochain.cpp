/*
 * Converts a form between its strings in memory and one fixed 578-byte record. Encode and Decode
 * use the same offsets, so a change to the layout must suit both and the records already stored.
 */
#include "shared/docket/autochain.h"

#include <cstring>

namespace {
// Each string takes its capacity plus a length byte, so the name's 31 bytes put the tag at 31. The
// nine actions take 9 * 51 = 459 bytes, from 47 up to 506, and the directions end at 560 + 18 =
// 578.
constexpr size_t kNameAt = 0, kTagAt = 31, kCountAt = 44, kFlagAt = 46, kActionAt = 47,
                 kUnitAt = 506, kAmountAt = 524, kDirectionAt = 560;

template <size_t N, size_t M>
void EncodeAll(const std::array<PString<N>, M>& texts, uint8_t* out) {
  for (size_t i = 0; i < M; ++i) texts[i].Encode(out + i * (N + 1));
}

template <size_t N, size_t M>
int DecodeAll(std::array<PString<N>, M>& texts, const uint8_t* in) {
  int repaired = 0;
  for (size_t i = 0; i < M; ++i) repaired += texts[i].Decode(in + i * (N + 1)) ? 0 : 1;
  return repaired;
}
}  // namespace

void ChainForm::Encode(uint8_t* out) const {
  std::memset(out, 0, kSize);
  FormName.Encode(out + kNameAt);
  FormTag.Encode(out + kTagAt);
  auto count = static_cast<uint16_t>(StepCount);
  out[kCountAt] = static_cast<uint8_t>(count & 0xFF);
  out[kCountAt + 1] = static_cast<uint8_t>(count >> 8);
  out[kFlagAt] = FormFlag;
  EncodeAll(StepAction, out + kActionAt);
  EncodeAll(StepUnit, out + kUnitAt);
  EncodeAll(StepAmount, out + kAmountAt);
  EncodeAll(StepDirection, out + kDirectionAt);
}

int ChainForm::Decode(const uint8_t* in) {
  int repaired = 0;
  repaired += FormName.Decode(in + kNameAt) ? 0 : 1;
  repaired += FormTag.Decode(in + kTagAt) ? 0 : 1;
  StepCount = static_cast<int16_t>(in[kCountAt] | (in[kCountAt + 1] << 8));
  // A stored count of 12 becomes 9 and -1 becomes 0, so loops over the steps stay inside the
  // arrays.
  if (StepCount < 0 || StepCount > kChainSteps) {
    StepCount = StepCount < 0 ? 0 : kChainSteps;
    ++repaired;
  }
  FormFlag = in[kFlagAt];
  repaired += DecodeAll(StepAction, in + kActionAt);
  repaired += DecodeAll(StepUnit, in + kUnitAt);
  repaired += DecodeAll(StepAmount, in + kAmountAt);
  repaired += DecodeAll(StepDirection, in + kDirectionAt);
  return repaired;
}
