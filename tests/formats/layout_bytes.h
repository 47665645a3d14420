// The stored layouts written out by hand, offset by offset, so that files the programs
// write can be checked, and files for them to read can be made, without the code under
// test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace layout {
using Bytes = std::vector<uint8_t>;

inline void PutLE(Bytes& b, size_t at, int64_t v, int width) {
  for (int i = 0; i < width; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
inline int32_t LE32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 |
                              uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24);
}
// A stored text: its length byte, then its characters.
inline void PutText(Bytes& b, size_t at, std::string_view text) {
  b.at(at) = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) b.at(at + 1 + i) = static_cast<uint8_t>(text[i]);
}
inline std::string TextAt(const Bytes& b, size_t at) {
  return std::string(b.begin() + static_cast<long>(at) + 1,
                     b.begin() + static_cast<long>(at) + 1 + b.at(at));
}

inline Bytes ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void WriteAll(const std::string& name, const Bytes& b) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
inline Bytes Slice(const Bytes& b, size_t at, size_t n) {
  if (at + n > b.size()) return {};
  return Bytes(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

// Text fields of a record as (offset, capacity). Bytes beyond a text's length have no
// meaning; Meaningful() zeroes them so records can be compared whole.
using TextFields = std::vector<std::pair<size_t, size_t>>;
inline Bytes Meaningful(Bytes b, const TextFields& fields) {
  for (auto [at, cap] : fields)
    if (b.at(at) <= cap)
      for (size_t i = at + 1 + b[at]; i <= at + cap; ++i) b.at(i) = 0;
  return b;
}

// The record-manager header: free head, free count, root page, record size, then zeros.
inline Bytes Header(size_t recordSize, int32_t freeHead, int32_t freeCount, int32_t root) {
  Bytes b(recordSize, 0);
  PutLE(b, 0, freeHead, 4);
  PutLE(b, 4, freeCount, 4);
  PutLE(b, 8, root, 4);
  PutLE(b, 12, static_cast<int64_t>(recordSize), 2);
  return b;
}

// The docket record, 312 bytes.
struct Docket {
  int32_t link = 0;
  std::string client, matter, refNo, att[3], date, time, action[3];
};
inline const TextFields kDocketTexts = {{4, 50},   {55, 50},  {106, 15}, {122, 3},
                                        {126, 3},  {130, 3},  {134, 6},  {141, 6},
                                        {148, 50}, {199, 50}, {250, 50}};
inline Bytes DocketRecord(const Docket& d) {
  Bytes b(312, 0);
  PutLE(b, 0, d.link, 4);
  const std::string* texts[] = {&d.client,    &d.matter,    &d.refNo,    &d.att[0],
                                &d.att[1],    &d.att[2],    &d.date,     &d.time,
                                &d.action[0], &d.action[1], &d.action[2]};
  for (size_t i = 0; i < kDocketTexts.size(); ++i) PutText(b, kDocketTexts[i].first, *texts[i]);
  return b;
}

// An index page: item count, left page, then 56 items of (record, child, key) packed to
// the key length.
struct Item {
  std::string key;
  int32_t record;
  int32_t child = 0;
  bool operator==(const Item&) const = default;
};
inline void PrintTo(const Item& i, std::ostream* os) {
  *os << "'" << i.key << "' record " << i.record << " child " << i.child;
}
inline size_t PageSize(int keyLength) {
  return static_cast<size_t>(keyLength + 9) * 56 + 5;
}
inline std::vector<Item> PageItems(const Bytes& file, int keyLength, int32_t page,
                                   int32_t* left = nullptr) {
  const size_t base = static_cast<size_t>(page) * PageSize(keyLength);
  if (left) *left = LE32(file, base + 1);
  std::vector<Item> items;
  for (int i = 0; i < file.at(base); ++i) {
    const size_t at = base + 5 + static_cast<size_t>(i) * (keyLength + 9);
    items.push_back({TextAt(file, at + 8), LE32(file, at), LE32(file, at + 4)});
  }
  return items;
}
// A one-page index file; the bytes without meaning are filled with `junk`.
inline Bytes OnePageIndex(int keyLength, const std::vector<Item>& items, uint8_t junk) {
  const size_t size = PageSize(keyLength);
  Bytes file = Header(size, -1, 0, items.empty() ? 0 : 1);
  Bytes page(size, junk);
  page[0] = static_cast<uint8_t>(items.size());
  PutLE(page, 1, 0, 4);
  for (size_t i = 0; i < items.size(); ++i) {
    const size_t at = 5 + i * (keyLength + 9);
    PutLE(page, at, items[i].record, 4);
    PutLE(page, at + 4, items[i].child, 4);
    PutText(page, at + 8, items[i].key);
  }
  file.insert(file.end(), page.begin(), page.end());
  return file;
}
}  // namespace layout
