// Two docket entries and every byte the docket file set must hold once they are stored,
// written out from the record layout and the key rules alone.
#pragma once
#include <string>
#include <vector>

#include "formats/layout_bytes.h"

namespace layout {
// A full entry with a time, and one with only a second attorney, no matter, no reference
// and a due date after the turn of the century.
inline const Docket kFirst = {0,        "Smith & Jones Ltd",   "Patent appeal",
                              "A-1234", {"JB", "", ""},        "910315",
                              "P 2:30", {"File brief", "", ""}};
inline const Docket kSecond = {
    0, "acme", "", "", {"", "KLM", ""}, "000104", "A 9:05", {"Hearing", "Serve", "Call"}};

struct IndexFileCase {
  const char* name;
  int keyLength;
  std::vector<Item> items;  // in stored order, on the root page
};
// kFirst stored as record 1 and kSecond as record 2.
inline const IndexFileCase kStoredIndexes[] = {
    {"WXBFIL.IXC",
     30,
     {{"ACME              1000104A 9:0", 2}, {"SMITH & JOPATENT A0910315P 2:3", 1}}},
    {"WXBFIL.IXD", 18, {{"0910315P 2:30SMITH", 1}, {"1000104A 9:05ACME", 2}}},
    {"WXBFIL.IXY", 15, {{"   ", 2}, {"JB 0910315P 2:3", 1}, {"KLM1000104A 9:0", 2}}},
    {"WXBFIL.IXR", 15, {{"   ", 2}, {"A-1234", 1}}},
};

// Data file: header, then the records (compared where they have meaning). Indexes: a
// header naming page 1 as the root, and that one page holding exactly `items`.
inline void ExpectDataFile(const std::vector<Docket>& records, int32_t freeHead = -1,
                           int32_t freeCount = 0) {
  const Bytes file = ReadAll("WXBFIL.DAT");
  ASSERT_EQ(file.size(), 312 * (records.size() + 1));
  EXPECT_EQ(Slice(file, 0, 312), Header(312, freeHead, freeCount, 0));
  for (size_t r = 0; r < records.size(); ++r)
    EXPECT_EQ(Meaningful(Slice(file, 312 * (r + 1), 312), kDocketTexts), DocketRecord(records[r]))
        << "record " << r + 1;
}
inline void ExpectIndexFile(const IndexFileCase& c) {
  SCOPED_TRACE(c.name);
  const Bytes file = ReadAll(c.name);
  const size_t size = PageSize(c.keyLength);
  ASSERT_EQ(file.size(), 2 * size);
  EXPECT_EQ(Slice(file, 0, size), Header(size, -1, 0, 1));
  int32_t left = -1;
  EXPECT_EQ(PageItems(file, c.keyLength, 1, &left), c.items);
  EXPECT_EQ(left, 0);
}
}  // namespace layout
