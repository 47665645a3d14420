// A set of byte values 0..255; every key reader takes its accepted keys as one.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

// Keeps one bit per byte value in 32 bytes, so adding, removing and testing a code are single bit
// operations and a union is a byte-wise OR. Add and Remove take a code modulo 256, while Has
// answers false outside 0..255.
class CharSet {
 public:
  constexpr CharSet() = default;
  constexpr CharSet(std::initializer_list<int> codes) {
    for (int c : codes) Add(c);
  }
  // Every character of the text, e.g. CharSet::Of("YN").
  static constexpr CharSet Of(std::string_view chars) {
    CharSet s;
    for (char c : chars) s.Add(static_cast<uint8_t>(c));
    return s;
  }
  constexpr CharSet& Add(int c) {
    // The upper five bits choose the byte and the lower three the bit: code 27 is bit 3 of byte 3.
    bits_[(c & 255) >> 3] |= static_cast<uint8_t>(1u << (c & 7));
    return *this;
  }
  constexpr CharSet& AddRange(int lo, int hi) {
    for (int c = lo; c <= hi; ++c) Add(c);
    return *this;
  }
  constexpr CharSet& Remove(int c) {
    bits_[(c & 255) >> 3] &= static_cast<uint8_t>(~(1u << (c & 7)));
    return *this;
  }
  constexpr bool Has(int c) const {
    if (c < 0 || c > 255) return false;
    return (bits_[c >> 3] >> (c & 7)) & 1;
  }
  constexpr CharSet operator+(const CharSet& o) const {
    CharSet s = *this;
    for (int i = 0; i < 32; ++i) s.bits_[i] |= o.bits_[i];
    return s;
  }
  constexpr bool Empty() const {
    for (uint8_t b : bits_)
      if (b) return false;
    return true;
  }

 private:
  uint8_t bits_[32] = {};
};
