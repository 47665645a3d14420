/*
 * Checks how an old customization file is recognised and rewritten as the current record of 60
 * items in 780 bytes. Each conversion test writes a WXBCFG.DAT into the fixture's temporary
 * directory, calls Run, and decodes what is then on disk, so the assertions see stored bytes.
 * Surviving items hold their own number as text and the others are compared with DefaultConfig, so
 * an item that lands in the wrong place shows. Run reads the first logged screen, so log.images
 * must be emptied before another Run whose answer matters.
 */
#include "convert/config_convert.h"

#include <gtest/gtest.h>

#include "convert/converter.h"
#include "convert_fixture.h"
#include "shared/docket/config.h"

namespace {
// Exactly 40, 45 and 60 items name the later releases, while 0, 23 and 39 all count as 1.2. Counts
// that fall beside or between them (41, 44, 46, 59) get code '0', whose version text is empty.
TEST(ConfigReleaseTest, ItemCountsGiveTheirRelease) {
  struct Case {
    int items;
    char code;
    const char* text;
  } cases[] = {{60, '4', "2.2"}, {45, '3', "2.x"}, {40, '2', "1.3"}, {39, '1', "1.2"},
               {0, '1', "1.2"},  {23, '1', "1.2"}, {41, '0', ""},    {44, '0', ""},
               {46, '0', ""},    {59, '0', ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigReleaseForItemCount(c.items), c.code) << c.items;
    EXPECT_EQ(ConfigVersionText(c.code), c.text);
  }
}

// A file of n items, item k holding "i<k>" unless given.
Bytes ConfigFile(int items, std::map<int, std::string> values = {}) {
  // An item is a length byte and 12 characters, so item k starts at (k - 1) * 13 and 60 items make
  // 780 bytes.
  Bytes b(static_cast<size_t>(items) * 13, 0);
  for (int k = 1; k <= items; ++k) {
    // Presence in the map decides, not the text, so a test can make an item empty by giving it "".
    std::string v = values.count(k) ? values[k] : "i" + std::to_string(k);
    PutText(b, static_cast<size_t>(k - 1) * 13, 12, v);
  }
  return b;
}

// Asks for at least 780 bytes, not exactly that many, because bytes that follow the record in a
// 2.2 file are kept.
ConfigRecord Stored() {
  Bytes b = ReadFile(kConfigFileName);
  EXPECT_GE(b.size(), 780u);
  ConfigRecord rec;
  rec.Decode(b.data(), b.size());
  return rec;
}

class ConfigConversionTest : public ConvertTest {
 protected:
  // Runs the configuration step; answers the version line shown during the pause.
  std::string Run() {
    // One key answers the closing wait. If the step stopped asking for it, the key would stay
    // pending and the next check would fail.
    con.Type("x");
    ConvertConfigFile();
    EXPECT_EQ(con.PendingKeys(), 0u);
    EXPECT_GE(log.images.size(), 1u);
    std::string line;
    for (int c = 17; c < 80; ++c)
      line.push_back(static_cast<char>(log.images[0][Console::Offset(c, 14)]));
    // Leading blanks stay, so the version lines expected below begin with two spaces. On a wholly
    // blank row npos + 1 wraps to 0 and the answer is empty.
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
  const ConfigRecord defaults = DefaultConfig();
  void ExpectDefaults(const ConfigRecord& rec, int first, int last) {
    for (int k = first; k <= last; ++k) EXPECT_EQ(rec.Item(k), defaults.Item(k)) << "item " << k;
  }
  // Relies on the filler of ConfigFile, so items given a value of their own must lie outside the
  // range.
  void ExpectKept(const ConfigRecord& rec, int first, int last) {
    for (int k = first; k <= last; ++k)
      EXPECT_EQ(rec.Item(k), "i" + std::to_string(k)) << "item " << k;
  }
};

TEST_F(ConfigConversionTest, Release2xKeepsItemsUpTo43ButNotItsAttorneyCountOrColourMap) {
  WriteFile("WXBCFG.DAT", ConfigFile(45));
  EXPECT_EQ(Run(), "  Customization file from version 2.x");
  ConfigRecord rec = Stored();
  ExpectKept(rec, 1, 43);
  EXPECT_EQ(rec.Item(Cfg::AttorneyFields).view(), "3");
  EXPECT_EQ(rec.Item(Cfg::ColorMap), defaults.Item(Cfg::ColorMap));
  ExpectDefaults(rec, 46, 60);
  EXPECT_EQ(log.AttrWhere(13, 12, "Your old customization data is history.  See you later."), 0x0A);
  EXPECT_TRUE(log.Shown(29, 16, "Press any key to move along."));
  // The last logged screen is the one at the closing key, by which time row 14 with the version
  // line has been blanked.
  EXPECT_EQ(log.Text(log.images.size() - 1, 1, 14, 80), std::string(80, ' '));  // cleared
}

TEST_F(ConfigConversionTest, Release13GetsTheEntryFormAndDateSettingsOfANewFile) {
  WriteFile("WXBCFG.DAT", ConfigFile(40));
  EXPECT_EQ(Run(), "  Customization file from version 1.3");
  ConfigRecord rec = Stored();
  ExpectKept(rec, 1, 40);
  // Literal values pin these settings by themselves, since ExpectDefaults would follow a change
  // made in DefaultConfig.
  EXPECT_EQ(rec.Item(Cfg::UseTimeField).view(), "Y");
  EXPECT_EQ(rec.Item(Cfg::UseDefaultAttorney).view(), "N");
  EXPECT_TRUE(rec.Item(Cfg::DefaultAttorney).empty());
  EXPECT_EQ(rec.Item(Cfg::MoveDirection), "B");
  ExpectDefaults(rec, 41, 60);
}

// Old texts are cut to the width of their new items: "Yes" becomes "Y", "JBXY" becomes "JBX",
// "Federal" becomes "Fed" and "37" becomes "3". The file holds two rule sets, so the third and
// fourth, NY and Cal, are filled in by the conversion.
TEST_F(ConfigConversionTest, Release12MovesTheDefaultAttorneyAndTwoRuleSets) {
  WriteFile("WXBCFG.DAT", ConfigFile(23, {{1, "Yes"},
                                          {4, "No"},
                                          {19, "JBXY"},
                                          {20, "Federal"},
                                          {21, "37"},
                                          {22, "Patent"},
                                          {23, "58"}}));
  EXPECT_EQ(Run(), "  Customization file from version 1.2");
  ConfigRecord rec = Stored();
  EXPECT_EQ(rec.Item(1), "Y");
  EXPECT_EQ(rec.Item(4), "N");
  ExpectKept(rec, 2, 3);
  ExpectKept(rec, 5, 7);
  ExpectKept(rec, 12, 18);
  EXPECT_EQ(rec.Item(Cfg::DefaultAttorney).view(), "JBX");
  EXPECT_EQ(rec.Item(Cfg::RuleSetName1).view(), "Fed");
  EXPECT_EQ(rec.Item(Cfg::RuleSetNumber1), "3");
  EXPECT_EQ(rec.Item(Cfg::RuleSetName2).view(), "Pat");
  EXPECT_EQ(rec.Item(Cfg::RuleSetNumber2), "5");
  EXPECT_EQ(rec.Item(Cfg::RuleSetName3).view(), "NY");
  EXPECT_EQ(rec.Item(Cfg::RuleSetNumber3), "3");
  EXPECT_EQ(rec.Item(Cfg::RuleSetName4), "Cal");
  EXPECT_EQ(rec.Item(Cfg::RuleSetNumber4), "5");
  ExpectDefaults(rec, 23, 42);
  ExpectDefaults(rec, 44, 60);
}

// The move needs three things together: a release before 2.2, "12" in item 2 and an empty item 3.
// With 45 items, "12" and "10" both stay where they are, and so does "27", which is not the form
// feed code.
TEST_F(ConfigConversionTest, FormFeedCodeInThePageEndItemMovesToItsOwnItemBefore22Only) {
  struct Case {
    int items;
    std::string item2, item3, want2, want3;
  } cases[] = {
      {23, "12", "", "", "12"},     {40, "12", "", "", "12"}, {45, "12", "", "", "12"},
      {45, "12", "10", "12", "10"}, {45, "27", "", "27", ""}, {60, "12", "", "12", ""},
  };
  for (const Case& c : cases) {
    // Item 46 matters to the 60-item case alone, because an empty one makes the conversion replace
    // items 46 to 53. Shorter files never reach it.
    WriteFile("WXBCFG.DAT", ConfigFile(c.items, {{2, c.item2}, {3, c.item3}, {46, "3"}}));
    // Without this, the screen count checked in Run would be met by screens left from the case
    // before.
    log.images.clear();
    Run();
    ConfigRecord rec = Stored();
    EXPECT_EQ(rec.Item(Cfg::PageEndCode), c.want2) << c.items << " " << c.item2 << "/" << c.item3;
    EXPECT_EQ(rec.Item(Cfg::FormFeedCode), c.want3) << c.items << " " << c.item2 << "/" << c.item3;
  }
}

// An empty file is not treated like a missing one: 0 items count as release 1.2, so items 1 to 22
// come out empty instead of taking defaults.
TEST_F(ConfigConversionTest, EmptyFileCountsAs12AndComesOutWithoutFormFeed) {
  WriteFile("WXBCFG.DAT", {});
  EXPECT_EQ(Run(), "  Customization file from version 1.2");
  ConfigRecord rec = Stored();
  for (int k = 1; k <= 22; ++k) EXPECT_TRUE(rec.Item(k).empty()) << "item " << k;
  EXPECT_TRUE(rec.Item(Cfg::DefaultAttorney).empty());
  ExpectDefaults(rec, 23, 42);
  ExpectDefaults(rec, 44, 60);
}

// 43 and 59 items match no release and are handled as if there were no file (-1). The comparison
// is byte for byte over the 780 bytes.
TEST_F(ConfigConversionTest, MissingOrUnmatchedFileIsWrittenWithTheDefaults) {
  for (int items : {-1, 43, 59}) {
    std::filesystem::remove("WXBCFG.DAT");
    if (items >= 0) WriteFile("WXBCFG.DAT", ConfigFile(items));
    log.images.clear();
    EXPECT_EQ(Run(), "No file found.  Writing new customization data.") << items;
    Bytes want(780);
    defaults.Encode(want.data());
    EXPECT_EQ(ReadFile("WXBCFG.DAT"), want) << items;
  }
}

TEST_F(ConfigConversionTest, A22RecordIsWrittenBackAsItWasAndWhatFollowsItIsKept) {
  // Item 46 is filled so that the items after it are left alone. The seven extra bytes make 787,
  // which still counts as 60 items.
  Bytes file = ConfigFile(60, {{46, "2"}});
  Bytes tail = {1, 2, 3, 4, 5, 6, 7};
  file.insert(file.end(), tail.begin(), tail.end());
  WriteFile("WXBCFG.DAT", file);
  EXPECT_EQ(Run(), "  Customization file from version 2.2");
  EXPECT_EQ(ReadFile("WXBCFG.DAT"), file);
  Run();
  EXPECT_EQ(ReadFile("WXBCFG.DAT"), file);
  EXPECT_FALSE(Present(kNewConfigName));

  // Item 46 empty: the items of release 2.2 after it get their defaults.
  WriteFile("WXBCFG.DAT", ConfigFile(60, {{46, ""}}));
  Run();
  ConfigRecord rec = Stored();
  ExpectKept(rec, 1, 45);
  ExpectDefaults(rec, 46, 53);
  ExpectKept(rec, 54, 60);
}

// Only the bad length counts as damage, hence 1 and not 2: length 200 is cut to 12, while the
// stray byte after "i7" is cleared without being counted.
TEST_F(ConfigConversionTest, OverlongItemsAndStrayBytesAreCutAndTheUserIsTold) {
  Bytes file = ConfigFile(40);
  file[4 * 13] = 200;             // item 5: length beyond 12
  file[6 * 13 + 12] = 0x55;       // item 7 "i7": a stray byte beyond its length
  WriteFile("wxbcfg.dat", file);  // name in small letters
  Run();
  EXPECT_TRUE(log.Shown(26, 18, "Damaged fields cut to fit: 1"));
  Bytes stored = ReadFile("WXBCFG.DAT");
  ASSERT_EQ(stored.size(), 780u);
  EXPECT_EQ(stored[4 * 13], 12);
  EXPECT_EQ(stored[6 * 13 + 12], 0);
  EXPECT_EQ(Stored().Item(7).view(), "i7");
}
}  // namespace
