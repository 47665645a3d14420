#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "help/encoder.h"
#include "shared/screen/help.h"

namespace {

using Bytes = std::vector<uint8_t>;

HelpImage Decode(const Bytes& data, bool mono = false) {
  HelpImage image;
  image.fill(0xEE);  // the decoder must clear what it does not write
  DecodeHelpPage(data.data(), data.size(), mono, image.data());
  return image;
}
uint8_t CharOf(const HelpImage& image, int cell) {
  return image[2 * (cell - 1)];
}
uint8_t AttrOf(const HelpImage& image, int cell) {
  return image[2 * (cell - 1) + 1];
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
Bytes Repeat(uint8_t v, int n) {
  return {1, v, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
}
Bytes Fill(int n) {
  return {2, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
}

// A blank first row, then x to the end, a Z in the last cell; all white on blue.
const Bytes kBlueScreen =
    Concat({Fill(80), Repeat('x', 1919), {'Z'}, Repeat(0x1F, 1999), {0, 0x1F}});

TEST(HelpDecode, FillRowRepeatsAndTrailersMakeTheWholeScreen) {
  HelpImage image = Decode(kBlueScreen);
  for (int cell = 1; cell <= 2000; ++cell) {
    uint8_t want = cell <= 80 ? ' ' : cell == 2000 ? 'Z' : 'x';
    ASSERT_EQ(CharOf(image, cell), want) << "cell " << cell;
    ASSERT_EQ(AttrOf(image, cell), 0x1F) << "cell " << cell;
  }
}

TEST(HelpDecode, MonochromeShowsTheSameCharactersGreyOnBlack) {
  HelpImage colour = Decode(kBlueScreen), mono = Decode(kBlueScreen, true);
  for (int cell = 1; cell <= 2000; ++cell) {
    ASSERT_EQ(CharOf(mono, cell), CharOf(colour, cell));
    ASSERT_EQ(AttrOf(mono, cell), 0x07);
  }
}

TEST(HelpDecode, LiteralRunsTakeTheirFirstByteWhateverItIs) {
  // Literals starting with 1 and with 2, and one with a marker other than 0; each
  // literal ends at the 1 or 2 that starts the next run.
  Bytes chars = Concat({Repeat('q', 1),
                        {0, 1, 'a', 'b'},
                        Fill(1),
                        {0, 2, 'c'},
                        Repeat('-', 1),
                        {7, 0xFF, 3},
                        Repeat('.', 1989),
                        {'E'}});
  HelpImage image = Decode(Concat({chars, Repeat(0x07, 1999), {0, 0x07}}));
  const uint8_t want[] = {'q', 1, 'a', 'b', ' ', 2, 'c', '-', 0xFF, 3, '.'};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(CharOf(image, k + 1), want[k]) << "cell " << k + 1;
  EXPECT_EQ(CharOf(image, 1999), '.');
  EXPECT_EQ(CharOf(image, 2000), 'E');
}

TEST(HelpDecode, LastCellTrailers) {
  struct Case {
    Bytes charTrailer, attrTrailer;
    uint8_t ch, attr;
  } cases[] = {
      {{'E'}, {0, 0x4E}, 'E', 0x4E},     // the character itself
      {{0, 'E'}, {9, 0x4E}, 'E', 0x4E},  // a 0 marker before it; any skipped attribute byte
      {{0, 0}, {0, 0}, 0, 0},            // a character 0 needs the marker
      {{1}, {0, 1}, 1, 1},               // a trailer is not a run
  };
  for (const Case& c : cases) {
    HelpImage image =
        Decode(Concat({Repeat('-', 1999), c.charTrailer, Repeat(0x17, 1999), c.attrTrailer}));
    EXPECT_EQ(CharOf(image, 1999), '-');
    EXPECT_EQ(CharOf(image, 2000), c.ch);
    EXPECT_EQ(AttrOf(image, 1999), 0x17);
    EXPECT_EQ(AttrOf(image, 2000), c.attr);
  }
}

TEST(HelpDecode, RunsStopWhenThePlaneIsFull) {
  // A repeat and a literal that claim more than the plane holds: the next bytes are still
  // the trailer and the attribute stream.
  Bytes longLiteral = {0};
  for (int k = 0; k < 1999; ++k) longLiteral.push_back('L');
  struct Case {
    Bytes chars;
    uint8_t cell1999;
  } cases[] = {{Concat({Repeat('r', 60000), {'T'}}), 'r'},
               {Concat({Fill(30), Fill(5000), {'T'}}), ' '},
               {Concat({longLiteral, {'T'}}), 'L'}};
  for (const Case& c : cases) {
    HelpImage image = Decode(Concat({c.chars, Repeat(0x2A, 3000), {0, 0x3B}}));
    EXPECT_EQ(CharOf(image, 1999), c.cell1999);
    EXPECT_EQ(CharOf(image, 2000), 'T');
    EXPECT_EQ(AttrOf(image, 1999), 0x2A);
    EXPECT_EQ(AttrOf(image, 2000), 0x3B);
  }
}

TEST(HelpDecode, DataShorterThanItsRunsShowsZerosBeyondIt) {
  HelpImage image = Decode(Repeat('x', 1999));
  EXPECT_EQ(CharOf(image, 1999), 'x');
  EXPECT_EQ(CharOf(image, 2000), 0);
  for (int cell = 1; cell <= 2000; ++cell) ASSERT_EQ(AttrOf(image, cell), 0);

  HelpImage empty = Decode({});
  for (uint8_t b : empty) ASSERT_EQ(b, 0);
}

TEST(HelpDecode, NothingBeyondTheFirst4001BytesIsRead) {
  // Both planes as literals: 2002 + 2000 bytes, so the attribute trailer lies past 4001.
  Bytes data = {0};
  for (int k = 0; k < 1999; ++k) data.push_back('a');
  data.insert(data.end(), {0, 'b', 0});
  for (int k = 0; k < 1999; ++k) data.push_back(0x1E);
  data.insert(data.end(), {0, 0x4F});
  ASSERT_GT(data.size(), kHelpPageMaxBytes);
  HelpImage image = Decode(data);
  EXPECT_EQ(CharOf(image, 2000), 'b');
  EXPECT_EQ(AttrOf(image, 1998), 0x1E);
  // The data byte for the attribute of cell 1999 is byte 4002, out of bounds.
  EXPECT_EQ(AttrOf(image, 1999), 0);
  EXPECT_EQ(AttrOf(image, 2000), 0);
}

// Images that exercise every choice of the encoder: long and short runs of blanks and of
// other values, the values 0, 1 and 2 that need care, and stretches of short runs.
std::vector<HelpImage> EncoderCases() {
  std::vector<HelpImage> cases;
  HelpImage img;
  img.fill(' ');
  cases.push_back(img);  // blank, attributes 20h as well
  for (int c = 0; c < 160; ++c) img[2 * c] = static_cast<uint8_t>(c % 3), img[2 * c + 1] = 2;
  cases.push_back(img);  // two rows of 0 1 2 0 1 2 ... in attribute 2
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    // Runs of random length and value, biased towards the special values.
    const uint8_t pick[] = {0, 1, 2, ' ', 'a', 0x1F, 0xFF, 3};
    for (int plane = 0; plane < 2; ++plane) {
      int c = 0;
      while (c < 2000) {
        int len = 1 + static_cast<int>(rng() % (round % 2 && c < 250 ? 3 : 90));
        uint8_t v = pick[rng() % 8];
        for (int k = 0; k < len && c < 2000; ++k, ++c) img[2 * c + plane] = v;
      }
    }
    cases.push_back(img);
  }
  return cases;
}

TEST(HelpEncode, EveryImageComesBackFromItsRuns) {
  for (const HelpImage& image : EncoderCases()) {
    EncodedHelpPage page = EncodeHelpImage(image);
    ASSERT_LE(page.bytes.size(), kHelpPageMaxBytes);
    ASSERT_EQ(Decode(page.bytes), image);
    // The attribute stream starts where the page record says.
    Bytes chars(page.bytes.begin(), page.bytes.begin() + static_cast<long>(page.attributesAt));
    HelpImage charsOnly = Decode(chars);
    for (int cell = 1; cell <= 2000; ++cell)
      ASSERT_EQ(CharOf(charsOnly, cell), CharOf(image, cell));
  }
}

TEST(HelpEncode, PageRecordIsThreeLittleEndianNumbers) {
  Bytes table;
  AppendPageRecord(table, 0x01020304, 5, 0xA0B0C0D0);
  EXPECT_EQ(table, (Bytes{4, 3, 2, 1, 5, 0, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0}));
}

}  // namespace
