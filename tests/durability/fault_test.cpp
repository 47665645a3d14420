// Storing and deleting an entry with the disk failing under them: a write that fails, and a
// disk that fills up part way through a write, at each write the operation makes. The
// fatal report names the docket step that was writing, and the next start (its check and
// repair) leaves every entry stored before the operation, the one under way either there
// or not, and indexes that match.
#include <fstream>
#include <set>

#include "desk/entry/entry_ops.h"
#include "desk/forms/docket_open.h"
#include "durability/durability_fixture.h"
#include "shared/docket/docket_archive.h"
#include "shared/records/access.h"

namespace {

// Notes the operation the application called at each write, and whether the write failed.
class RecordingFiles : public FaultyFiles {
 public:
  using FaultyFiles::FaultyFiles;
  struct Logged {
    std::string routine;
    int64_t growth;
    int rc;
  };
  std::vector<Logged> log;
  int Write(Handle h, int64_t offset, const void* buf, size_t n) override {
    const int64_t before = diskBudget;
    const int rc = FaultyFiles::Write(h, offset, buf, n);
    log.push_back({EntryRoutine.str(), before - diskBudget, rc});
    return rc;
  }
};

enum class Op { Add, Delete, CleanUp };
enum class Fault { FailedWrite, ShortWrite, DiskFull };

class FaultTest : public DurabilityTest {
 protected:
  // Three entries, with a deleted one beside them unless the disk is to fill (a new entry
  // then takes the free slot, and no file grows), closed, with the marker a running desk
  // program leaves.
  void MakeDocket(bool freeSlot) {
    CreateDocketFiles('B');
    for (const char* client : {"Adams", "Brook", "Cole", "Dunn"})
      stored_[client] = Store(Entry(client, "910315", "A 9:00", "JB", client));
    if (freeSlot) {
      DocketEntry gone = Entry("Dunn", "910315", "A 9:00", "JB", "Dunn");
      DeleteEntry(gone, stored_["Dunn"]);
      stored_.erase("Dunn");
    }
    CloseDocketFiles();
    ASSERT_EQ(MarkDocketOpen(), 0);
  }

  // The operation with the files behind the recorder; answers whether it ended in the
  // fatal report.
  bool RunOp(Op op, RecordingFiles& files) {
    EXPECT_TRUE(OpenDocketFiles());
    SetFiles(&files);
    con.Char(13);  // the key the error box waits for
    try {
      if (op == Op::Add) {
        int32_t r = 0;
        AddEntry(Entry("Ellis", "910320", "", "KLM", ""), r);
      } else if (op == Op::Delete) {
        DocketEntry e = Entry("Brook", "910315", "A 9:00", "JB", "Brook");
        DeleteEntry(e, stored_["Brook"]);
      } else {
        DeleteEntries({stored_["Brook"], stored_["Cole"]});
      }
    } catch (const ProgramEnded& e) {
      EXPECT_EQ(e.exitCode, ExitCode::kFatal);
      return true;
    }
    return false;
  }

  // The desk's start after the stop: the check answered Y when it offers the repair.
  void Restart() {
    AsIfStopped();
    ResetDocketRun();
    ResetScreenKit();
    con.onWait = [this] {
      if (con.PendingKeys() == 0) con.Char(con.Find("Repair now?") ? 'Y' : 13);
    };
    ASSERT_TRUE(ClaimDocket());
    BeginDocketRun();
    OpenDocketFilesStep();
    EndDocketRun();
    con.onWait = nullptr;
  }

  static std::vector<std::string> ReportLines() {
    std::ifstream in("DIVURIR.ERR", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }

  void Check(Op op, Fault fault) {
    const std::set<std::string> steps =
        op == Op::Add ? std::set<std::string>{"AddRec", "AddKey", "FlushFile", "FlushIndex"}
                      // Deleting keeps the entry in the archive first (made, added to, closed);
                      // Clean-Up the same for all it takes off.
                      : std::set<std::string>{"MakeFile",  "AddRec",    "CloseFile", "DeleteKey",
                                              "DeleteRec", "FlushFile", "FlushIndex"};
    const bool freeSlot = fault != Fault::DiskFull;
    // A run without a fault first: how many writes, and how much each one grows a file.
    MakeDocket(freeSlot);
    PosixFiles posix;
    std::vector<RecordingFiles::Logged> writes;
    {
      RecordingFiles calm(posix);
      calm.diskBudget = int64_t{1} << 40;
      ASSERT_FALSE(RunOp(op, calm));
      writes = calm.log;
      SetFiles(nullptr);
      con.FlushKeys();
    }
    ASSERT_GE(writes.size(), 5u);
    int faults = 0;
    int64_t grownBefore = 0;
    for (size_t k = 1; k <= writes.size(); ++k) {
      const int64_t growth = writes[k - 1].growth;
      const int64_t budget = grownBefore + growth / 2;
      grownBefore += growth;
      if (fault == Fault::DiskFull && growth == 0) continue;  // nothing there to fill
      SCOPED_TRACE("fault at write " + std::to_string(k));
      AsIfStopped();
      for (const auto& f : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(f);
      MakeDocket(freeSlot);
      RecordingFiles faulty(posix);
      if (fault == Fault::FailedWrite) faulty.failWriteAt = static_cast<int>(k);
      if (fault == Fault::ShortWrite) faulty.shortWriteAt = static_cast<int>(k);
      if (fault == Fault::DiskFull) faulty.diskBudget = budget;
      ASSERT_TRUE(RunOp(op, faulty));
      ++faults;
      // The failing write, then only the report's own.
      ASSERT_EQ(faulty.log.size(), k + 1) << "the operation went on after the failed write";
      EXPECT_NE(faulty.log[k - 1].rc, 0);
      const std::string step = faulty.log[k - 1].routine;
      EXPECT_EQ(steps.count(step), 1u) << step << " is not a step of the operation";
      EXPECT_TRUE(con.Find("101: Disk write error")) << con.Dump();
      // A full disk has no room for the report either.
      if (fault != Fault::DiskFull) {
        const std::vector<std::string> report = ReportLines();
        ASSERT_GE(report.size(), 9u);
        EXPECT_EQ(report[2], "Error 101: Disk write error");
        EXPECT_EQ(report[7], "Error occured in procedure/function PutRec");
        EXPECT_EQ(report.back(), "As a result from a call to " + step);
      }
      SetFiles(nullptr);

      Restart();
      EXPECT_FALSE(std::filesystem::exists(kDocketMarkerName));
      bool sound = false;
      const std::map<std::string, DocketEntry> live = LiveEntries(sound);
      EXPECT_TRUE(sound);
      EXPECT_EQ(live.count("Adams"), 1u);
      if (op != Op::CleanUp) {
        EXPECT_EQ(live.count("Cole"), 1u);
      } else {
        // Each one taken off is on the docket still or in the archive, never in neither.
        std::set<std::string> archived;
        if (std::filesystem::exists(kArchiveDataName)) {
          OpenArchive();
          for (int32_t r : ArchivedRecords()) {
            ArchivedEntry a;
            GetArchivedEntry(r, a);
            archived.insert(a.entry.Client.str());
          }
          CloseArchive();
        }
        for (const char* gone : {"Brook", "Cole"})
          EXPECT_EQ(live.count(gone) + archived.count(gone) >= 1, true) << gone << " was lost";
      }
      EXPECT_EQ(live.count("Dunn"), freeSlot ? 0u : 1u) << "a deleted entry came back";
      if (op == Op::Add) {
        EXPECT_EQ(live.count("Brook"), 1u);
      }
      EXPECT_EQ(live.size(), 1 + live.count("Cole") + live.count("Brook") + live.count("Dunn") +
                                 live.count("Ellis"));
    }
    EXPECT_GT(faults, 0);
    const char* kinds[] = {"failed write", "short write", "disk full"};
    const char* ops[] = {"AddEntry", "DeleteEntry", "DeleteEntries"};
    std::printf("%s, %s: %d faults injected\n", ops[static_cast<int>(op)],
                kinds[static_cast<int>(fault)], faults);
  }

  std::map<std::string, int32_t> stored_;
};

TEST_F(FaultTest, AddEntryFailedWriteAtEachWrite) {
  Check(Op::Add, Fault::FailedWrite);
}
TEST_F(FaultTest, AddEntryShortWriteAtEachWrite) {
  Check(Op::Add, Fault::ShortWrite);
}
TEST_F(FaultTest, AddEntryDiskFullAtEachGrowingWrite) {
  Check(Op::Add, Fault::DiskFull);
}
TEST_F(FaultTest, DeleteEntryFailedWriteAtEachWrite) {
  Check(Op::Delete, Fault::FailedWrite);
}
TEST_F(FaultTest, DeleteEntryShortWriteAtEachWrite) {
  Check(Op::Delete, Fault::ShortWrite);
}
TEST_F(FaultTest, CleanUpFailedWriteAtEachWrite) {
  Check(Op::CleanUp, Fault::FailedWrite);
}
TEST_F(FaultTest, CleanUpShortWriteAtEachWrite) {
  Check(Op::CleanUp, Fault::ShortWrite);
}
// Deleting grows no file, so a full disk cannot reach it.
}  // namespace
