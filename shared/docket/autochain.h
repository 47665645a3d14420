// The AutoChain forms file WXBCHAIN.DAT: plain 578-byte records with no header, record 0
// being the first form. A form holds up to nine steps, each an action text, a unit letter,
// an amount and its own direction.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "shared/platform/pstring.h"

inline constexpr const char* kChainFileName = "WXBCHAIN.DAT";
inline constexpr int kChainSteps = 9;

struct ChainForm {
  static constexpr size_t kSize = 578;

  PString<30> FormName;
  PString<12> FormTag;
  int16_t StepCount = 0;  // steps in use, 0..9
  uint8_t FormFlag = 0;
  std::array<PString<50>, kChainSteps> StepAction{};
  std::array<PString<1>, kChainSteps> StepUnit{};
  std::array<PString<3>, kChainSteps> StepAmount{};     // digits only
  std::array<PString<1>, kChainSteps> StepDirection{};  // "F" forward, "B" back

  void Encode(uint8_t* out) const;
  // Reads a stored form. Length bytes beyond a field's capacity and a step count outside
  // 0..9 are brought into range; the answer is how many such repairs were made.
  int Decode(const uint8_t* in);
};
