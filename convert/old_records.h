// The record layouts of earlier releases that the converter reads, and the release tests
// on file sizes. Every reader here takes untrusted bytes: length bytes beyond a field's
// capacity and step counts outside 0..9 are brought into range and counted as repairs.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "shared/docket/autochain.h"
#include "shared/platform/pstring.h"

// Old docket record sizes: up to release 1.x, and release 2.1.
inline constexpr size_t kRelease1xSize = 120;
inline constexpr size_t kRelease21Size = 199;
inline constexpr size_t kRelease22Size = 312;

// Release code of a docket data file of this many bytes: '1' (1.x), '2' (2.1), '3' (2.2),
// or 0 when the size fits none. The sizes are tried in that order, a later match winning.
char DataReleaseForSize(uint32_t size);

// An old docket entry with its fields at their release 2.2 capacities.
struct OldDocketRecord {
  int32_t RecordLink = 0;  // 0 in a live entry
  PString<50> Client;
  PString<50> Matter;
  PString<15> RefNo;
  std::array<PString<3>, 3> Attorneys{};
  PString<6> DueDate;
  PString<6> DueTime;  // release 2.1 only
  PString<50> Action1;
};

// Reads one old record of recordSize bytes (kRelease1xSize or kRelease21Size); answers the
// number of repaired length bytes.
int DecodeOldDocketRecord(const uint8_t* in, size_t recordSize, OldDocketRecord& rec);

// Release 2.1 AutoChain form, 380 bytes.
struct OldChainForm {
  static constexpr size_t kSize = 380;

  PString<30> FormName;
  PString<12> FormTag;
  int16_t StepCount = 0;
  uint8_t Forward = 0;  // 0: the form counts back
  std::array<PString<1>, kChainSteps> Unit{};
  std::array<PString<3>, kChainSteps> Amount{};  // a leading "-" makes the step count back
  std::array<PString<30>, kChainSteps> Action{};

  int Decode(const uint8_t* in);
  void Encode(uint8_t* out) const;  // for building test files
};

// The release 2.2 form of an old one: each step gets its own direction, from the sign of
// its amount or else from the form's forward flag; steps after the count stay empty.
ChainForm ConvertChainForm(const OldChainForm& old);

enum class ChainRelease { NoFile, OldLayout, Release22, Problem };
// Release of an existing AutoChain file of this many bytes.
ChainRelease ChainReleaseForSize(int64_t size);
