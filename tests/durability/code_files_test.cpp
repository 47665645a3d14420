// The code files keep a code from the moment AddCode answers, and a failure at any write
// of AddCode leaves files that still open with every earlier code.
#include "desk/codes_fixture.h"

namespace {

using CodeDurabilityTest = CodesTest;

TEST_F(CodeDurabilityTest, AnAddedCodeIsOnDiskBeforeTheFilesAreClosed) {
  AddCodes({{"B", "Bee"}, {"D", "Dee"}});
  ASSERT_TRUE(OpenCodeFiles());
  EnteredCode = "C";
  uint8_t found = 0, key = 0;
  FindCode(found);
  DocketEntry e = Details({"C", "Cee"});
  ASSERT_TRUE(AddCode(e, key));
  ResetCodeFiles();  // the program stops here: nothing more is written
  const std::vector<std::pair<std::string, std::string>> want = {
      {"B", "Bee|||"}, {"C", "Cee|||"}, {"D", "Dee|||"}};
  EXPECT_EQ(OnFile(), want);
}

TEST_F(CodeDurabilityTest, AFailedWriteAtEachWriteOfAddCodeLosesNoEarlierCode) {
  PosixFiles posix;
  int writes = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE("failed write " + std::to_string(k));
    for (const char* name : {kCodeDataName, kCodePointerName, kCodeTableName}) std::remove(name);
    AddCodes({{"B", "Bee"}, {"D", "Dee"}});
    ASSERT_TRUE(OpenCodeFiles());
    EnteredCode = "F";  // after every code on file
    uint8_t found = 0, key = 0;
    FindCode(found);
    FaultyFiles faulty(posix);
    faulty.failWriteAt = k;
    SetFiles(&faulty);
    con.Char(13);  // for the message before the end
    bool failed = false;
    try {
      DocketEntry e = Details({"F", "Eff"});
      AddCode(e, key);
    } catch (const ProgramEnded& end) {
      failed = true;
      EXPECT_EQ(end.exitCode, 101);
    }
    SetFiles(nullptr);
    ResetCodeFiles();
    con.FlushKeys();
    const auto codes = OnFile();
    ResetCodeFiles();
    ASSERT_GE(codes.size(), 2u) << "the code files no longer open";
    EXPECT_EQ(codes[0], (std::pair<std::string, std::string>{"B", "Bee|||"}));
    EXPECT_EQ(codes[1], (std::pair<std::string, std::string>{"D", "Dee|||"}));
    EXPECT_LE(codes.size(), 3u);
    if (!failed) {
      EXPECT_EQ(codes.size(), 3u);
      break;
    }
    writes = k;
  }
  EXPECT_GE(writes, 3);  // details, the code's record, the table and the count
}
}  // namespace
