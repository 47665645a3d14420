#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "records/records_fixture.h"

namespace {
using DataFileTest = RecordsTest;

std::vector<uint8_t> Record(uint16_t size, uint8_t fill) {
  return std::vector<uint8_t>(size, fill);
}

TEST_F(DataFileTest, NewFileHasHeaderOnlyAndStoredHeaderIsLittleEndian) {
  DataFile f;
  MakeFile(f, "NEW.DAT", 20);
  ASSERT_TRUE(AccessOk);
  EXPECT_EQ(FileRecordCount(f), 1);
  EXPECT_EQ(UsedRecordCount(f), 0);
  EXPECT_EQ(f.FreeHead, -1);
  EXPECT_EQ(f.FreeCount, 0);
  std::vector<uint8_t> expected(20, 0);
  expected[0] = expected[1] = expected[2] = expected[3] = 0xFF;
  expected[12] = 20;
  EXPECT_EQ(FileBytes("NEW.DAT"), expected);

  int32_t r = 0;
  AddRec(f, r, Record(20, 'a').data());
  EXPECT_EQ(r, 1);
  AddRec(f, r, Record(20, 'b').data());
  EXPECT_EQ(r, 2);
  CloseFile(f);
  std::vector<uint8_t> b = FileBytes("NEW.DAT");
  ASSERT_EQ(b.size(), 60u);
  EXPECT_EQ(b[20], 'a');
  EXPECT_EQ(b[59], 'b');
}

TEST_F(DataFileTest, RecordSizeLimits) {
  struct Case {
    uint16_t size;
    int16_t code;  // 0: accepted
  } cases[] = {{14, 0}, {312, 0}, {13, 1001}, {313, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    DataFile f;
    if (c.code == 0) {
      MakeFile(f, "SIZE.DAT", c.size);
      EXPECT_TRUE(AccessOk);
      EXPECT_EQ(FileBytes("SIZE.DAT").size(), c.size);
      CloseFile(f);
      OpenFile(f, "SIZE.DAT", c.size);
      EXPECT_TRUE(AccessOk);
      CloseFile(f);
    } else {
      EXPECT_EQ(RunFatal([&] { MakeFile(f, "SIZE.DAT", c.size); }), ExitCode::kFatal);
      EXPECT_EQ(AccessStatus, c.code);
      // The file was created before the size was refused.
      EXPECT_TRUE(std::filesystem::exists("SIZE.DAT"));
      EXPECT_EQ(FileBytes("SIZE.DAT").size(), 0u);
      ResetRecordManager();
      InitRecordManager();
    }
    std::filesystem::remove("SIZE.DAT");
  }
}

TEST_F(DataFileTest, DeletedRecordsAreReusedLastInFirstOutAndSurviveReopen) {
  DataFile f;
  MakeFile(f, "LIFO.DAT", 16);
  int32_t r = 0;
  for (int i = 1; i <= 9; ++i) AddRec(f, r, Record(16, static_cast<uint8_t>(i)).data());
  EXPECT_EQ(UsedRecordCount(f), 9);
  DeleteRec(f, 5);
  EXPECT_EQ(UsedRecordCount(f), 8);
  DeleteRec(f, 3);
  EXPECT_EQ(UsedRecordCount(f), 7);
  EXPECT_EQ(FileRecordCount(f), 10);
  CloseFile(f);

  // On disk: header names 3, record 3 links to 5, record 5 ends the chain.
  std::vector<uint8_t> b = FileBytes("LIFO.DAT");
  EXPECT_EQ(LE32(b, 0), 3);
  EXPECT_EQ(LE32(b, 4), 2);
  EXPECT_EQ(LE32(b, 3 * 16), 5);
  EXPECT_EQ(LE32(b, 5 * 16), -1);

  OpenFile(f, "LIFO.DAT", 16);
  ASSERT_TRUE(AccessOk);
  EXPECT_EQ(FileRecordCount(f), 10);
  EXPECT_EQ(UsedRecordCount(f), 7);
  AddRec(f, r, Record(16, 'x').data());
  EXPECT_EQ(r, 3);
  AddRec(f, r, Record(16, 'y').data());
  EXPECT_EQ(r, 5);
  AddRec(f, r, Record(16, 'z').data());
  EXPECT_EQ(r, 10);
  EXPECT_EQ(UsedRecordCount(f), 10);
  std::array<uint8_t, 16> got{};
  GetRec(f, 5, got.data());
  EXPECT_EQ(got[15], 'y');
  CloseFile(f);
}

TEST_F(DataFileTest, DeleteOfHeaderFreeOrMissingRecordChangesNothing) {
  DataFile f;
  MakeFile(f, "GUARD.DAT", 16);
  int32_t r = 0;
  for (int i = 1; i <= 4; ++i) AddRec(f, r, Record(16, 'a').data());
  DeleteRec(f, 2);
  ASSERT_TRUE(AccessOk);
  for (int32_t bad : {0, 2, 5, -1}) {
    SCOPED_TRACE(bad);
    DeleteRec(f, bad);
    EXPECT_FALSE(AccessOk);
    EXPECT_EQ(f.FreeHead, 2);
    EXPECT_EQ(f.FreeCount, 1);
    EXPECT_EQ(FileRecordCount(f), 5);
  }
  // The chain still hands out each record once.
  AddRec(f, r, Record(16, 'b').data());
  EXPECT_EQ(r, 2);
  AddRec(f, r, Record(16, 'c').data());
  EXPECT_EQ(r, 5);
  CloseFile(f);
}

TEST_F(DataFileTest, OpenFailuresAndMismatches) {
  DataFile f;
  OpenFile(f, "MISSING.DAT", 20);
  EXPECT_FALSE(AccessOk);
  EXPECT_EQ(AccessStatus, 2);

  MakeFile(f, "SIZED.DAT", 20);
  CloseFile(f);
  EXPECT_EQ(RunFatal([&] { OpenFile(f, "SIZED.DAT", 24); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 1003);
}

// A docket on a read-only share: the opens for reading work where the ordinary ones are
// refused, read everything, close without writing a byte, and refuse a change.
TEST_F(DataFileTest, OpenForReadingOnAReadOnlyMediumNeverWrites) {
  DataFile f;
  MakeFile(f, "RO.DAT", 20);
  int32_t r = 0;
  AddRec(f, r, Record(20, 'a').data());
  AddRec(f, r, Record(20, 'b').data());
  DeleteRec(f, 1);
  CloseFile(f);
  IndexFile ix;
  MakeIndex(ix, "RO.IX", 10, 1);
  IndexKey k("KEY");
  AddKey(ix, 2, k);
  CloseIndex(ix);
  const std::vector<uint8_t> dataBefore = FileBytes("RO.DAT"), indexBefore = FileBytes("RO.IX");

  SetFiles(&faulty);
  faulty.readOnlyMedium = true;
  OpenFile(f, "RO.DAT", 20);
  EXPECT_FALSE(AccessOk);
  EXPECT_EQ(AccessStatus, 5);
  OpenIndex(ix, "RO.IX", 10, 1);
  EXPECT_FALSE(AccessOk);

  OpenFileForReading(f, "RO.DAT", 20);
  ASSERT_TRUE(AccessOk);
  EXPECT_EQ(UsedRecordCount(f), 1);
  std::array<uint8_t, 20> buf{};
  GetRec(f, 2, buf.data());
  EXPECT_EQ(buf[5], 'b');
  OpenIndexForReading(ix, "RO.IX", 10, 1);
  ASSERT_TRUE(AccessOk);
  int32_t ref = 0;
  IndexKey found("KEY");
  FindKey(ix, ref, found);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(ref, 2);
  FlushFile(f);
  CloseIndex(ix);
  CloseFile(f);
  EXPECT_EQ(faulty.writes, 0);
  SetFiles(nullptr);
  EXPECT_EQ(FileBytes("RO.DAT"), dataBefore);
  EXPECT_EQ(FileBytes("RO.IX"), indexBefore);

  // Writing through a file opened for reading is a mistake of the program: the report.
  OpenFileForReading(f, "RO.DAT", 20);
  EXPECT_EQ(RunFatal([&] { AddRec(f, r, Record(20, 'c').data()); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 5);
  EXPECT_EQ(FileBytes("RO.DAT"), dataBefore);
}

TEST_F(DataFileTest, ReadingPastTheLastRecordIsFatalNamingFileAndRecord) {
  DataFile f;
  MakeFile(f, "SHORT.DAT", 20);
  int32_t r = 0;
  AddRec(f, r, Record(20, 'a').data());
  std::array<uint8_t, 20> buf{};
  EXPECT_EQ(RunFatal([&] { GetRec(f, FileRecordCount(f), buf.data()); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 100);
  std::vector<std::string> lines = ReportLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[2], "Error 100: Disk read error");
  EXPECT_EQ(lines[4], "File: SHORT.DAT");
  EXPECT_EQ(lines[5], "Record: 2");
}

TEST_F(DataFileTest, WriteFailuresAreFatal) {
  DataFile f;
  MakeFile(f, "FULL.DAT", 100);
  SetFiles(&faulty);
  faulty.failWriteAt = 2;
  int32_t r = 0;
  AddRec(f, r, Record(100, 'a').data());
  EXPECT_EQ(RunFatal([&] { AddRec(f, r, Record(100, 'b').data()); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 101);
  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], "Record: 2");
  EXPECT_EQ(lines[7], "Error occured in procedure/function PutRec");
  EXPECT_EQ(lines[8], "As a result from a call to AddRec");
}

// Headers and chains no program of ours writes: each ends in the damaged-file report, and
// nothing of the file is handed out twice. The header is checked at open; the chain where
// it is used: as records are taken from it, and when a walk reads all of it.
TEST_F(DataFileTest, DamagedHeaderOrChainIsReportedWhereItIsUsed) {
  DataFile f;
  MakeFile(f, "BAD.DAT", 16);
  int32_t r = 0;
  for (int i = 1; i <= 4; ++i) AddRec(f, r, Record(16, 'a').data());
  DeleteRec(f, 4);
  DeleteRec(f, 2);  // chain 2 -> 4 -> -1
  CloseFile(f);
  const std::vector<uint8_t> good = FileBytes("BAD.DAT");
  enum Use { kOpen, kTake, kWalk };
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    Use use;
    int32_t record;  // named in the report
  } cases[] = {
      {"head beyond the file", 0, 9, kOpen, 9},
      {"head on the header", 0, 0, kOpen, 0},
      {"count above the file", 4, 7, kOpen, 0},
      {"negative count", 4, -1, kOpen, 0},
      {"count shorter than the chain", 4, 1, kTake, 2},
      {"count shorter than the chain", 4, 1, kWalk, 4},
      {"count longer than the chain", 4, 3, kTake, 4},
      {"count longer than the chain", 4, 3, kWalk, -1},
      {"cycle", 4 * 16, 2, kTake, 4},
      {"cycle", 4 * 16, 2, kWalk, 2},
      {"a live docket entry on the chain (link 0)", 2 * 16, 0, kTake, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << c.use);
    std::vector<uint8_t> bad = good;
    SetLE32(bad, c.at, c.value);
    WriteBytes("BAD.DAT", bad);
    // The check at a start finds the same without the report, and changes nothing.
    EXPECT_EQ(CheckRecordFile("BAD.DAT", 16),
              c.use == kOpen ? RecordFileState::BadHeader : RecordFileState::BadChain);
    EXPECT_EQ(FileBytes("BAD.DAT"), bad);
    EXPECT_EQ(RunFatal([&] {
                OpenFile(f, "BAD.DAT", 16);
                ASSERT_NE(c.use, kOpen);
                if (c.use == kWalk) RecordIsFree(f, 1);
                for (int i = 0; i < 4 && c.use == kTake; ++i) AddRec(f, r, Record(16, 'n').data());
              }),
              ExitCode::kFatal);
    EXPECT_EQ(AccessStatus, 1007);
    std::vector<std::string> lines = ReportLines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[2], "Error 1007: Data File is damaged");
    EXPECT_EQ(lines[5], "Record: " + std::to_string(c.record));
    ResetRecordManager();
    InitRecordManager();
  }
}

// What the check at a start says of a file that opening would not stop at, or that is
// no file of this size at all.
TEST_F(DataFileTest, TheCheckTellsASoundFileFromAnotherSizeAndADamagedHeader) {
  DataFile f;
  MakeFile(f, "GOOD.DAT", 16);
  int32_t r = 0;
  for (int i = 1; i <= 3; ++i) AddRec(f, r, Record(16, 'a').data());
  DeleteRec(f, 2);
  CloseFile(f);
  const std::vector<uint8_t> good = FileBytes("GOOD.DAT");
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    RecordFileState state;
  } cases[] = {
      {"as made", [](std::vector<uint8_t>&) {}, RecordFileState::Sound},
      {"made with 15-byte records", [](std::vector<uint8_t>& b) { b[12] = 15; },
       RecordFileState::OtherSize},
      {"a record size of 0", [](std::vector<uint8_t>& b) { b[12] = 0; },
       RecordFileState::BadHeader},
      {"a record size above any file's", [](std::vector<uint8_t>& b) { b[13] = 0xA5; },
       RecordFileState::BadHeader},
      {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(10); },
       RecordFileState::ShortHeader},
      {"emptied", [](std::vector<uint8_t>& b) { b.clear(); }, RecordFileState::ShortHeader},
      {"header zeroed", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.begin() + 14, 0); },
       RecordFileState::BadHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    WriteBytes("GOOD.DAT", bytes);
    EXPECT_EQ(CheckRecordFile("GOOD.DAT", 16), c.state);
  }
  EXPECT_EQ(CheckRecordFile("NONE.DAT", 16), RecordFileState::Missing);
}

// The chain as a walk reads it: free and live records told apart, and a record freed or
// taken afterwards known at once.
TEST_F(DataFileTest, RecordIsFreeFollowsTheChainAndLaterChanges) {
  DataFile f;
  MakeFile(f, "FREE.DAT", 16);
  int32_t r = 0;
  for (int i = 1; i <= 6; ++i) AddRec(f, r, Record(16, 'a').data());
  DeleteRec(f, 5);
  DeleteRec(f, 2);
  CloseFile(f);
  OpenFile(f, "FREE.DAT", 16);
  auto freeOnes = [&] {
    std::vector<int32_t> v;
    for (int32_t n = 0; n < FileRecordCount(f) + 2; ++n)
      if (RecordIsFree(f, n)) v.push_back(n);
    return v;
  };
  EXPECT_EQ(freeOnes(), (std::vector<int32_t>{2, 5}));
  DeleteRec(f, 5);  // already free: refused
  EXPECT_FALSE(AccessOk);
  AddRec(f, r, Record(16, 'b').data());
  EXPECT_EQ(r, 2);
  DeleteRec(f, 3);
  EXPECT_TRUE(AccessOk);
  EXPECT_EQ(freeOnes(), (std::vector<int32_t>{3, 5}));
  CloseFile(f);
}

// A free record written over as data (its link gone) must not hand out a live record.
TEST_F(DataFileTest, OverwrittenFreeLinkIsCaughtBeforeReuse) {
  DataFile f;
  MakeFile(f, "OVER.DAT", 16);
  int32_t r = 0;
  for (int i = 1; i <= 3; ++i) AddRec(f, r, Record(16, 'a').data());
  DeleteRec(f, 3);
  DeleteRec(f, 1);
  std::vector<uint8_t> data = Record(16, 0);
  data[0] = 2;  // looks like a link to the live record 2
  PutRec(f, 1, data.data());
  EXPECT_EQ(RunFatal([&] { AddRec(f, r, Record(16, 'b').data()); }), ExitCode::kFatal);
  EXPECT_EQ(AccessStatus, 1007);
}

TEST_F(DataFileTest, FlushFileWritesTheHeaderAndKeepsTheFileOpen) {
  DataFile f;
  MakeFile(f, "FLUSH.DAT", 16);
  int32_t r = 0;
  AddRec(f, r, Record(16, 'a').data());
  AddRec(f, r, Record(16, 'b').data());
  DeleteRec(f, 1);
  EXPECT_EQ(LE32(FileBytes("FLUSH.DAT"), 0), 1);  // the header follows the free chain at once
  FlushFile(f);
  std::vector<uint8_t> b = FileBytes("FLUSH.DAT");
  EXPECT_EQ(LE32(b, 0), 1);
  EXPECT_EQ(LE32(b, 4), 1);
  AddRec(f, r, Record(16, 'c').data());
  EXPECT_EQ(r, 1);
  CloseFile(f);
}
// Random adds, deletes, reads and reopens against a model of the live records and of the
// free chain as a stack: contents survive, slots are reused last-deleted first.
TEST_F(DataFileTest, RandomUseMatchesAModel) {
  DataFile f;
  MakeFile(f, "RAND.DAT", 24);
  std::mt19937 rng(5);
  std::map<int32_t, uint8_t> live;  // record -> fill byte
  std::vector<int32_t> freed;       // most recently deleted last
  int32_t end = 1;
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    int op = rng() % 10;
    if (op < 5 || live.empty()) {
      uint8_t fill = static_cast<uint8_t>(rng());
      int32_t r = 0;
      AddRec(f, r, Record(24, fill).data());
      int32_t want = freed.empty() ? end++ : freed.back();
      if (!freed.empty()) freed.pop_back();
      ASSERT_EQ(r, want);
      live[r] = fill;
    } else if (op < 8) {
      auto it = std::next(live.begin(), rng() % live.size());
      DeleteRec(f, it->first);
      ASSERT_TRUE(AccessOk);
      freed.push_back(it->first);
      live.erase(it);
    } else if (op < 9) {
      auto it = std::next(live.begin(), rng() % live.size());
      std::vector<uint8_t> got(24);
      GetRec(f, it->first, got.data());
      ASSERT_EQ(got, Record(24, it->second));
    } else {
      CloseFile(f);
      OpenFile(f, "RAND.DAT", 24);
      ASSERT_TRUE(AccessOk);
    }
    ASSERT_EQ(UsedRecordCount(f), static_cast<int32_t>(live.size()));
    ASSERT_EQ(FileRecordCount(f), end);
  }
  CloseFile(f);
}
}  // namespace
