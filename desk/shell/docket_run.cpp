#include "desk/shell/docket_run.h"

#include <string>
#include <vector>

#include "desk/codes/code_files.h"
#include "desk/forms/docket_open.h"
#include "desk/forms/progress.h"
#include "desk/modules/rebuild.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_damage.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/charset.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/files.h"
#include "shared/platform/keys.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/lock_message.h"
#include "shared/screen/menus.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
// The docket run's state, kept together for its one reset (ResetDocketRun).
struct DocketRunState {
  bool keepMarker = false;
  bool claimed = false;     // the marker is this program's to keep only once it holds the lock
  bool abandoned = false;   // the lock was lost to another program: write nothing more
  bool checkShown = false;  // the check's progress window is open
  bool watching = false;    // the lock-lost message waits for a key, which watches again
};
DocketRunState gRun;

void ShowRebuilding(DocketIndexId id) {
  ShowProgress(static_cast<int>(id) + 3, std::string(DocketIndex(id).title) + "...");
}

// The check of a large file shows how far it has come and stops on Esc.
bool ShowCheckProgress(int64_t done, int64_t total) {
  if (!gRun.checkShown) {
    OpenProgress("Checking the docket");
    gRun.checkShown = true;
  }
  ShowProgress(1, std::to_string(done) + " of " + std::to_string(total) + " records");
  ShowProgress(3, "Esc stops the check");
  Console& con = Con();
  while (con.KeyPressed()) {
    const uint8_t key = con.ReadKey();
    if (key == 0 && con.KeyPressed()) con.ReadKey();  // an extended key's scan code
    if (key == KeyCode::Esc) return false;
  }
  return true;
}

// "1 record", "2 records".
std::string Counted(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What a repair found and did, one line each, and where the copies are.
void ShowRepairReport(const std::vector<std::string>& lines) {
  const int height = static_cast<int>(lines.size()) + 4;
  DefineWindow(WindowSlot::kDocketReport, 7, 12 - height / 2, 73, 13 + height - height / 2,
               kDoubleFrame, Color::kBlue, Color::kYellow);
  OpenWindow(WindowSlot::kDocketReport);
  for (size_t i = 0; i < lines.size(); ++i) {
    SetColors(i == 0 ? 15 : 14, Color::kBlue);
    Crt::WriteAt(3, static_cast<int>(i) + (i == 0 ? 1 : 2), lines[i].substr(0, 62));
  }
  SetColors(Color::kLightGrey, Color::kBlue);
  Crt::WriteAt(20, static_cast<int>(lines.size()) + 3, "Press any key to continue");
  Console& con = Con();
  if (con.ReadKey() == 0 && con.KeyPressed()) con.ReadKey();
  CloseWindow();
}

// Copies the damaged files aside before anything of them is removed; false (the user
// told) when they could not be copied.
bool SaveCopies(std::string& folder) {
  if (!folder.empty()) return true;
  if (int rc = CopyDocketAside(folder)) {
    folder.clear();
    MessageBox("I couldn't copy the damaged files aside (error " + std::to_string(rc) +
               "), so I repaired nothing.");
    return false;
  }
  return true;
}

// Whether a docket index holds anything a new data file would orphan.
bool AnIndexHoldsEntries() {
  for (DocketIndexId id : kDocketIndexes) {
    int64_t size = 0;
    const int64_t header = PageRecordSize(static_cast<uint8_t>(DocketIndexKeyLength(id)));
    if (TheFiles().FileSize(DocketIndexName(id), size) == 0 && size > header) return true;
  }
  return false;
}

[[noreturn]] void StopUnrepaired(const std::string& why) {
  gRun.keepMarker = true;
  MessageBox(why);
  EndProgram(ExitCode::kNotClosed);
}

// A data file whose header or free chain cannot be trusted would stop the desk in the
// record manager's report at its first use. The user is asked; a new header is built
// from the records once the files are copied aside. False when the data file is sound.
bool RebuildDamagedHeader(RecordFileState state, std::string& savedIn, DocketHeaderRepair& header) {
  if (state != RecordFileState::BadHeader && state != RecordFileState::BadChain) return false;
  uint8_t key = 0;
  PromptBar("WXBFIL.DAT is damaged: its header can't be trusted. Repair now? (Y/N)",
            CharSet::Of("YN"), key);
  if (key != 'Y')
    StopUnrepaired("WXBFIL.DAT is damaged, so I stop here. I'll ask again next time.");
  if (!SaveCopies(savedIn)) EndProgram(ExitCode::kNotClosed);
  gRun.checkShown = false;
  header = RebuildDocketHeader(ShowCheckProgress);
  if (gRun.checkShown) CloseProgress();
  if (header.stopped)
    StopUnrepaired("The repair was stopped, so the docket can't be used. I'll ask next time.");
  if (header.error != 0)
    StopUnrepaired("I couldn't repair WXBFIL.DAT (error " + std::to_string(header.error) +
                   "), so I stop here.");
  return true;
}

void CheckAfterEarlierRun(bool stoppedBefore, RecordFileState state) {
  // A missing data file is OpenDocketFilesStep's to answer.
  if (!TheFiles().Exists(kDocketDataName)) return;
  std::string savedIn;  // the folder of the copies, once made
  // A data file without its whole header (stopped while the docket was first made, or
  // cut short) holds nothing that can be read, and is made again; what the indexes named
  // is copied aside first (the indexes are then checked against the new file). Found at
  // a start after an orderly end, the user is asked first.
  bool remade = false;
  int64_t size = 0;
  if (TheFiles().FileSize(kDocketDataName, size) == 0 &&
      size < static_cast<int64_t>(kDocketEntrySize)) {
    if (!stoppedBefore) {
      uint8_t key = 0;
      PromptBar("WXBFIL.DAT is cut inside its header. Repair now? (Y/N)", CharSet::Of("YN"), key);
      if (key != 'Y')
        StopUnrepaired("WXBFIL.DAT is damaged, so I stop here. I'll ask again next time.");
    }
    if (AnIndexHoldsEntries() && !SaveCopies(savedIn)) {
      gRun.keepMarker = true;
      return;
    }
    MakeFile(DocketFile, kDocketDataName, kDocketEntrySize);
    if (AccessOk) CloseFile(DocketFile);
    remade = size > 0 || !savedIn.empty();
  }
  DocketHeaderRepair header;
  const bool headerRebuilt = !remade && RebuildDamagedHeader(state, savedIn, header);
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) return;
  gRun.checkShown = false;
  const DocketCheckResult check = CheckDocketFiles(ShowCheckProgress);
  if (gRun.checkShown) CloseProgress();
  if (check.stopped) {
    CloseFile(DocketFile);
    gRun.keepMarker = true;
    MessageBox("The check was stopped, so the docket can't be used. I'll check it next time.");
    EndProgram(ExitCode::kNotClosed);
  }
  if (check.Sound() && !remade && !headerRebuilt) {
    CloseFile(DocketFile);
    return;
  }
  gRun.keepMarker = true;
  const int bad = check.MismatchedIndexes();
  const std::string what = bad == 0   ? "WXBFIL.DAT needs tidying"
                           : bad == 1 ? "1 index doesn't match"
                                      : std::to_string(bad) + " indexes don't match";
  uint8_t key = 0;
  // A header rebuilt was agreed to already, and the indexes must follow it.
  const bool ask = !check.Sound() && !headerRebuilt;
  if (ask)
    PromptBar("The last run ended early: " + what + ". Repair now? (Y/N)", CharSet::Of("YN"), key);
  if (ask && key != 'Y') {
    CloseFile(DocketFile);
    return;
  }
  if (check.RemovesAnything() && !SaveCopies(savedIn)) {
    CloseFile(DocketFile);
    return;
  }
  OpenProgress("Repairing the docket");
  ShowProgress(1, std::to_string(check.liveEntries) + " entries");
  RepairDocketFiles(check, ShowRebuilding);
  CloseProgress();
  CloseFile(DocketFile);
  gRun.keepMarker = false;
  const std::string kept =
      "The docket is repaired: " + std::to_string(check.liveEntries) + " entries";
  if (savedIn.empty() && !remade && check.BlankCount() == 0) {
    MessageBox(kept + ".");
    return;
  }
  std::vector<std::string> lines{kept + " kept."};
  if (remade) lines.push_back("WXBFIL.DAT was cut inside its header: made anew.");
  if (headerRebuilt) {
    lines.push_back("WXBFIL.DAT's header was damaged: built anew from its records.");
    if (header.unnamed > 0)
      lines.push_back(Counted(header.unnamed, "entry no index named", "entries no index named") +
                      ": kept.");
    if (header.freeRecords > 0)
      lines.push_back(Counted(header.freeRecords, "deleted record", "deleted records") +
                      ": free again.");
    if (header.cutOff > 0)
      lines.push_back(Counted(header.cutOff, "record", "records") +
                      " after the last entry: cut off.");
  }
  const int64_t setAside = static_cast<int64_t>(check.strayRecords.size()) + header.setAside;
  if (setAside)
    lines.push_back(Counted(setAside, "record held", "records held") + " no entry: set aside.");
  int64_t dropped = 0;
  int unreadable = 0;
  for (int64_t d : check.droppedIndexEntries) {
    if (d < 0) ++unreadable;
    if (d > 0) dropped += d;
  }
  if (dropped)
    lines.push_back(Counted(dropped, "index entry", "index entries") + " named no entry: dropped.");
  if (unreadable)
    lines.push_back(std::to_string(unreadable) + (unreadable == 1
                                                      ? " index could not be read: made anew."
                                                      : " indexes could not be read: made anew."));
  if (check.BlankCount())
    lines.push_back(Counted(check.BlankCount(), "blank record", "blank records") + " freed.");
  if (!savedIn.empty()) lines.push_back("Copies of the damaged files are in " + savedIn + ".");
  ShowRepairReport(lines);
}
}  // namespace

bool ClaimDocket() {
  // A long job of another program (or a change that waits on its user) is waited for in
  // a box, Esc giving up; anything else that keeps the docket is told at once.
  InstallDocketWaitBox();
  if (!LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName)) {
    ShowDocketLockRefusal();
    return false;
  }
  UnlockDocket();
  StartDocketSharing("wxbdesk");
  SetDocketLostHandler([](const std::string& why) {
    gRun.abandoned = true;
    MessageBox(why);
  });
  return gRun.claimed = true;
}

void WatchDocketLock() {
  // Only a program holding the lock has anything to watch; each use takes it afresh.
  if (!gRun.claimed || gRun.abandoned || !DocketLocked()) return;
  if (gRun.watching || DocketLockIntact()) return;
  gRun.watching = true;
  // The lock file or the data file was removed or replaced and another program took the
  // docket meanwhile: going on would write over its changes. Nothing more is written; what
  // is stored stays stored, and the marker left behind has the next program check it.
  gRun.abandoned = true;
  MessageBox("Another program has this docket now (WXBFIL.LCK was removed). I stop here.");
  gRun.watching = false;
  EndProgram(ExitCode::kInUse);
}

namespace {
// A change that finds the marker of one left unfinished: today's check and repair, with
// the docket files the desk has open closed around it.
bool CheckUnfinishedChange() {
  const bool wasOpen = DocketFile.open;
  if (wasOpen) CloseOpenDocketFiles();
  gRun.keepMarker = false;
  CheckAfterEarlierRun(true, CheckRecordFile(kDocketDataName, kDocketEntrySize));
  if (wasOpen && !OpenDocketFiles()) OpenDocketFilesStep();
  return !gRun.keepMarker;
}
}  // namespace

void BeginDocketRun() {
  if (!gRun.claimed) return;
  SetUnfinishedChangeCheck(CheckUnfinishedChange);
  // Without the marker a crash could go unnoticed next time; the desk does not run blind.
  // The first change of the run is only this look: the check where a change was left
  // unfinished, and the proof that the marker can be written here.
  if (int rc = BeginDocketChange()) {
    // Access denied: a read-only share or a user with read rights only.
    MessageBox(rc == kDosAccessDenied
                   ? std::string("I can only read this docket (error 5). I quit.")
                   : "I can't write " + std::string(kDocketMarkerName) + " here (error " +
                         std::to_string(rc) + "). I quit.");
    EndProgram(ExitCode::kCannotWrite);
  }
  // The data file's header and free chain are looked at every time (a read per deleted
  // record), inside this first change; the whole check only where a change was left
  // unfinished (done above, when the marker was found).
  const RecordFileState state = CheckRecordFile(kDocketDataName, kDocketEntrySize);
  if (HeaderUntrusted(state)) CheckAfterEarlierRun(false, state);
  EndDocketChange();
}

void EndDocketRun() {
  if (CallDepth != 0 || gRun.abandoned) return;
  CloseCodeFiles();
  CloseOpenDocketFiles();
  // A change under way (the stop came while it waited on its user) leaves its marker.
  StopDocketSharing();
}

void StopDesk() {
  EndDocketRun();
  SetCursor(true);
}

void ResetDocketRun() {
  gRun = {};
  StopDocketSharing();
  SetUnfinishedChangeCheck({});
  SetDocketLostHandler({});
  UnlockDocket();
  SetDocketWaitHook({});
  SetDocketJob("");
}
