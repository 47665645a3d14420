/*
 * Checks what OpenDocketFilesStep does with the files it finds. With none there it creates all
 * five, and with indexes missing it rebuilds those from the data file. A missing data file or one
 * that cannot be opened brings a message and then ProgramEnded, whose exit code tells the two
 * apart.
 */
#include "desk/forms/docket_open.h"

#include <gtest/gtest.h>

#include <string>

#include "docket/docket_fixture.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/program.h"

namespace {
const char* const kAllNames[] = {kDocketDataName, kClientIndexName, kDueDateIndexName,
                                 kAttorneyIndexName, kRefNoIndexName};

TEST_F(DocketFilesTest, OpenStepStartsANewDocketWhenNoFileIsThere) {
  OpenDocketFilesStep();
  EXPECT_TRUE(DocketFile.open);
  EXPECT_EQ(UsedRecordCount(DocketFile), 0);
  for (const char* name : kAllNames) EXPECT_TRUE(std::filesystem::exists(name)) << name;
  // A new docket is started without a message, so nothing waits for a key.
  EXPECT_EQ(con.PendingKeys(), 0u);
  EXPECT_FALSE(con.Find("Press any key"));
}

TEST_F(DocketFilesTest, OpenStepRebuildsMissingIndexesFromLiveEntriesAndSaysSo) {
  CreateDocketFiles('B');
  DocketEntry first = Entry("Smith & Jones Ltd", "910315", "P 2:30", "JB", "A-1234");
  first.Attorneys[1] = "KLM";
  const int32_t r1 = Store(first);
  const int32_t gone = Store(Entry("Gone", "910316", "", "XX", "G-1"));
  const int32_t r3 = Store(Entry("acme", "910317", "", "", ""));
  DeleteRec(DocketFile, gone);  // its keys stay behind in the indexes still there
  // Taken with the deleted entry's key still in the index, to show later that the open step does
  // not tidy an index it finds.
  const auto clientBefore = Walk(ClientIndex);
  CloseDocketFiles();
  std::filesystem::remove(kAttorneyIndexName);
  std::filesystem::remove(kRefNoIndexName);
  ResetDocketFiles();

  bool told = false;
  feed.Look([&] { told = con.Find("2 docket indexes were missing. I rebuilt them"); }).Type("x");
  OpenDocketFilesStep();
  EXPECT_TRUE(told);
  EXPECT_TRUE(feed.Done());

  using Keys = std::vector<std::pair<std::string, int32_t>>;
  // Built from the live records, the new indexes hold no XX or G-1. The entry without initials or
  // reference gives three blanks in both.
  EXPECT_EQ(Walk(AttorneyIndex),
            (Keys{{"   ", r3}, {"JB 0910315P 2:3", r1}, {"KLM0910315P 2:3", r1}}));
  EXPECT_EQ(Walk(RefNoIndex), (Keys{{"   ", r3}, {"A-1234", r1}}));
  EXPECT_EQ(Walk(ClientIndex), clientBefore);  // present indexes are opened as they are
  EXPECT_TRUE(DocketFile.open);
}

TEST_F(DocketFilesTest, OpenStepCreatesNothingOverIndexesWhenTheDataFileIsMissing) {
  CreateDocketFiles('B');
  Store(Entry("Acme", "910315"));
  CloseDocketFiles();
  std::filesystem::remove(kDocketDataName);
  // Kept for a byte comparison: the step must leave the index untouched when it gives up.
  const auto indexBefore = FileBytes(kClientIndexName);
  ResetDocketFiles();

  bool shown = false;
  feed.Look([&] { shown = con.Find("WXBFIL.DAT is missing"); }).Type(" ");
  try {
    OpenDocketFilesStep();
    FAIL() << "the desk went on without its data file";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.exitCode, ExitCode::kFilesMissing);
  }
  EXPECT_TRUE(shown);
  EXPECT_FALSE(std::filesystem::exists(kDocketDataName));
  EXPECT_EQ(FileBytes(kClientIndexName), indexBefore);
}
}  // namespace

namespace {
TEST_F(DocketFilesTest, OpenStepEndsWithAMessageWhenAFileThereCannotBeOpened) {
  CreateDocketFiles('B');
  CloseDocketFiles();
  ResetDocketFiles();
  FaultyFiles faulty(TheFiles());
  faulty.failOpenCode = 5;  // access denied
  SetFiles(&faulty);
  bool shown = false;
  feed.Look([&] { shown = con.Find("I can't open WXBFIL.DAT."); }).Type(" ");
  try {
    OpenDocketFilesStep();
    // Unlike FAIL, this does not return from the test. SetFiles below must still run, or the
    // pointer to the local faulty would stay in use after the object is gone.
    ADD_FAILURE() << "the desk went on without its data file";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.exitCode, ExitCode::kCannotWrite);
  }
  SetFiles(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(DocketFile.open);
}
}  // namespace
