/*
 * Pins down the stored form of a docket entry and of the chain link kept in its spare bytes.
 * Entries are encoded to raw record bytes and decoded again, with offsets written out as numbers
 * so that a shifted field shows up even when both directions agree. The chain tests work on those
 * same spare bytes: a link counts only if its whole layout is valid, and anything else must be
 * left untouched.
 */
#include "shared/docket/docket_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Every text field is filled, each attorney and action differently, so that swapped neighbours are
// noticed. The link and spare bytes keep their initial values.
DocketEntry FullEntry() {
  DocketEntry e;
  e.Client = "Smith & Jones Ltd";
  e.Matter = "Patent appeal";
  e.RefNo = "A-1234";
  e.Attorneys[0] = "JB";
  e.Attorneys[1] = "KLM";
  e.Attorneys[2] = "X";
  e.DueDate = "910315";
  e.DueTime = "P 2:30";
  e.Action[0] = "File brief";
  e.Action[1] = "Serve copies";
  e.Action[2] = "Call client";
  return e;
}

// The byte at the offset is the length and the text follows it: at 122 the bytes 2, 'J', 'B' give
// "JB".
std::string StoredText(const DocketRecordBytes& b, size_t offset) {
  return std::string(reinterpret_cast<const char*>(&b[offset + 1]), b[offset]);
}

TEST(DocketEntryTest, EveryFieldLandsAtItsOffset) {
  DocketEntry e = FullEntry();
  // Four different bytes reveal the byte order: the lowest, 0x04, is stored first.
  e.RecordLink = 0x01020304;
  // First and last of the 11 spare bytes, which occupy 301 to 311.
  e.Spare[0] = 0xAA;
  e.Spare[10] = 0xBB;
  DocketRecordBytes b = EncodeDocketEntry(e);
  EXPECT_EQ(b[0], 0x04);
  EXPECT_EQ(b[3], 0x01);
  const struct {
    size_t offset;
    const char* text;
  } fields[] = {{4, "Smith & Jones Ltd"},
                {55, "Patent appeal"},
                {106, "A-1234"},
                {122, "JB"},
                {126, "KLM"},
                {130, "X"},
                {134, "910315"},
                {141, "P 2:30"},
                {148, "File brief"},
                {199, "Serve copies"},
                {250, "Call client"}};
  for (const auto& f : fields) EXPECT_EQ(StoredText(b, f.offset), f.text) << f.offset;
  EXPECT_EQ(b[301], 0xAA);
  EXPECT_EQ(b[311], 0xBB);
}

TEST(DocketEntryTest, RoundTripKeepsValuesSpareAndBytesBeyondLengths) {
  DocketRecordBytes in{};
  // A pattern rather than zeroes, so that bytes behind a short text count as well: Matter gets
  // length 0, yet its 50 remaining bytes must come back.
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7 + 3);
  // Valid length bytes everywhere so that nothing is clamped.
  const size_t lengths[][2] = {{4, 20},  {55, 0},  {106, 15}, {122, 3}, {126, 1}, {130, 0},
                               {134, 6}, {141, 6}, {148, 50}, {199, 2}, {250, 9}};
  for (const auto& l : lengths) in[l[0]] = static_cast<uint8_t>(l[1]);
  DocketEntry e;
  ASSERT_TRUE(DecodeDocketEntry(in.data(), e));
  EXPECT_EQ(EncodeDocketEntry(e), in);
}

TEST(DocketEntryTest, LengthBytesBeyondCapacityAreClampedAndReported) {
  DocketRecordBytes b = EncodeDocketEntry(FullEntry());
  b[141] = 200;  // DueTime claims 200 characters
  b[122] = 255;
  DocketEntry e;
  // False reports the damage, but the entry is still filled: 200 becomes 6, 255 becomes 3, and
  // sound fields are unaffected.
  EXPECT_FALSE(DecodeDocketEntry(b.data(), e));
  EXPECT_EQ(e.DueTime.size(), 6u);
  EXPECT_EQ(e.Attorneys[0].size(), 3u);
  EXPECT_EQ(e.Client.view(), "Smith & Jones Ltd");
}

TEST(DocketEntryTest, SameEntryValuesComparesEveryTextField) {
  const DocketEntry a = FullEntry();
  EXPECT_TRUE(SameEntryValues(a, a));
  DocketEntry b = a;
  // Comparison is exact: a trailing space or a change of case makes the entries differ.
  b.Action[2] = "Call client ";
  EXPECT_FALSE(SameEntryValues(a, b));
  b = a;
  b.Attorneys[1] = "klm";
  EXPECT_FALSE(SameEntryValues(a, b));
  b = a;
  // Spare bytes and the record link are bookkeeping and do not count as entry values.
  b.Spare[3] = 9;
  b.RecordLink = 5;
  EXPECT_TRUE(SameEntryValues(a, b));
}
TEST(ChainLinkTest, LinkLandsInTheSpareBytesAndReadsBack) {
  DocketEntry e = FullEntry();
  const ChainLink link{0x01020304, 3, true, 300, 'W', 'B'};
  WriteChainLink(e, link);
  const DocketRecordBytes b = EncodeDocketEntry(e);
  // Marker, chain number with its low byte first, step, by-hand flag, amount with its low byte
  // first (300 is 0x012C), unit and direction.
  const uint8_t want[11] = {'C', 0x04, 0x03, 0x02, 0x01, 3, 1, 0x2C, 0x01, 'W', 'B'};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(b[301 + i], want[i]) << i;
  DocketEntry back;
  ASSERT_TRUE(DecodeDocketEntry(b.data(), back));
  EXPECT_EQ(ReadChainLink(back), link);

  // Writing chain number 0 removes the link by clearing all the spare bytes.
  WriteChainLink(e, ChainLink{0, 0, false, 0, 0, 0});
  EXPECT_EQ(e.Spare, (std::array<uint8_t, 11>{}));
  EXPECT_EQ(ReadChainLink(e), std::nullopt);
}

TEST(ChainLinkTest, BytesNotInTheLayoutAreNoChainAndAreLeftAlone) {
  // Start from a sound link to a trigger (step 0, no rule) and spoil one byte at a time.
  DocketEntry sound = FullEntry();
  WriteChainLink(sound, ChainLink{7, 0, false, 0, 0, 0});
  ASSERT_TRUE(ReadChainLink(sound).has_value());
  const struct {
    int at;
    uint8_t value;
  } spoilt[] = {{0, 'c'}, {1, 0}, {5, 10}, {6, 2}, {9, 'X'}, {9, 'D'}, {10, 'F'}, {7, 1}};
  // The rows cover a wrong marker, chain number 0, step 10, a flag other than 0 or 1, an unknown
  // unit, and a unit, direction or amount standing alone without a complete rule.
  for (const auto& s : spoilt) {
    DocketEntry e = sound;
    e.Spare[s.at] = s.value;
    if (s.at == 1) e.Spare[1] = 0;  // chain number 0
    const auto before = e.Spare;
    EXPECT_EQ(ReadChainLink(e), std::nullopt) << s.at << " " << int(s.value);
    EXPECT_FALSE(MarkChainDateByHand(e));
    EXPECT_EQ(e.Spare, before);
  }
  DocketEntry step = FullEntry();
  WriteChainLink(step, ChainLink{7, 2, false, 1000, 'D', 'F'});  // amount beyond 999
  EXPECT_EQ(ReadChainLink(step), std::nullopt);
  WriteChainLink(step, ChainLink{7, 2, false, 10, 'D', 0});  // a rule without direction
  EXPECT_EQ(ReadChainLink(step), std::nullopt);
}

TEST(ChainLinkTest, MarkByHandSetsOnlyTheFlag) {
  DocketEntry e = FullEntry();
  // An entry outside any chain is refused and gains no bytes.
  EXPECT_FALSE(MarkChainDateByHand(e));
  EXPECT_EQ(e.Spare, (std::array<uint8_t, 11>{}));
  WriteChainLink(e, ChainLink{42, 5, false, 30, 'D', 'F'});
  auto before = e.Spare;
  EXPECT_TRUE(MarkChainDateByHand(e));
  EXPECT_EQ(ReadChainLink(e), (ChainLink{42, 5, true, 30, 'D', 'F'}));
  // Byte 6 is the by-hand flag; the other ten must be as they were.
  before[6] = 1;
  EXPECT_EQ(e.Spare, before);
}
}  // namespace
