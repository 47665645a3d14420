// The three code files byte for byte, the search, the table primitives and damaged files.
#include <algorithm>
#include <string>
#include <vector>

#include "desk/codes_fixture.h"

namespace {
using Bytes = std::vector<uint8_t>;

// Opening creates the files that are missing: no details, a pointer file of one zeroed 17-byte
// header, and a table of 1000 zero bytes, room for 500 two-byte entries.
TEST_F(CodesTest, StartingWithoutFilesMakesEmptyOnes) {
  ASSERT_TRUE(OpenCodeFiles());
  EXPECT_EQ(CodeCount, 0);
  CloseCodeFiles();
  EXPECT_EQ(FileOf(kCodeDataName), Bytes{});
  EXPECT_EQ(FileOf(kCodePointerName), Bytes(17, 0));
  EXPECT_EQ(FileOf(kCodeTableName), Bytes(1000, 0));
}

TEST_F(CodesTest, AddedCodesAreStoredByteForByte) {
  feed.Ext(Scan::F10);  // the code form for the code without a client, left empty
  AddCodes({{"SMITH", "Smith Co", "Lease", "JB", "R-1"}, {"ACME", "", "", "", ""}});
  // Details appended in the order added; empty fields are bare FFh bytes.
  Bytes smith = {24};
  // The length byte counts what follows it: 8 + 5 + 2 + 3 characters and six FFh ends make 24. The
  // two empty strings are the second and third attorney.
  for (const char* f : {"Smith Co", "Lease", "JB", "", "", "R-1"}) {
    smith.insert(smith.end(), f, f + std::char_traits<char>::length(f));
    smith.push_back(0xFF);
  }
  Bytes acme = {6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Bytes data = smith;
  data.insert(data.end(), acme.begin(), acme.end());
  EXPECT_EQ(FileOf(kCodeDataName), data);

  // Header with the count, then the codes in the order added with their offsets.
  Bytes ptr(17, 0);
  // The header keeps the count in bytes 13 and 14, low byte first, where a code's record has its
  // offset. The 13 bytes before it hold length and text in a code's record and stay zero here.
  ptr[13] = 2;
  Bytes rec1 = {5, 'S', 'M', 'I', 'T', 'H', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // ACME's details start at 25, after SMITH's length byte and the 24 bytes it counts.
  Bytes rec2 = {4, 'A', 'C', 'M', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0};
  ptr.insert(ptr.end(), rec1.begin(), rec1.end());
  ptr.insert(ptr.end(), rec2.begin(), rec2.end());
  EXPECT_EQ(FileOf(kCodePointerName), ptr);

  // In code order: ACME (record 2), SMITH (record 1).
  Bytes tbl(1000, 0);
  // A table entry is two bytes, low byte first, and holds a record number. Codes count from 1
  // because record 0 is the header.
  tbl[0] = 2;
  tbl[2] = 1;
  EXPECT_EQ(FileOf(kCodeTableName), tbl);

  EXPECT_EQ(OnFile(), (std::vector<std::pair<std::string, std::string>>{
                          {"ACME", "|||"}, {"SMITH", "Smith Co|Lease|JB|R-1"}}));
}

// The codes on file have even numbers, so an odd one falls in a gap: CodeName(2 * p) must be found
// at p, and CodeName(2 * p - 1) must be missing, with p as the place to insert it.
TEST_F(CodesTest, FindCodeIsRightForEveryCount) {
  AddCodes(Numbered(kMaxCodes));
  ASSERT_TRUE(OpenCodeFiles());
  const std::vector<int16_t> full(CodeTable + 1, CodeTable + 1 + kMaxCodes);
  std::vector<std::string> wrong;
  auto check = [&wrong](int n, const std::string& code, int wantFound, int wantPos) {
    EnteredCode = code;
    // Neither possible answer, so a FindCode that leaves found unset is noticed.
    uint8_t found = 9;
    FindCode(found);
    bool ok = found == wantFound && CodePosition == wantPos;
    if (ok && found) ok = CodeBuffer.Code == code;
    if (!ok && wrong.size() < 20) {
      wrong.push_back("count " + std::to_string(n) + " " + code + ": found " +
                      std::to_string(found) + " at " + std::to_string(CodePosition));
    }
  };
  for (int n = 0; n <= kMaxCodes; ++n) {
    CodeCount = static_cast<uint16_t>(n);
    // A shorter list is made by cutting the table in memory; the 500 records stay in the pointer
    // file, so the codes need adding just once.
    for (int p = 1; p <= kMaxCodes; ++p) CodeTable[p] = p <= n ? full[p - 1] : 0;
    for (int p = 1; p <= n; ++p) check(n, CodeName(2 * p), 1, p);
    // Before the first, between each two, after the last.
    for (int p = 1; p <= n + 1; ++p) check(n, CodeName(2 * p - 1), 0, p);
    check(n, "A", 0, 1);
    check(n, "K", 0, 1);  // a prefix of every code sorts first
    if (n >= 1) check(n, CodeName(2) + "X", 0, 2);
    check(n, "Z", 0, n + 1);
  }
  CodeCount = 0;
  CloseCodeFiles();
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST_F(CodesTest, TableGapsOpenAndClose) {
  AddCodes({{"B", "b"}, {"D", "d"}, {"F", "f"}});
  ASSERT_TRUE(OpenCodeFiles());
  const std::vector<int16_t> before(CodeTable + 1, CodeTable + 4);
  // Position 2 becomes a zero entry, D and F move up one, and the count rises to 4 although no
  // record is written.
  InsertCodeAt(2);
  EXPECT_EQ(CodeCount, 4);
  EXPECT_EQ(std::vector<int16_t>(CodeTable + 1, CodeTable + 5),
            (std::vector<int16_t>{before[0], 0, before[1], before[2]}));
  RemoveCodeAt(2);
  EXPECT_EQ(std::vector<int16_t>(CodeTable + 1, CodeTable + 5),
            (std::vector<int16_t>{before[0], before[1], before[2], 0}));
  // Later entries close up after a removal: with position 3 gone, B and D are at 1 and 2, so
  // removing position 1 twice empties the table.
  RemoveCodeAt(3);
  RemoveCodeAt(1);
  RemoveCodeAt(1);
  EXPECT_EQ(CodeCount, 0);
  EXPECT_EQ(CodeTable[1], 0);
  CloseCodeFiles();
  // The removed codes keep their records and details until a rebuild.
  EXPECT_EQ(FileOf(kCodePointerName).size(), 4 * 17u);
  EXPECT_EQ(FileOf(kCodeTableName), Bytes(1000, 0));
}

TEST_F(CodesTest, DetailsReadAsFarAsTheyGo) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> fields;  // client, matter, attorneys 1-3, reference
  } cases[] = {
      {"nothing there", {}, {"", "", "", "", "", ""}},
      {"empty fields", {6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {"", "", "", "", "", ""}},
      {"fewer than six ends", {5, 'a', 0xFF, 'b', 0xFF, 'c'}, {"a", "b", "c", "", "", ""}},
      {"length beyond the file", {100, 'a', 0xFF, 'b'}, {"a", "b", "", "", "", ""}},
      {"length cuts the string", {3, 'a', 0xFF, 'b', 'c', 0xFF}, {"a", "b", "", "", "", ""}},
      {"attorney longer than three",
       {9, 0xFF, 0xFF, 'A', 'B', 'C', 'D', 0xFF, 0xFF, 0xFF},
       {"", "", "ABC", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocketEntry e;
    e.Client = "old";
    // Decoding stops at the length byte or at the size passed, whichever comes first: a length of
    // 100 with three bytes behind it still gives a and b, and a length of 3 drops the c that
    // follows b.
    DecodeCodeDetail(c.bytes.data(), c.bytes.size(), e);
    EXPECT_EQ((std::vector<std::string>{e.Client.str(), e.Matter.str(), e.Attorneys[0].str(),
                                        e.Attorneys[1].str(), e.Attorneys[2].str(), e.RefNo.str()}),
              c.fields);
  }
  // Every field at its capacity round-trips within the 130 bytes.
  DocketEntry full;
  full.Client = std::string(50, 'c');
  full.Matter = std::string(50, 'm');
  for (auto& a : full.Attorneys) a = "XYZ";
  full.RefNo = std::string(15, 'r');
  const std::string stored = EncodeCodeDetail(full);
  // 50 + 50 + 3 * 3 + 15 characters and six ends make 130, and the length byte comes on top. The
  // text must never outgrow what that one byte can count.
  EXPECT_EQ(stored.size(), 1 + kMaxDetailText);
  DocketEntry back;
  DecodeCodeDetail(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), back);
  EXPECT_TRUE(SameEntryValues(back, full));
}

TEST_F(CodesTest, DamagedFilesAreRefusedAndLeftAlone) {
  AddCodes({{"B", "b"}, {"D", "d"}});
  const Bytes ptr = FileOf(kCodePointerName), tbl = FileOf(kCodeTableName);
  struct Case {
    const char* what;
    Bytes ptr, tbl;
  } cases[] = {
      {"count above 500",
       [&] {
         Bytes p = ptr;
         p[13] = 0xF5, p[14] = 0x01;  // 501
         return p;
       }(),
       tbl},
      {"table names a record beyond the file", ptr,
       [&] {
         Bytes t = tbl;
         // Record 3 would begin at byte 51, which is where a file with a header and two records
         // ends.
         t[2] = 3;
         return t;
       }()},
      {"table names the header", ptr,
       [&] {
         Bytes t = tbl;
         t[0] = 0;
         return t;
       }()},
      {"negative record", ptr,
       [&] {
         Bytes t = tbl;
         t[0] = 0xFF, t[1] = 0xFF;
         return t;
       }()},
      {"table file cut short", ptr, Bytes(tbl.begin(), tbl.begin() + 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(kCodePointerName, c.ptr);
    WriteFile(kCodeTableName, c.tbl);
    bool told = false;
    // The look is queued ahead of the Enter, so it sees the message while the program is still
    // waiting for that key.
    feed.Look([&] { told = con.Find("The code files are damaged.  I can't use them."); }).Char(13);
    EXPECT_FALSE(OpenCodeFiles());
    EXPECT_TRUE(told);
    EXPECT_FALSE(AccessOk);
    EXPECT_EQ(FileOf(kCodePointerName), c.ptr);
    EXPECT_EQ(FileOf(kCodeTableName), c.tbl);
    // The entry form's look-up gives up the same way and leaves the entry alone.
    DocketEntry e = Details({"", "typed"});
    uint8_t key = 0;
    feed.Char(13);
    LookUpCodeForEntry(e, key);
    EXPECT_EQ(key, 27);
    EXPECT_EQ(e.Client, "typed");
  }
}

TEST_F(CodesTest, AFileThatCannotBeOpenedIsNotEmptied) {
  AddCodes({{"B", "b"}});
  const Bytes ptr = FileOf(kCodePointerName);
  FaultyFiles faulty(TheFiles());
  // The file exists but opening it gives error 5. Taking that for a missing file would put an
  // empty one in place of the codes, so the program has to end, with the error as its exit code.
  faulty.failOpenCode = 5;
  SetFiles(&faulty);
  feed.Char(13);
  try {
    OpenCodeFiles();
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.exitCode, 5);
  }
  SetFiles(nullptr);
  EXPECT_EQ(FileOf(kCodePointerName), ptr);
  EXPECT_EQ(OnFile().size(), 1u);
}

TEST_F(CodesTest, AFailedWriteEndsTheProgramWithItsCode) {
  AddCodes({{"B", "b"}});
  FaultyFiles faulty(TheFiles());
  SetFiles(&faulty);
  ASSERT_TRUE(OpenCodeFiles());
  // Set after the opening, so that the failure falls in AddCode, whose first write goes to the
  // details file named in the message.
  faulty.failWriteAt = 1;
  bool told = false;
  feed.Look([&] { told = con.Find("Trouble with WXBCODE.DAT (error 101)"); }).Char(13);
  DocketEntry e = Details({"", "c"});
  EnteredCode = "C";
  uint8_t found = 0, key = 0;
  // Leaves the place for C in CodePosition, 2, right after B; AddCode is not passed a position.
  FindCode(found);
  try {
    AddCode(e, key);
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnded& end) {
    EXPECT_EQ(end.exitCode, 101);
  }
  EXPECT_TRUE(told);
}
}  // namespace
