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
  ResetRecordManager();
  RecordMemoryLimit = 29 * 2200;
  EXPECT_EQ(RunFatal([] { InitRecordManager(); }), ExitCode::kFatal);
  EXPECT_EQ(ReportLines(), (std::vector<std::string>{
                               kStamp,
                               "",
                               "Error 1005: Not enough memory for page stack",
                               "",
                               "",
                               "Error occured in procedure/function ",
                           }));
  EXPECT_EQ(con.Text(8, 20, 38), "1005: Not enough memory for page stack");
  // Exactly the memory asked for is enough.
  ResetRecordManager();
  RecordMemoryLimit = 65998;
  InitRecordManager();
  EXPECT_EQ(AccessStatus, 0);
}

TEST_F(FatalReportTest, ErrorBoxLayoutToneAndScreenAfterTheKey) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) con.PutCell(c, r, '.', 0x1E);
  DataFile f;
  MakeFile(f, "A.DAT", 20);
  uint8_t buf[20];
  std::vector<uint8_t> box;
  con.onWait = [&] { box.assign(con.Image(), con.Image() + Console::kImageBytes); };
  EXPECT_EQ(RunFatal([&] { GetRec(f, 7, buf); }), ExitCode::kFatal);
  ASSERT_EQ(box.size(), size_t(Console::kImageBytes));
  EXPECT_EQ(con.tones, (std::vector<std::pair<int, int>>{{220, 200}}));
  auto ch = [&](int c, int r) { return box[Console::Offset(c, r)]; };
  auto at = [&](int c, int r) { return box[Console::Offset(c, r) + 1]; };
  auto text = [&](int c, int r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(ch(c + i, r)));
    return s;
  };
  struct Cell {
    int col, row;
    uint8_t ch;
  } frame[] = {{5, 18, 201},  {75, 18, 187}, {5, 23, 200},  {75, 23, 188}, {6, 18, 205},
               {74, 23, 205}, {5, 19, 186},  {75, 22, 186}, {28, 18, 205}, {49, 18, 205}};
  for (const Cell& c : frame) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    EXPECT_EQ(ch(c.col, c.row), c.ch);
    EXPECT_EQ(at(c.col, c.row), 0x0F);
  }
  EXPECT_EQ(text(29, 18, 20), " Rozav Everir Error ");
  EXPECT_EQ(text(6, 20, 30), "  100: Disk read error        ");
  EXPECT_EQ(at(8, 20), 0x0F);
  EXPECT_EQ(text(21, 22, 36), "See DIVURIR.ERR for more information");
  EXPECT_EQ(text(6, 19, 69), std::string(69, ' '));
  EXPECT_EQ(at(6, 19), 0x0F);
  // Outside the box the screen is untouched.
  EXPECT_EQ(ch(4, 18), '.');
  EXPECT_EQ(ch(5, 17), '.');
  EXPECT_EQ(ch(76, 23), '.');
  EXPECT_EQ(ch(5, 24), '.');

  // After the key: line 24 cleared in low intensity, cursor at its start.
  EXPECT_EQ(con.Row(24), std::string(80, ' '));
  EXPECT_EQ(con.AttrAt(1, 24), 0x07);
  EXPECT_EQ(con.CursorCol(), 1);
  EXPECT_EQ(con.CursorRow(), 24);
  EXPECT_EQ(con.PendingKeys(), 0u);
}

TEST_F(FatalReportTest, UncreatableReportIsSaidInTheBox) {
  SetFiles(&noReport);
  DataFile f;
  MakeFile(f, "B.DAT", 20);
  noReport.failWriteAt = 2;  // the header went; the first record does not
  std::vector<uint8_t> rec(20, 'x');
  int32_t r = 0;
  std::string row22;
  con.onWait = [&] { row22 = con.Row(22); };
  EXPECT_EQ(RunFatal([&] { AddRec(f, r, rec.data()); }), ExitCode::kFatal);
  EXPECT_FALSE(std::filesystem::exists("DIVURIR.ERR"));
  EXPECT_EQ(row22.substr(19, 39), "Could not create error file DIVURIR.ERR");
  EXPECT_EQ(row22.substr(6, 13), std::string(13, ' '));
}

TEST_F(FatalReportTest, ReportThatDoesNotFitOnTheDiskIsSaidInTheBox) {
  DataFile f;
  MakeFile(f, "B.DAT", 20);
  faulty.failWriteAt = 1;  // the record: the failure that is reported
  faulty.diskBudget = 0;   // and nothing of the report fits any more
  SetFiles(&faulty);
  std::vector<uint8_t> rec(20, 'x');
  int32_t r = 0;
  std::string row22;
  con.onWait = [&] { row22 = con.Row(22); };
  EXPECT_EQ(RunFatal([&] { AddRec(f, r, rec.data()); }), ExitCode::kFatal);
  EXPECT_EQ(std::filesystem::file_size("DIVURIR.ERR"), 0u);
  EXPECT_EQ(row22.substr(19, 38), "Could not write error file DIVURIR.ERR");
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
