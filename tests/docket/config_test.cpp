/*
 * Checks how the configuration record travels between its 780-byte file, the record in memory and
 * the typed values taken from it. The file tests compare raw bytes on disk with what the reader
 * and writer make of them, including short, overlong and damaged files, while the value tests hand
 * item texts straight to the converters. The file is found by a fixed name in the current
 * directory, so each file test works in its own directory and resets the shared configuration
 * state before and after.
 */
#include "shared/docket/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "shared/calendar/date_settings.h"
#include "shared/platform/files.h"

namespace {
namespace fs = std::filesystem;

// Each test runs in a fresh directory of its own, as the programs use the current one.
class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    // The process id keeps simultaneous runs apart and the test name keeps the tests of one run
    // apart.
    dir_ = fs::temp_directory_path() /
           ("wxbcfg_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
    ResetConfigState();
  }
  void TearDown() override {
    // A Files object installed by a test is local to its body and already destroyed here, so the
    // pointer must not outlive the test.
    SetFiles(nullptr);
    // Step out of the test directory before it is deleted, or the process is left in a directory
    // that no longer exists.
    fs::current_path(old_);
    fs::remove_all(dir_);
    ResetConfigState();
  }
  // Bypasses WriteConfigFile so that a test can lay down bytes the writer would not produce, such
  // as a length byte of 200.
  static void WriteBytes(const std::vector<uint8_t>& bytes) {
    std::ofstream f(kConfigFileName, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> ReadBytes() {
    std::ifstream f(kConfigFileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  fs::path old_, dir_;
};

// Decodes an item by hand, independently of ConfigRecord: a length byte, then that many
// characters. The bytes 2, '1', '2' at offset 26 give "12". The offset must point at a length byte
// whose text lies inside the vector.
std::string ItemAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return std::string(bytes.begin() + static_cast<long>(offset) + 1,
                     bytes.begin() + static_cast<long>(offset) + 1 + bytes[offset]);
}

TEST_F(ConfigFileTest, DefaultsLandAtTheirOffsetsWithZeroesBeyondEachLength) {
  ASSERT_EQ(WriteConfigFile(DefaultConfig()), 0);
  std::vector<uint8_t> b = ReadBytes();
  ASSERT_EQ(b.size(), 780u);
  // Items are 13 bytes apart, a length byte and 12 characters, so item k starts at (k - 1) * 13;
  // offset 234 is item 19.
  struct Case {
    size_t offset;
    std::string value;
  } cases[] = {{0, "N"},
               {13, ""},
               {26, "12"},
               {39, ""},
               {234, "Fed"},
               {325, "5"},
               {338, "FCC Hearing"},
               {403, "20"},
               {468, "N"},
               {507, "Y"},
               {520, "Y"},
               {546, ""},
               {559, "3"},
               {585, "3"},
               {598, "B"},
               {611, "/"},
               {624, "Texas"},
               {676, "1"},
               {767, ""}};
  for (const Case& c : cases) EXPECT_EQ(ItemAt(b, c.offset), c.value) << "offset " << c.offset;
  // Item 45 is the packed colour map: length 8, then two colours to a byte, so 0x01 maps 0 to 0
  // and 1 to 1.
  const uint8_t identity[] = {8, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_TRUE(std::equal(std::begin(identity), std::end(identity), b.begin() + 572));
  // Beyond the length of "12" and in the spare items every byte is zero.
  for (size_t i = 26 + 3; i < 39; ++i) EXPECT_EQ(b[i], 0) << i;
  for (size_t i = 689; i < 780; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST_F(ConfigFileTest, DeskBuiltInValuesDifferOnlyWhereNoted) {
  ConfigRecord conv = DefaultConfig(), desk = DeskBuiltInConfig();
  // Item numbers count from 1. Item 32, for instance, is "20" in DefaultConfig and "15" here; an
  // item without a row must be equal in both.
  std::vector<std::pair<int, std::string>> differ = {{4, "N"},  {8, "N"},  {11, "N"}, {14, "N"},
                                                     {16, "N"}, {22, "0"}, {24, "5"}, {32, "15"},
                                                     {37, "Y"}, {40, "N"}};
  for (int k = 1; k <= kConfigItems; ++k) {
    auto it = std::find_if(differ.begin(), differ.end(), [k](auto& d) { return d.first == k; });
    if (it == differ.end())
      EXPECT_EQ(desk.Item(k).view(), conv.Item(k).view()) << "item " << k;
    else
      EXPECT_EQ(desk.Item(k).view(), it->second) << "item " << k;
  }
}

TEST_F(ConfigFileTest, RecordReadBackIsByteForByteTheOneWritten) {
  std::vector<uint8_t> bytes(780);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  // Length bytes run from 0 to 12, so none is clamped, and the patterned bytes beyond each length
  // must survive the trip too.
  for (size_t k = 0; k < 60; ++k) bytes[k * 13] = static_cast<uint8_t>(k % 13);
  WriteBytes(bytes);
  ConfigRecord rec;
  int64_t units = 0;
  ASSERT_EQ(ReadConfigFile(rec, &units), 0);
  EXPECT_EQ(units, 60);
  ASSERT_EQ(WriteConfigFile(rec), 0);
  EXPECT_EQ(ReadBytes(), bytes);
}

TEST_F(ConfigFileTest, ShortLongAndDamagedFilesReadSafely) {
  // An earlier release's 45 items: those are read, the rest empty.
  std::vector<uint8_t> b45(45 * 13 + 5, 0);
  b45[44 * 13] = 3;
  b45[44 * 13 + 1] = 'a';
  b45[44 * 13 + 2] = 'b';
  b45[44 * 13 + 3] = 'c';
  b45[45 * 13] = 4;  // part of a 46th item: not whole, not read
  WriteBytes(b45);
  // Starting from the defaults shows that the read empties what the file lacks: items 46 and 47
  // held "3" and "B" before.
  ConfigRecord rec = DefaultConfig();
  int64_t units = 0;
  ASSERT_EQ(ReadConfigFile(rec, &units), 0);
  EXPECT_EQ(units, 45);
  EXPECT_EQ(rec.Item(45).view(), "abc");
  EXPECT_TRUE(rec.Item(46).empty());
  EXPECT_TRUE(rec.Item(47).empty());

  // Longer than one record: only the first 780 bytes count; a length byte past the
  // capacity is clamped.
  std::vector<uint8_t> big(800, 'x');
  for (size_t k = 0; k < 60; ++k) big[k * 13] = 1;
  big[0] = 200;
  WriteBytes(big);
  ASSERT_EQ(ReadConfigFile(rec, &units), 0);
  // The count is of whole items in the file, not in the record: 800 / 13 gives 61, although only
  // 60 are kept.
  EXPECT_EQ(units, 61);
  EXPECT_EQ(rec.Item(1).size(), 12u);
  EXPECT_EQ(rec.Item(60).view(), "x");

  fs::remove(kConfigFileName);
  // A missing file is reported through the return code.
  EXPECT_EQ(ReadConfigFile(rec), 2);
}

TEST_F(ConfigFileTest, AFailedWriteIsReportedWithItsCode) {
  PosixFiles real;
  FaultyFiles faulty(real);
  // The very first write fails; the code must come back as a return value.
  faulty.failWriteAt = 1;
  SetFiles(&faulty);
  EXPECT_EQ(WriteConfigFile(DefaultConfig()), 101);
}

TEST(ConfigValues, FlagsByteCodesAndCounts) {
  // By default the whole text must be "Y"; with the second argument true, a leading capital Y is
  // enough, so "Yes" passes only then.
  struct FlagCase {
    const char* text;
    bool whole, firstChar;
  } flags[] = {{"Y", true, true},   {"y", false, false}, {"Yes", false, true},
               {"N", false, false}, {"", false, false},  {" Y", false, false}};
  for (const FlagCase& c : flags) {
    EXPECT_EQ(ConfigFlag(ConfigItem(c.text)), c.whole) << c.text;
    EXPECT_EQ(ConfigFlag(ConfigItem(c.text), true), c.firstChar) << c.text;
  }

  // Digits are taken modulo 256, so "266" gives 10 and twelve nines give 255. Empty text is valid
  // but yields no byte, unlike malformed text, which also returns false.
  struct ByteCase {
    const char* text;
    bool ok;
    int byte;  // -1: no byte
  } bytes[] = {{"12", true, 12},
               {"266", true, 10},
               {"0", true, 0},
               {"", true, -1},
               {"999999999999", true, 999999999999 % 256},
               {"x", false, -1},
               {"1a", false, -1},
               {"-1", false, -1},
               {" 12", false, -1}};
  for (const ByteCase& c : bytes) {
    // Preset to a value so that a call which leaves the old byte standing is caught.
    std::optional<uint8_t> b = 99;
    EXPECT_EQ(ConfigByteCode(ConfigItem(c.text), b), c.ok) << c.text;
    if (c.byte < 0)
      EXPECT_FALSE(b.has_value()) << c.text;
    else
      EXPECT_EQ(b, std::optional<uint8_t>(static_cast<uint8_t>(c.byte))) << c.text;
  }

  // A sign is allowed and the range is that of 16 bits; anything else gives the fallback, here -1.
  struct CountCase {
    const char* text;
    int value;
  } counts[] = {{"3", 3},      {"-12", -12}, {"+7", 7},  {"32767", 32767}, {"-32768", -32768},
                {"32768", -1}, {"", -1},     {"2x", -1}, {"-", -1}};
  for (const CountCase& c : counts)
    EXPECT_EQ(ConfigCount(ConfigItem(c.text), -1), c.value) << c.text;
}

// Byte i holds colour 2i in its high half and 2i + 1 in its low half: 0x10 sets table[0] to 1 and
// table[1] to 0.
TEST(ConfigValues, ColorMapUnpacksHighHalfFirst) {
  uint8_t table[16];
  const char swapped[] = "\x10\x32\x54\x76\x98\xBA\xDC\xFE";
  ColorMapToTable(ConfigItem(std::string_view(swapped, 8)), table);
  EXPECT_EQ(table[0], 1);
  EXPECT_EQ(table[1], 0);
  EXPECT_EQ(table[14], 15);
  EXPECT_EQ(table[15], 14);
  EXPECT_EQ(ColorTableToMap(table).view(), std::string_view(swapped, 8));

  ColorMapToTable(ConfigItem(), table);
  // An empty map means every colour stands for itself.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(table[i], i);
  ColorMapToTable(ConfigItem("\x44"), table);  // a short map: the rest stays identity
  EXPECT_EQ(table[0], 4);
  EXPECT_EQ(table[1], 4);
  EXPECT_EQ(table[2], 2);
}

TEST(ConfigValues, EntryFormOptionsAndDateSettings) {
  ConfigRecord rec = DefaultConfig();
  EntryFormOptions o = EntryFormOptionsFrom(rec);
  EXPECT_TRUE(o.UseTimeField);
  EXPECT_FALSE(o.UseDefaultAttorney);
  EXPECT_EQ(o.AttorneyFields, 3);
  EXPECT_EQ(o.ActionLines, 3);

  rec.Item(Cfg::UseTimeField) = "N";
  rec.Item(Cfg::UseDefaultAttorney) = "Y";
  // Initials hold three characters, so the fourth is cut off.
  rec.Item(Cfg::DefaultAttorney) = "JQPX";
  // Counts outside the form's limits are brought back into use: 7 attorney fields become 3, and 0
  // action lines become 1.
  rec.Item(Cfg::AttorneyFields) = "7";
  rec.Item(Cfg::ActionLines) = "0";
  o = EntryFormOptionsFrom(rec);
  EXPECT_FALSE(o.UseTimeField);
  EXPECT_TRUE(o.UseDefaultAttorney);
  EXPECT_EQ(o.DefaultAttorney.view(), "JQP");
  EXPECT_EQ(o.AttorneyFields, 3);
  EXPECT_EQ(o.ActionLines, 1);
  rec.Item(Cfg::AttorneyFields) = "x";
  EXPECT_EQ(EntryFormOptionsFrom(rec).AttorneyFields, 3);

  rec.Item(Cfg::MoveDirection) = "F";
  rec.Item(Cfg::DateSeparator) = "-";
  UseConfig(rec);
  EXPECT_EQ(MoveDirection, 'F');
  EXPECT_EQ(DateSeparator.view(), "-");
  // A blank record must replace the values of the previous one, not leave 'F' and "-" in force.
  UseConfig(BlankConfig());
  EXPECT_NE(MoveDirection, 'F');
  EXPECT_TRUE(DateSeparator.empty());
  // Besides being checked, this puts the globals back for later tests, as no fixture does it here.
  ResetConfigState();
  EXPECT_EQ(MoveDirection, 'B');
  EXPECT_EQ(DateSeparator.view(), "/");
}
}  // namespace
