/*
 * Exercises the docket's data file and its four indexes on disk. One test stores entries out of
 * order and walks the due-date index to see the order its keys impose; the other creates files by
 * selector and compares bytes and sizes to see which ones were touched.
 */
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

  // 'D' recreates the data file alone: it shrinks because the stored record is gone, while the
  // attorney index keeps its bytes.
  CreateDocketFiles('D');
  CloseFile(DocketFile);
  EXPECT_EQ(FileBytes(kAttorneyIndexName), indexBefore);
  EXPECT_LT(FileBytes(kDocketDataName).size(), dataBefore.size());

  ResetDocketFiles();
  const auto emptiedData = FileBytes(kDocketDataName);
  // 'I' is the reverse: the indexes lose their keys and the data file stays unchanged.
  CreateDocketFiles('I');
  for (DocketIndexId id : {DocketIndexId::Client, DocketIndexId::DueDate, DocketIndexId::Attorney,
                           DocketIndexId::RefNo}) {
    CloseIndex(DocketIndexFile(id));
  }
  EXPECT_EQ(FileBytes(kDocketDataName), emptiedData);
  EXPECT_LT(FileBytes(kAttorneyIndexName).size(), indexBefore.size());

  ResetDocketFiles();
  // With the data file removed first, its absence afterwards shows that an unknown selector does
  // not create it.
  std::filesystem::remove(kDocketDataName);
  CreateDocketFiles('X');
  EXPECT_FALSE(std::filesystem::exists(kDocketDataName));
}
}  // namespace
