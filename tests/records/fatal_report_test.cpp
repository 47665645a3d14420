#include "records/records_fixture.h"

namespace {
// Files whose report file cannot be created, as in a write-protected directory.
class NoReportFiles : public FaultyFiles {
 public:
  using FaultyFiles::FaultyFiles;
  int Open(const std::string& name, OpenMode mode, Handle& h) override {
    if (name == "DIVURIR.ERR") return 5;
    return FaultyFiles::Open(name, mode, h);
  }
};

class FatalReportTest : public RecordsTest {
 protected:
  NoReportFiles noReport{posix};
};

// Open files of a program, as the programs keep them: they are still open when the
// program ends after a fatal error.
IndexFile gOpenIndex;
DataFile gOpenData;

// What the installed report screen was given, once per report.
std::vector<std::pair<std::string, std::string>> gShown;
void RecordScreen(std::string_view codeLine, std::string_view info, std::string_view = {}) {
  gShown.emplace_back(codeLine, info);
}

const std::string kStamp = "Rozav Everir Fatal Error generated at  9:30:5 6/20/1990";

TEST_F(FatalReportTest, WrongRecordSizeOnOpenNamesOpenFileOnly) {
  DataFile f;
  MakeFile(f, "WXBFIL.DAT", 312);
  CloseFile(f);
  EXPECT_EQ(RunFatal([&] { OpenFile(f, "WXBFIL.DAT", 300); }), ExitCode::kFatal);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{
                               kStamp,
                               "",
                               "Error 1003: Data File created with different record size",
                               "",
                               "File: WXBFIL.DAT",
                               "Record: 0",
                               "",
                               "Error occured in procedure/function OpenFile",
                           }));
}

TEST_F(FatalReportTest, ShortPageReadInsideAddKeyNamesGetRecAndAddKey) {
  IndexFile ix;
  MakeIndex(ix, "WXBFIL.IXD", 18, 1);
  for (int i = 1; i <= 100; ++i) {
    IndexKey k(std::to_string(1000 + i));
    AddKey(ix, i, k);
  }
  CloseIndex(ix);
  OpenIndex(ix, "WXBFIL.IXD", 18, 1);
  faulty.shortReadAt = 1;  // the root page, the first page AddKey fetches
  SetFiles(&faulty);
  IndexKey k("1050");
  EXPECT_EQ(RunFatal([&] { AddKey(ix, 500, k); }), ExitCode::kFatal);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{
                               kStamp,
                               "",
                               "Error 100: Disk read error",
                               "",
                               "File: WXBFIL.IXD",
                               "Record: " + std::to_string(ix.RootPage),
                               "",
                               "Error occured in procedure/function GetRec",
                               "As a result from a call to AddKey",
                           }));
  // After the report the routine bookkeeping is back at rest.
  EXPECT_EQ(CallDepth, 0);
}

TEST_F(FatalReportTest, TooLittleMemoryAtStartUpHasNoFileLines) {
  gShown.clear();
  SetFatalReportScreen(&RecordScreen);
  ResetRecordManager();
  RecordMemoryLimit = 29 * 2200;
  EXPECT_EQ(RunFatal([] { InitRecordManager(kSmallPageStackSlots); }), ExitCode::kFatal);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{
                               kStamp,
                               "",
                               "Error 1005: Not enough memory for page stack",
                               "",
                               "",
                               "Error occured in procedure/function ",
                           }));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].first, "1005: Not enough memory for page stack");
  // Exactly the memory asked for is enough.
  ResetRecordManager();
  RecordMemoryLimit = 65998;
  InitRecordManager(kSmallPageStackSlots);
  EXPECT_EQ(AccessStatus, 0);
  // The default stack asks for more.
  ResetRecordManager();
  RecordMemoryLimit = 65998;
  EXPECT_EQ(RunFatal([] { InitRecordManager(kPageStackSlots); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 1005);
}

TEST_F(FatalReportTest, InstalledScreenGetsTheCodeLineAfterTheFileIsWritten) {
  gShown.clear();
  DataFile f;
  MakeFile(f, "A.DAT", 20);
  uint8_t buf[20];
  // Without a screen installed the report is the file alone.
  EXPECT_EQ(RunFatal([&] { GetRec(f, 7, buf); }), ExitCode::kFatal);
  EXPECT_TRUE(gShown.empty());
  EXPECT_EQ(con.tones.size(), 0u);
  std::filesystem::remove("DIVURIR.ERR");

  // The screen comes once the report is on the disk.
  SetFatalReportScreen(+[](std::string_view codeLine, std::string_view info, std::string_view) {
    RecordScreen(codeLine, info);
    if (std::filesystem::exists("DIVURIR.ERR")) RecordScreen("report written", "");
  });
  EXPECT_EQ(RunFatal([&] { GetRec(f, 7, buf); }), ExitCode::kFatal);
  EXPECT_EQ(gShown, (std::vector<std::pair<std::string, std::string>>{
                        {"100: Disk read error", "See DIVURIR.ERR for more information"},
                        {"report written", ""}}));
}

TEST_F(FatalReportTest, UncreatableReportIsSaidOnTheScreen) {
  gShown.clear();
  SetFatalReportScreen(&RecordScreen);
  SetFiles(&noReport);
  DataFile f;
  MakeFile(f, "B.DAT", 20);
  noReport.failWriteAt = 2;  // the header went; the first record does not
  std::vector<uint8_t> rec(20, 'x');
  int32_t r = 0;
  EXPECT_EQ(RunFatal([&] { AddRec(f, r, rec.data()); }), ExitCode::kFatal);
  EXPECT_FALSE(std::filesystem::exists("DIVURIR.ERR"));
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].second, "Could not create error file DIVURIR.ERR");
}

TEST_F(FatalReportTest, ReportThatDoesNotFitOnTheDiskIsSaidOnTheScreen) {
  gShown.clear();
  SetFatalReportScreen(&RecordScreen);
  DataFile f;
  MakeFile(f, "B.DAT", 20);
  faulty.failWriteAt = 1;  // the record: the failure that is reported
  faulty.diskBudget = 0;   // and nothing of the report fits any more
  SetFiles(&faulty);
  std::vector<uint8_t> rec(20, 'x');
  int32_t r = 0;
  EXPECT_EQ(RunFatal([&] { AddRec(f, r, rec.data()); }), ExitCode::kFatal);
  EXPECT_EQ(std::filesystem::file_size("DIVURIR.ERR"), 0u);
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0].second, "Could not write error file DIVURIR.ERR");
}

TEST_F(FatalReportTest, EveryCodeOfTheTableHasItsText) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{2, "File not found"},
               {5, "File access denied"},
               {101, "Disk write error"},
               {1002, "Key length is greater than MaxKeyLen"},
               {1004, "Index File created with different key or page size"},
               {7, ""},
               {1008, ""}};
  for (const Case& c : cases) EXPECT_EQ(AccessErrorText(c.code), c.text) << c.code;
  // A code without text ends its error line after the number.
  DataFile f;
  MakeFile(f, "C.DAT", 20);
  faulty.failWriteAt = 1;
  faulty.failWriteCode = 7;
  SetFiles(&faulty);
  EXPECT_EQ(RunFatal([&] { CloseFile(f); }), ExitCode::kFatal);
  std::vector<std::string> lines = ReportLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Error 7");
}
TEST_F(FatalReportTest, ProgramEndsWithAFailureCodeWithItsFilesStillOpen) {
  EXPECT_EXIT(
      {
        SetExitHandler(nullptr);  // the real end of the program
        MakeIndex(gOpenIndex, "OPEN.IX", 15, 1);
        IndexKey k("KEY");
        AddKey(gOpenIndex, 1, k);
        MakeFile(gOpenData, "OPEN.DAT", 40);
        CloseFile(gOpenData);
        con.Type(" ");
        OpenFile(gOpenData, "OPEN.DAT", 20);
      },
      // A failure, not the 0 of success a script would take it for.
      ::testing::ExitedWithCode(ExitCode::kFatal), "");
  EXPECT_EQ(ReportLines().at(2), "Error 1003: Data File created with different record size");
}
}  // namespace
