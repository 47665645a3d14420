#include <functional>

#include "desk/module_rebuild_fixture.h"
#include "desk/modules/modules.h"

namespace {
using CleanUpTest = UpkeepTest;

UpkeepTest::KeyList OnlyRecord(const UpkeepTest::KeyList& keys, int32_t r) {
  UpkeepTest::KeyList out;
  for (const auto& k : keys)
    if (k.second == r) out.push_back(k);
  return out;
}

TEST_F(CleanUpTest, EntriesDueBeforeTheCutOffGoWithAllTheirKeysAcrossTheCentury) {
  const std::vector<int32_t> records = MakeDocket(SampleEntries(), {4});
  const AllKeys before = ReadAllKeys();
  const int32_t kept = records[3];  // 5 January 2000; every other live entry is earlier

  feed.Type("1/1/00").Char(13);
  Expect("4 entries due before Sat January  1, 2000. Take them off? (Y/N)", 'Y');
  Expect("4 entries taken off the docket.");
  DocketCleanUpModule();
  EXPECT_TRUE(feed.Done());
  EXPECT_FALSE(DocketFile.open);

  const std::map<int32_t, DocketEntry> live = LiveEntries();
  ASSERT_EQ(live.size(), 1u);
  EXPECT_EQ(live.begin()->first, kept);
  const AllKeys expected{OnlyRecord(before.client, kept), OnlyRecord(before.dueDate, kept),
                         OnlyRecord(before.attorney, kept), OnlyRecord(before.refNo, kept)};
  EXPECT_EQ(ReadAllKeys(), expected);
}

TEST_F(CleanUpTest, NothingIsRemovedWhenTheUserSaysNoLeavesOrNothingIsDue) {
  MakeDocket(SampleEntries());
  const std::vector<char> data = FileBytes(kDocketDataName);
  const std::vector<char> index = FileBytes(kDueDateIndexName);
  struct Case {
    const char* what;
    std::function<void()> keys;
  };
  const Case cases[] = {
      {"answered N",
       [this] {
         feed.Type("3/1/91").Char(13);
         Expect("2 entries due before Fri March  1, 1991.", 'N');
       }},
      {"Esc at the date", [this] { feed.Type("3/1/91").Char(27); }},
      {"nothing due before it",
       [this] {
         feed.Type("1/1/90").Char(13);
         Expect("Nothing on the docket is due before Mon January  1, 1990.");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.keys();
    DocketCleanUpModule();
    EXPECT_TRUE(feed.Done());
    EXPECT_FALSE(DocketFile.open);
    EXPECT_EQ(FileBytes(kDocketDataName), data);
    EXPECT_EQ(FileBytes(kDueDateIndexName), index);
  }
}
}  // namespace
