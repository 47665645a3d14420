/*
 * Calls the shell's start-up, Utilities and exit steps directly, without a menu, and checks the
 * settings in force and the files on disk. PreInitStep reads the configuration file, or writes one
 * if it is missing, so a test prepares the file before the call. The results are then read from
 * globals such as CurrentConfig, MoveDirection and ColorTable.
 */
#include "desk/shell/steps.h"

#include <fstream>

#include "desk/module_rebuild_fixture.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_settings.h"
#include "shared/platform/program.h"

namespace {
class StepsTest : public UpkeepTest {
 protected:
  // Writes only the first items of the encoded record, so that the short file of an earlier
  // release can be made. The count must not exceed kConfigItems, or the write would run past the
  // buffer.
  static void WriteConfigItems(const ConfigRecord& rec, int items) {
    uint8_t bytes[kConfigRecordBytes];
    rec.Encode(bytes);
    std::ofstream out(kConfigFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), items * kConfigItemBytes);
  }
};

TEST_F(StepsTest, AMissingConfigurationIsWrittenWithTheBuiltInValues) {
  PreInitStep();
  std::vector<char> expected(kConfigRecordBytes);
  DeskBuiltInConfig().Encode(reinterpret_cast<uint8_t*>(expected.data()));
  EXPECT_EQ(FileBytes(kConfigFileName), expected);
  EXPECT_EQ(MoveDirection, 'B');
  EXPECT_EQ(DateSeparator.view(), "/");
}

TEST_F(StepsTest, TheFileSettingsAreInForceAfterTheStep) {
  ConfigRecord rec = DeskBuiltInConfig();
  rec.Item(Cfg::MoveDirection) = "F";
  rec.Item(Cfg::DateSeparator) = ".";
  rec.Item(Cfg::AttorneyFields) = "1";
  uint8_t table[16];
  // Reversed, 0 to 15 and 15 to 0, so that it cannot be taken for the identity table.
  for (int i = 0; i < 16; ++i) table[i] = static_cast<uint8_t>(15 - i);
  rec.Item(Cfg::ColorMap) = ColorTableToMap(table);
  WriteConfigItems(rec, kConfigItems);
  PreInitStep();
  EXPECT_EQ(MoveDirection, 'F');
  EXPECT_EQ(DateSeparator.view(), ".");
  EXPECT_EQ(EntryFormOptionsFrom(CurrentConfig).AttorneyFields, 1);
  EXPECT_EQ(ColorTable[0], 15);
  EXPECT_EQ(ColorTable[15], 0);
}

TEST_F(StepsTest, ItemsAnEarlierReleaseDidNotHaveKeepTheBuiltInValues) {
  ConfigRecord rec = BlankConfig();
  rec.Item(Cfg::FormFeedCode) = "12";
  WriteConfigItems(rec, 40);  // release 1.3: nothing from item 41 on
  PreInitStep();
  EXPECT_EQ(CurrentConfig.Item(Cfg::FormFeedCode).view(), "12");
  EXPECT_TRUE(EntryFormOptionsFrom(CurrentConfig).UseTimeField);
  EXPECT_EQ(DateSeparator.view(), "/");
  EXPECT_EQ(FileBytes(kConfigFileName).size(), 40u * kConfigItemBytes);  // not rewritten
}

TEST_F(StepsTest, AConfigurationThatCannotBeReadEndsTheProgramWithItsCode) {
  // The file is there, so the failure comes from opening it and not from its absence.
  WriteConfigItems(DeskBuiltInConfig(), kConfigItems);
  PosixFiles posix;
  FaultyFiles faulty(posix);
  faulty.failOpenCode = 5;
  SetFiles(&faulty);
  Expect("I can't use WXBCFG.DAT (error 5). I quit.");
  int code = -1;
  try {
    PreInitStep();
  } catch (const ProgramEnded& e) {
    code = e.exitCode;
  }
  // The faulty files are a local object and must be unhooked before they go out of scope.
  SetFiles(nullptr);
  EXPECT_EQ(code, 5);
}

TEST_F(StepsTest, UtilitiesAndExitStepsLeaveEveryDocketFileClosedAndOnDisk) {
  for (void (*step)() : {&EnterUtilitiesStep, &ExitStep}) {
    // The step under test closes the files, so each round starts with a new docket.
    MakeDocket({});
    ASSERT_TRUE(OpenDocketFiles());
    Store(Entry("Acme", "910315"));
    step();
    EXPECT_FALSE(DocketFile.open);
    EXPECT_FALSE(ClientIndex.data.open);
    const AllKeys keys = ReadAllKeys();
    EXPECT_EQ(keys.client.size(), 1u);
    EXPECT_EQ(keys.refNo.size(), 1u);
  }
}
}  // namespace
