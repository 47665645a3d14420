#include "shared/docket/docket_files.h"

#include <gtest/gtest.h>

#include <string>

#include "docket/docket_fixture.h"
#include "shared/platform/program.h"

namespace {
const char* const kAllNames[] = {kDocketDataName, kClientIndexName, kDueDateIndexName,
                                 kAttorneyIndexName, kRefNoIndexName};

TEST_F(DocketFilesTest, DueDateIndexOrdersTimesAsTextWithinOneDay) {
  CreateDocketFiles('B');
  // Stored out of order on purpose; the index must give the text order of the times.
  const char* times[] = {"P12:15", "A10:00", "",       "P 1:00", "A 9:59",
                         "P11:00", "A12:59", "A 1:00", "P 9:00"};
  for (const char* t : times) Store(Entry("Acme", "910315", t));
  Store(Entry("Acme", "000101"));  // 2000 sorts after 1991
  Store(Entry("Acme", "991231"));

  std::vector<std::string> walked;
  for (const auto& [key, r] : Walk(DueDateIndex)) walked.push_back(key);
  const std::vector<std::string> expected = {
      "0910315A 1:00ACME", "0910315A 9:59ACME", "0910315A00:00ACME", "0910315A10:00ACME",
      "0910315A12:59ACME", "0910315P 1:00ACME", "0910315P 9:00ACME", "0910315P11:00ACME",
      "0910315P12:15ACME", "0991231A00:00ACME", "1000101A00:00ACME"};
  EXPECT_EQ(walked, expected);
}

TEST_F(DocketFilesTest, CreateSelectorsMakeOnlyTheirFiles) {
  CreateDocketFiles('B');
  for (const char* name : kAllNames) EXPECT_TRUE(std::filesystem::exists(name)) << name;
  Store(Entry("Acme", "910315", "", "JB", "R-1"));
  CloseDocketFiles();
  const auto dataBefore = FileBytes(kDocketDataName);
  const auto indexBefore = FileBytes(kAttorneyIndexName);

  CreateDocketFiles('D');
  CloseFile(DocketFile);
  EXPECT_EQ(FileBytes(kAttorneyIndexName), indexBefore);
  EXPECT_LT(FileBytes(kDocketDataName).size(), dataBefore.size());

  ResetDocketFiles();
  const auto emptiedData = FileBytes(kDocketDataName);
  CreateDocketFiles('I');
  for (DocketIndexId id : {DocketIndexId::Client, DocketIndexId::DueDate, DocketIndexId::Attorney,
                           DocketIndexId::RefNo}) {
    CloseIndex(DocketIndexFile(id));
  }
  EXPECT_EQ(FileBytes(kDocketDataName), emptiedData);
  EXPECT_LT(FileBytes(kAttorneyIndexName).size(), indexBefore.size());

  ResetDocketFiles();
  std::filesystem::remove(kDocketDataName);
  CreateDocketFiles('X');
  EXPECT_FALSE(std::filesystem::exists(kDocketDataName));
}

TEST_F(DocketFilesTest, OpenStepStartsANewDocketWhenNoFileIsThere) {
  OpenDocketFilesStep();
  EXPECT_TRUE(DocketFile.open);
  EXPECT_EQ(UsedRecordCount(DocketFile), 0);
  for (const char* name : kAllNames) EXPECT_TRUE(std::filesystem::exists(name)) << name;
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
  const auto indexBefore = FileBytes(kClientIndexName);
  ResetDocketFiles();

  bool shown = false;
  feed.Look([&] { shown = con.Find("WXBFIL.DAT is missing"); }).Type(" ");
  try {
    OpenDocketFilesStep();
    FAIL() << "the desk went on without its data file";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.exitCode, 0);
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
  EXPECT_THROW(OpenDocketFilesStep(), ProgramEnded);
  SetFiles(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(DocketFile.open);
}
}  // namespace
