// What the converter writes, byte for byte, from old files made by hand from their
// layouts: the docket set, the configuration record and the AutoChain forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convert_fixture.h"
#include "convert/converter.h"
#include "formats/docket_set.h"

namespace {
namespace L = layout;

// A run that converts the docket files: Y, the conversion's two keys, then three screens.
constexpr const char* kConvertingRun = "Yxxxxx";
// A run whose docket files are current: Y, then four screens.
constexpr const char* kCurrentRun = "Yxxxx";

// The new configuration record with every item at its default.
const char* const kDefaults[60] = {
    "N",   "",  "12",  "",      "",   "",   "",           "",  "",
    "",    "",  "",    "",      "",   "",   "",           "",  "",
    "Fed", "3", "PTO", "5",     "NY", "3",  "Cal",        "5", "FCC Hearing",
    "D",   "2", "N",   "D",     "20", "Y",  "ITC Review", "D", "30",
    "N",   "Y", "1",   "Y",     "Y",  "N",  "",           "3", nullptr,
    "3",   "B", "/",   "Texas", "D",  "20", "Y",          "1", "",
    "",    "",  "",    "",      "",   ""};

// Builds the 780 bytes expected of a new configuration: 60 items, 13 bytes apart. The numbers in
// `changes` count from 1, so item 43 starts at byte 13 * 42 = 546.
L::Bytes ConfigBytes(const std::vector<std::pair<int, std::string>>& changes = {}) {
  const char* items[60];
  std::copy(std::begin(kDefaults), std::end(kDefaults), items);
  for (auto& [k, v] : changes) items[k - 1] = v.c_str();
  L::Bytes b(780, 0);
  for (int k = 1; k <= 60; ++k) {
    const size_t at = 13 * static_cast<size_t>(k - 1);
    // Item 45 is binary, not text, and its entry in kDefaults is nullptr. It must stay out of the
    // PutText branch, and a change given for it would have no effect.
    if (k == 45) {
      const uint8_t identity[] = {8, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
      std::copy(std::begin(identity), std::end(identity), b.begin() + static_cast<long>(at));
    } else {
      L::PutText(b, at, items[k - 1]);
    }
  }
  return b;
}

// An old record to write. `link` takes the place of the link inside `fields`; in the cases below a
// record with a link other than 0 counts as deleted and must not be converted.
struct OldRecord {
  int32_t link;
  L::Docket fields;
};

// Lays out a 1.x record by hand. The link has two bytes here, and there is room for one action:
// its 31 bytes at 89 end the record at 120. Later actions in `fields` are dropped silently.
L::Bytes Old1x(const OldRecord& r) {
  L::Bytes b(120, 0);
  L::PutLE(b, 0, r.link, 2);
  const L::Docket& d = r.fields;
  L::PutText(b, 2, d.client);
  L::PutText(b, 33, d.matter);
  L::PutText(b, 54, d.refNo);
  L::PutText(b, 70, d.att[0]);
  L::PutText(b, 74, d.att[1]);
  L::PutText(b, 78, d.att[2]);
  L::PutText(b, 82, d.date);
  L::PutText(b, 89, d.action[0]);
  return b;
}
// A 2.1 record is taken as the first 199 bytes of the current one, so it is built by the current
// layout and cut. The later actions are emptied first because the old file cannot hold them.
L::Bytes Old21(const OldRecord& r) {
  L::Docket d = r.fields;
  d.link = r.link;
  d.action[1] = d.action[2] = "";
  return L::Slice(L::DocketRecord(d), 0, 199);
}

L::Docket WithoutLaterActions(L::Docket d) {
  d.action[1] = d.action[2] = "";
  return d;
}

using ConversionBytesTest = ConvertTest;

// Runs the converter once per release on a file with one deleted record. The live records close
// up: Baker is the second record of the 1.x file, yet its keys are expected to refer to record 1.
// In the client key the name is cut to ten capitals, BAKER BROT, while the initials keep their
// small letters.
TEST_F(ConversionBytesTest, OldDocketRecordsBecomeNewRecordsAndKeysAndANewConfigurationIsWritten) {
  // Initials an old file holds in small letters are keyed as they are stored.
  const L::Docket baker = {0,  "Baker Brothers Holdings", "Lease", "", {"cd", "", ""}, "991231",
                           "", {"Answer", "", ""}};
  const L::Docket gone = {0, "Gone", "", "", {"", "", ""}, "910101", "", {"", "", ""}};
  struct Case {
    const char* release;
    size_t size;
    std::vector<OldRecord> old;
    std::vector<L::Docket> stored;
    std::vector<L::IndexFileCase> indexes;
  } cases[] = {
      {"2.1",
       199,
       {{0, L::kFirst}, {5, gone}, {0, L::kSecond}},
       {L::kFirst, WithoutLaterActions(L::kSecond)},
       {std::begin(L::kStoredIndexes), std::end(L::kStoredIndexes)}},
      {"1.x",
       120,
       {{-1, gone}, {0, baker}},
       {baker},
       {{"WXBFIL.IXC", 30, {{"BAKER BROTLEASE   0991231", 1}}},
        {"WXBFIL.IXD", 18, {{"0991231A00:00BAKER", 1}}},
        {"WXBFIL.IXY", 15, {{"cd 0991231", 1}}},
        {"WXBFIL.IXR", 15, {{"   ", 1}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    L::Bytes file = L::Header(c.size, -1, 0, 0);
    for (const OldRecord& r : c.old) {
      L::Bytes rec = c.size == 120 ? Old1x(r) : Old21(r);
      file.insert(file.end(), rec.begin(), rec.end());
    }
    L::WriteAll("WXBFIL.DAT", file);
    // Without this the second case would find the configuration the first one left, and the
    // writing of a new one would go untested.
    std::remove("WXBCFG.DAT");
    con.Type(kConvertingRun);
    EXPECT_EQ(RunConverter(), 0);
    EXPECT_TRUE(
        log.Shown(20, 10, std::string("I have found data files from Release ") + c.release));
    L::ExpectDataFile(c.stored);
    for (const L::IndexFileCase& ix : c.indexes) L::ExpectIndexFile(ix);
    // No configuration file: one with the defaults, zero beyond every item's length.
    EXPECT_EQ(L::ReadAll("WXBCFG.DAT"), ConfigBytes());
  }
}

TEST_F(ConversionBytesTest, Release12ConfigurationAndOldAutoChainFormsAreWrittenInTheNewLayouts) {
  L::WriteAll("WXBFIL.DAT", {});  // current docket files: nothing to convert

  // 23 items of 13 bytes and one stray byte; junk beyond every item's length.
  const char* old[23] = {"Yes", "12", "",     "No",      "E",  "27",     "64", "Y",
                         "(s",  "3",  "ok",   "&l",      "1",  "Y",      "X",  "N",
                         "Z",   "8",  "JBXY", "Federal", "37", "Patent", "58"};
  L::Bytes cfg(300, 0xEE);
  for (int k = 0; k < 23; ++k) L::PutText(cfg, 13 * static_cast<size_t>(k), old[k]);
  L::WriteAll("WXBCFG.DAT", cfg);

  // Two old forms: one counting forward with three steps, one back with two; the step
  // texts after the count must not come across.
  auto oldForm = [](const char* name, bool forward, int16_t count) {
    L::Bytes b(380, 0);
    L::PutText(b, 0, name);
    L::PutText(b, 31, "TAG");
    L::PutLE(b, 44, count, 2);
    b[46] = forward ? 2 : 0;  // any byte but 0 counts forward
    const char* units[9] = {"D", "W", "M", "Y", "D", "D", "D", "D", "D"};
    const char* amounts[9] = {"10", "-5", "30", "1", "2", "3", "4", "5", "-6"};
    // All nine steps are filled whatever the count, so a converter that ignored the count would be
    // caught. The three arrays adjoin: units from 47, amounts from 65, texts from 101 to the end
    // at 380.
    for (int i = 0; i < 9; ++i) {
      L::PutText(b, 47 + 2 * static_cast<size_t>(i), units[i]);
      L::PutText(b, 65 + 4 * static_cast<size_t>(i), amounts[i]);
      L::PutText(b, 101 + 31 * static_cast<size_t>(i), "Step " + std::to_string(i + 1));
    }
    return b;
  };
  L::Bytes chain = oldForm("Complaint", true, 3), back = oldForm("Appeal", false, 2);
  chain.insert(chain.end(), back.begin(), back.end());
  L::WriteAll("WXBCHAIN.DAT", chain);

  con.Type(kCurrentRun);
  EXPECT_EQ(RunConverter(), 0);
  EXPECT_TRUE(log.Shown(17, 14, "  Customization file from version 1.2"));

  const L::Bytes stored = L::ReadAll("WXBCFG.DAT");
  // Stops the test before the slice could reach past the end of a short file.
  ASSERT_GE(stored.size(), 780u);
  // Items are shortened to their new lengths, Yes to Y and ok to o. Some also move: old item 19,
  // JBXY, becomes item 43 as JBX, and old items 20 to 23 become 19 to 22, so Federal arrives as
  // Fed and 37 as 3. Items not listed must have their defaults.
  EXPECT_EQ(L::Slice(stored, 0, 780),
            ConfigBytes({{1, "Y"},    {2, ""},   {3, "12"},   {4, "N"},  {5, "E"},   {6, "27"},
                         {7, "64"},   {8, "Y"},  {9, "(s"},   {10, "3"}, {11, "o"},  {12, "&l"},
                         {13, "1"},   {14, "Y"}, {15, "X"},   {16, "N"}, {17, "Z"},  {18, "8"},
                         {19, "Fed"}, {20, "3"}, {21, "Pat"}, {22, "5"}, {43, "JBX"}}));

  // Offset and longest text of each field in a new form. Each slot is one byte longer than its
  // text, and the arrays adjoin: actions from 47, units from 506, amounts from 524, directions
  // from 560 to the end at 578.
  const L::TextFields chainTexts = [] {
    L::TextFields f = {{0, 30}, {31, 12}};
    for (size_t i = 0; i < 9; ++i) {
      f.push_back({47 + 51 * i, 50});
      f.push_back({506 + 2 * i, 1});
      f.push_back({524 + 4 * i, 3});
      f.push_back({560 + 2 * i, 1});
    }
    return f;
  }();
  auto newForm = [](const char* name, const std::vector<const char*>& amounts,
                    const std::vector<const char*>& directions) {
    L::Bytes b(578, 0);
    L::PutText(b, 0, name);
    L::PutText(b, 31, "TAG");
    // The count comes from the number of amounts given, at most three because `units` has three.
    // Steps after it stay zero, which is how the test sees that the old form's extra steps were
    // left behind.
    L::PutLE(b, 44, static_cast<int64_t>(amounts.size()), 2);
    b[46] = 1;
    const char* units[3] = {"D", "W", "M"};
    for (size_t i = 0; i < amounts.size(); ++i) {
      L::PutText(b, 47 + 51 * i, "Step " + std::to_string(i + 1));
      L::PutText(b, 506 + 2 * i, units[i]);
      L::PutText(b, 524 + 4 * i, amounts[i]);
      L::PutText(b, 560 + 2 * i, directions[i]);
    }
    return b;
  };
  const L::Bytes forms = L::ReadAll("WXBCHAIN.DAT");
  ASSERT_EQ(forms.size(), 1156u);
  // In a form counting forward the sign becomes the direction: 10 gives 10 F and -5 gives 5 B.
  EXPECT_EQ(L::Meaningful(L::Slice(forms, 0, 578), chainTexts),
            newForm("Complaint", {"10", "5", "30"}, {"F", "B", "F"}));
  // In a form counting back each step is B, and -5 merely loses its sign instead of turning
  // forward.
  EXPECT_EQ(L::Meaningful(L::Slice(forms, 578, 578), chainTexts),
            newForm("Appeal", {"10", "5"}, {"B", "B"}));
}
}  // namespace
