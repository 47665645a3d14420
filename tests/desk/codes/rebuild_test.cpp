// Rebuilding the code files: what is copied, what the panel shows, and that no code is
// lost when a rebuild cannot finish.
#include <map>
#include <string>
#include <vector>

#include "desk/codes_fixture.h"
#include "shared/screen/windows.h"

namespace {
using OnFileList = std::vector<std::pair<std::string, std::string>>;

class CodeRebuildTest : public CodesTest {
 protected:
  // The panel's numbers (rows of its window) as shown while it waits for the last key.
  std::map<int, std::string> panel;
  void RunRebuild() {
    feed.Look([this] {
      for (int row : {5, 8, 9, 11, 14, 15}) panel[row] = con.Text(25 + 24, row + 2, 5);
    });
    feed.Char(' ');
    RebuildCodeFiles();
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(WindowStack.depth, 0);
  }
  static std::vector<int16_t> Table() {
    std::vector<int16_t> t;
    if (!OpenCodeFiles()) return t;
    t.assign(CodeTable + 1, CodeTable + 1 + CodeCount);
    CloseCodeFiles();
    return t;
  }
  static std::vector<int16_t> Identity(int n) {
    std::vector<int16_t> t;
    for (int i = 1; i <= n; ++i) t.push_back(static_cast<int16_t>(i));
    return t;
  }
  static void ExpectNoOldFiles() {
    EXPECT_FALSE(Exists(kOldCodePointerName));
    EXPECT_FALSE(Exists(kOldCodeDataName));
  }
  // Five codes; B deleted, D given new details (appended last, so they end the file).
  static void CodesAfterEdits() {
    AddCodes({{"C", "Charlie", "m3"},
              {"A", "Alpha", "m1", "JB", "R1"},
              {"E", "Echo"},
              {"B", "Bravo"},
              {"D", "Delta"}});
    ASSERT_TRUE(OpenCodeFiles());
    RemoveCodeAt(2);  // B
    EnteredCode = "D";
    uint8_t found = 0;
    FindCode(found);
    ASSERT_EQ(found, 1);
    int32_t offset = 0;
    AppendCodeDetail(Details({"", "Delta renamed", "Matter", "XY", "Ref"}), offset);
    CodeBuffer.Offset = offset;
    WriteCodePointer(CodeTable[CodePosition]);
    CloseCodeFiles();
  }
};

TEST_F(CodeRebuildTest, NoCodes) {
  ASSERT_TRUE(OpenCodeFiles());
  CloseCodeFiles();
  RunRebuild();
  EXPECT_EQ(
      panel,
      (std::map<int, std::string>{
          {5, "    0"}, {8, "    0"}, {9, "    0"}, {11, "     "}, {14, "    0"}, {15, "    0"}}));
  EXPECT_EQ(FileOf(kCodePointerName), std::vector<uint8_t>(17, 0));
  EXPECT_EQ(FileOf(kCodeDataName), std::vector<uint8_t>{});
  EXPECT_EQ(FileOf(kCodeTableName), std::vector<uint8_t>(1000, 0));
  ExpectNoOldFiles();
}

TEST_F(CodeRebuildTest, OnlyActiveCodesAreKeptInCodeOrder) {
  CodesAfterEdits();
  const OnFileList before = OnFile();
  ASSERT_EQ(before.size(), 4u);
  const size_t oldBytes = FileOf(kCodeDataName).size();
  RunRebuild();
  EXPECT_EQ(OnFile(), before);  // Delta's details came whole from the very end of the file
  EXPECT_EQ(Table(), Identity(4));
  // Record i holds the i-th code, and the details follow one another in that order.
  const std::vector<uint8_t> ptr = FileOf(kCodePointerName), data = FileOf(kCodeDataName);
  ASSERT_EQ(ptr.size(), 5 * 17u);
  EXPECT_EQ(ptr[13], 4);
  size_t offset = 0;
  for (int i = 1; i <= 4; ++i) {
    const uint8_t* rec = ptr.data() + 17 * i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec + 1), rec[0]), before[i - 1].first);
    EXPECT_EQ(rec[13] | rec[14] << 8, static_cast<int>(offset));
    offset += 1 + data[offset];
  }
  EXPECT_EQ(offset, data.size());
  EXPECT_EQ(panel[5], "    4");
  EXPECT_EQ(panel[8], "    5");  // every record ever written
  EXPECT_EQ(panel[9],
            std::string(5 - std::to_string(oldBytes).size(), ' ') + std::to_string(oldBytes));
  EXPECT_EQ(panel[11], "    4");
  EXPECT_EQ(panel[14], "    4");
  EXPECT_EQ(panel[15],
            std::string(5 - std::to_string(data.size()).size(), ' ') + std::to_string(data.size()));
  EXPECT_LT(data.size(), oldBytes);
  ExpectNoOldFiles();
}

TEST_F(CodeRebuildTest, FiveHundredCodes) {
  AddCodes(Numbered(kMaxCodes));
  const OnFileList before = OnFile();
  RunRebuild();
  EXPECT_EQ(OnFile(), before);
  EXPECT_EQ(Table(), Identity(kMaxCodes));
  EXPECT_EQ(panel[14], "  500");
  ExpectNoOldFiles();
}

TEST_F(CodeRebuildTest, MissingFilesAreLeftAsTheyWere) {
  struct Case {
    const char* what;
    bool ptr, data;
  } cases[] = {{"neither", false, false}, {"no details", true, false}, {"no records", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(kCodeDataName);
    std::remove(kCodePointerName);
    if (c.ptr) WriteFile(kCodePointerName, std::vector<uint8_t>(17, 0));
    if (c.data) WriteFile(kCodeDataName, {});
    ExpectShown("All files not present.  I'm bailing out.");
    feed.Char(' ');
    RebuildCodeFiles();
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(Exists(kCodePointerName), c.ptr);
    EXPECT_EQ(Exists(kCodeDataName), c.data);
    ExpectNoOldFiles();
  }
}

// Files that cannot be opened once moved aside are given their names back.
class OldFilesWontOpen : public FaultyFiles {
 public:
  using FaultyFiles::FaultyFiles;
  int Open(const std::string& name, OpenMode mode, Handle& h) override {
    if (name == kOldCodePointerName) return 5;
    return FaultyFiles::Open(name, mode, h);
  }
};

TEST_F(CodeRebuildTest, AnOldFileThatCannotBeOpenedIsMovedBack) {
  AddCodes({{"A", "Alpha"}});
  const OnFileList before = OnFile();
  OldFilesWontOpen files(TheFiles());
  SetFiles(&files);
  ExpectShown("All files not present.  I'm bailing out.");
  feed.Char(' ');
  RebuildCodeFiles();
  SetFiles(nullptr);
  EXPECT_TRUE(feed.Done());
  ExpectNoOldFiles();
  EXPECT_EQ(OnFile(), before);
}

// A stop between the two renames leaves WXBPTR.DAT under its old-file name alone; the next
// start gives it its name back instead of creating an empty one.
TEST_F(CodeRebuildTest, APointerFileLeftAsideAloneIsMovedBack) {
  AddCodes({{"A", "Alpha"}, {"B", "Bravo"}});
  const OnFileList before = OnFile();
  ASSERT_EQ(std::rename(kCodePointerName, kOldCodePointerName), 0);
  EXPECT_EQ(OnFile(), before);
  ExpectNoOldFiles();
}

TEST_F(CodeRebuildTest, DamagedFilesAreNotMovedAside) {
  AddCodes({{"A", "Alpha"}});
  std::vector<uint8_t> ptr = FileOf(kCodePointerName);
  ptr[13] = 0xF5, ptr[14] = 0x01;  // 501 codes
  WriteFile(kCodePointerName, ptr);
  ExpectShown("The code files are damaged.  I can't use them.");
  feed.Char(' ');
  RebuildCodeFiles();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(FileOf(kCodePointerName), ptr);
  ExpectNoOldFiles();
}

// A write that fails at any point of the rebuild stops the program; whatever comes next,
// a start or another rebuild, finds every code with its details.
TEST_F(CodeRebuildTest, NoCodeIsLostWhenARebuildStopsMidway) {
  CodesAfterEdits();
  const OnFileList before = OnFile();
  const std::vector<uint8_t> ptr = FileOf(kCodePointerName), data = FileOf(kCodeDataName),
                             tbl = FileOf(kCodeTableName);
  for (bool nextIsRebuild : {false, true}) {
    int stops = 0;
    for (int k = 1;; ++k) {
      SCOPED_TRACE("write " + std::to_string(k) + (nextIsRebuild ? ", then a rebuild" : ""));
      for (const char* old : {kOldCodePointerName, kOldCodeDataName}) std::remove(old);
      WriteFile(kCodePointerName, ptr);
      WriteFile(kCodeDataName, data);
      WriteFile(kCodeTableName, tbl);
      ResetScreenKit();
      FaultyFiles faulty(TheFiles());
      faulty.failWriteAt = k;
      SetFiles(&faulty);
      con.Char(' ');  // for the message that ends the program, or the panel's last key
      bool stopped = false;
      try {
        RebuildCodeFiles();
      } catch (const ProgramEnded& e) {
        stopped = true;
        EXPECT_EQ(e.exitCode, 101);
      }
      SetFiles(nullptr);
      ResetCodeFiles();
      con.ClearKeys();
      if (!stopped) break;
      ++stops;
      if (nextIsRebuild) {
        con.Char(' ');
        RebuildCodeFiles();
        EXPECT_EQ(Table(), Identity(4));
      }
      EXPECT_EQ(OnFile(), before);
      ExpectNoOldFiles();
    }
    EXPECT_GE(stops, 2 * 4);  // at least the two writes of each code were made to fail
  }
}
}  // namespace
