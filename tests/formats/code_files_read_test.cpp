// The client/matter code files made by hand from their layouts, read by the code search:
// codes reached through the table, a removed code still in the files, details by offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desk/codes/code_files.h"
#include "docket/docket_fixture.h"
#include "formats/layout_bytes.h"

namespace {
using namespace layout;

class CodeFilesReadTest : public DocketFilesTest {
 protected:
  void SetUp() override {
    DocketFilesTest::SetUp();
    ResetCodeFiles();
  }
  void TearDown() override {
    ResetCodeFiles();
    DocketFilesTest::TearDown();
  }
};

Bytes Details(const std::vector<std::string>& fields) {
  Bytes b = {0};
  for (const std::string& f : fields) {
    b.insert(b.end(), f.begin(), f.end());
    b.push_back(0xFF);
  }
  b[0] = static_cast<uint8_t>(b.size() - 1);
  return b;
}

TEST_F(CodeFilesReadTest, CodesAreFoundThroughTheTableAndReadFromTheirOffsets) {
  // Added in the order ZED, ACME, BETA; ACME was removed since, so only the table and
  // the header's count leave it out.
  const std::vector<std::string> zed = {"Zed Corp", "Merger", "AB", "", "", "Z-9"};
  const std::vector<std::string> beta = {"Beta LLP", "", "CD", "EF", "GHI", ""};
  Bytes data = Details(zed);
  const size_t acmeAt = data.size();
  Bytes acme = Details({"Acme", "", "", "", "", ""});
  data.insert(data.end(), acme.begin(), acme.end());
  const size_t betaAt = data.size();
  Bytes b = Details(beta);
  data.insert(data.end(), b.begin(), b.end());
  WriteAll("WXBCODE.DAT", data);

  Bytes ptr(17 * 4, 0xEE);
  auto pointer = [&ptr](int r, const std::string& code, int32_t offset) {
    PutText(ptr, 17 * static_cast<size_t>(r), code);
    PutLE(ptr, 17 * static_cast<size_t>(r) + 13, offset, 4);
  };
  std::fill(ptr.begin(), ptr.begin() + 13, 0);
  PutLE(ptr, 13, 2, 4);
  pointer(1, "ZED", 0);
  pointer(2, "ACME", static_cast<int32_t>(acmeAt));
  pointer(3, "BETA", static_cast<int32_t>(betaAt));
  WriteAll("WXBPTR.DAT", ptr);

  Bytes table(1000, 0);
  PutLE(table, 0, 3, 2);
  PutLE(table, 2, 1, 2);
  WriteAll("WXBPTR.TBL", table);

  ASSERT_TRUE(OpenCodeFiles());
  EXPECT_EQ(CodeCount, 2);
  struct Case {
    const char* code;
    int found, position;
    std::vector<std::string> details;
  } cases[] = {{"BETA", 1, 1, beta}, {"ZED", 1, 2, zed}, {"ACME", 0, 1, {}}, {"ZZZ", 0, 3, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EnteredCode = c.code;
    uint8_t found = 9;
    FindCode(found);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(CodePosition, c.position);
    if (!c.found) continue;
    DocketEntry e;
    ReadCodeDetail(e);
    EXPECT_EQ((std::vector<std::string>{e.Client.str(), e.Matter.str(), e.Attorneys[0].str(),
                                        e.Attorneys[1].str(), e.Attorneys[2].str(), e.RefNo.str()}),
              c.details);
  }
  // Closing writes back the same table and count and leaves the codes' records alone.
  CloseCodeFiles();
  EXPECT_EQ(ReadAll("WXBPTR.DAT"), ptr);
  EXPECT_EQ(ReadAll("WXBPTR.TBL"), table);
  EXPECT_EQ(ReadAll("WXBCODE.DAT"), data);
}
}  // namespace
