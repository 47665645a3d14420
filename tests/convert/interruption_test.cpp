// A conversion cut short at any point, by a failed write or by the process being killed,
// loses nothing: the next run ends with the same files as an uninterrupted run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "convert/converter.h"
#include "convert/old_records.h"
#include "convert_fixture.h"
#include "shared/platform/program.h"

namespace {
// The real files, with the nth write or rename never happening: the process is killed
// just before it.
class KillingFiles : public PosixFiles {
 public:
  int killAtWrite = 0, killAtRename = 0;
  int writes = 0, renames = 0;
  int writesBeforeRenames = 0;  // the writes of the transfer: all before the first rename
  int Write(Handle h, int64_t offset, const void* buf, size_t n) override {
    if (++writes == killAtWrite) raise(SIGKILL);
    return PosixFiles::Write(h, offset, buf, n);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (renames == 0) writesBeforeRenames = writes;
    if (++renames == killAtRename) raise(SIGKILL);
    return PosixFiles::Rename(from, to);
  }
};

class InterruptionTest : public ConvertTest {
 protected:
  void SetUp() override {
    ConvertTest::SetUp();
    std::vector<Bytes> records;
    for (int i = 0; i < 300; ++i) {
      OldEntry e{"Client " + std::to_string(i % 37),
                 "Matter",
                 std::to_string(i),
                 "JB",
                 i % 3 ? "" : "KLM",
                 "",
                 i % 2 ? "910315" : "050607",
                 i % 4 ? "" : "P 2:30",
                 "Action " + std::to_string(i)};
      e.link = i % 11 == 5 ? 3 : 0;
      records.push_back(Old21(e));
    }
    Bytes chain(760, 0);
    for (size_t f = 0; f < 2; ++f) {
      PutText(chain, f * 380, 30, "Form");
      PutInt(chain, f * 380 + 44, 1, 2);
      PutText(chain, f * 380 + 65, 3, "-4");
    }
    initial_ = {{"WXBFIL.DAT", DataFileBytes(199, records)},
                {"WXBFIL.IXC", Bytes(2189, 1)},
                {"wxbfil.ixd", Bytes(1517, 2)},
                {"WXBCFG.DAT", Bytes(520, 0)},
                {"WXBCHAIN.DAT", chain}};
  }

  void StartOver() {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e);
    for (const auto& [name, bytes] : initial_) WriteFile(name, bytes);
    ResetRecordManager();
    ResetDocketFiles();
    Crt::Reset();
    con.ClearKeys();
  }

  // Runs the converter to its end on the real files, answering every screen.
  void RunToTheEnd() {
    ResetRecordManager();
    ResetDocketFiles();
    SetFiles(nullptr);
    con.ClearKeys();
    con.Type("Yxxxxxxxxx");
    EXPECT_EQ(RunConverter(), 0);
  }

  // The files after an uninterrupted run, and how many writes and renames it made.
  std::map<std::string, Bytes> Reference(int& writes, int& renames) {
    int transferWrites = 0;
    return Reference(writes, renames, transferWrites);
  }
  // The same, and how many of the writes came before the first rename (the transfer).
  std::map<std::string, Bytes> Reference(int& writes, int& renames, int& transferWrites) {
    StartOver();
    KillingFiles counting;
    SetFiles(&counting);
    con.Type("Yxxxxx");
    EXPECT_EQ(RunConverter(), 0);
    SetFiles(nullptr);
    writes = counting.writes;
    renames = counting.renames;
    transferWrites = counting.writesBeforeRenames;
    return Snapshot();
  }

  std::map<std::string, Bytes> initial_;
};

TEST_F(InterruptionTest, AFailedWriteDuringTheTransferLeavesTheOldFilesAndTheNextRunConverts) {
  int writes = 0, renames = 0, transfer = 0;
  const auto reference = Reference(writes, renames, transfer);
  ASSERT_GT(transfer, 2);
  // The first write, one in the middle of the transfer and its last one.
  for (int failAt : {1, transfer / 2, transfer}) {
    StartOver();
    PosixFiles real;
    FaultyFiles faulty(real);
    faulty.failWriteAt = failAt;
    SetFiles(&faulty);
    con.Type("Yxx");  // welcome, convert, the error box
    EXPECT_THROW(RunConverter(), ProgramEnded) << failAt;
    SetFiles(nullptr);
    auto after = Snapshot();
    EXPECT_TRUE(after.count("DIVURIR.ERR")) << failAt;
    for (const auto& [name, bytes] : initial_) EXPECT_EQ(after[name], bytes) << name << failAt;
    EXPECT_FALSE(after.count("OLDFIL.DAT")) << failAt;

    RunToTheEnd();
    after = Snapshot();
    after.erase("DIVURIR.ERR");
    EXPECT_EQ(after, reference) << failAt;
  }
}

TEST_F(InterruptionTest, AnOldRecordThatCannotBeReadStopsTheTransferAndLeavesNoNewFiles) {
  StartOver();
  PosixFiles real;
  FaultyFiles faulty(real);
  // The first read takes the first 256 records; half of its bytes come.
  faulty.shortReadAt = 1;
  SetFiles(&faulty);
  con.Type("Yxx");  // welcome, convert, the failure
  int code = -1;
  try {
    RunConverter();
  } catch (const ProgramEnded& e) {
    code = e.exitCode;
  }
  SetFiles(nullptr);
  EXPECT_EQ(code, 100);
  EXPECT_EQ(con.PendingKeys(), 0u);
  // Written where the cursor stood, after the count of the 128 records that came whole.
  EXPECT_EQ(con.Text(30, 6, 21), "Working on record 128");
  EXPECT_EQ(con.Text(51, 6, 30) + con.Text(1, 7, 3), "File Error.  I'm bailing out now.");
  EXPECT_EQ(Snapshot(), initial_);
}

TEST_F(InterruptionTest, KilledAtAnyWriteOrRenameTheNextRunEndsWithEverythingConverted) {
  int writes = 0, renames = 0;
  const auto reference = Reference(writes, renames);
  ASSERT_GE(renames, 9);  // old data file, two old indexes, five new files, AutoChain...
  struct Point {
    int write, rename;
  };
  std::vector<Point> points = {{1, 0}, {6, 0}, {writes / 2, 0}, {writes, 0}};
  for (int r = 1; r <= renames; ++r) points.push_back({0, r});
  for (const Point& p : points) {
    StartOver();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KillingFiles killing;
      killing.killAtWrite = p.write;
      killing.killAtRename = p.rename;
      SetFiles(&killing);
      con.Type("Yxxxxx");
      try {
        RunConverter();
      } catch (...) {
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "write " << p.write << " rename " << p.rename;

    RunToTheEnd();
    EXPECT_EQ(Snapshot(), reference) << "write " << p.write << " rename " << p.rename;
  }
}
}  // namespace
