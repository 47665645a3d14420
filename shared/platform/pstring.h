// Fixed-capacity text as stored in every record: one length byte, then N bytes.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <size_t N>
class PString {
  static_assert(N >= 1 && N <= 255, "PString capacity is 1..255");

 public:
  static constexpr size_t kCapacity = N;
  static constexpr size_t kStoredSize = N + 1;

  PString() = default;
  PString(std::string_view s) { Assign(s); }  // NOLINT: texts convert freely
  PString(const char* s) { Assign(s); }       // NOLINT

  // Longer texts are cut to the capacity, as an assignment to a short string was.
  void Assign(std::string_view s) {
    len_ = static_cast<uint8_t>(std::min(s.size(), N));
    if (len_) std::memcpy(data_.data(), s.data(), len_);  // an empty view may hold no pointer
  }
  PString& operator=(std::string_view s) {
    Assign(s);
    return *this;
  }
  PString& operator=(const char* s) {
    Assign(s);
    return *this;
  }
  template <size_t M>
  PString& operator=(const PString<M>& o) {
    Assign(o.view());
    return *this;
  }

  size_t size() const { return len_; }
  size_t length() const { return len_; }
  bool empty() const { return len_ == 0; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_.data()), len_}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT
  uint8_t& operator[](size_t i) { return data_[i]; }
  uint8_t operator[](size_t i) const { return data_[i]; }
  void SetLength(size_t n) { len_ = static_cast<uint8_t>(std::min(n, N)); }
  bool push_back(char c) {
    if (len_ >= N) return false;
    data_[len_++] = static_cast<uint8_t>(c);
    return true;
  }

  // Stored form: the length byte, then all N bytes. A stored length beyond the
  // capacity is untrusted input and is clamped to the capacity.
  void Encode(uint8_t* out) const {
    out[0] = len_;
    std::memcpy(out + 1, data_.data(), N);
  }
  // Returns false when the stored length byte was beyond the capacity.
  bool Decode(const uint8_t* in) {
    bool ok = in[0] <= N;
    len_ = ok ? in[0] : static_cast<uint8_t>(N);
    std::memcpy(data_.data(), in + 1, N);
    return ok;
  }
  // Raw bytes beyond the length are kept, so a record read and written back is unchanged.
  const std::array<uint8_t, N>& raw() const { return data_; }
  std::array<uint8_t, N>& raw() { return data_; }

  friend bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
  friend bool operator==(const PString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const PString& a, const char* b) { return a.view() == b; }

 private:
  uint8_t len_ = 0;
  std::array<uint8_t, N> data_{};
};
