// Several programs on one docket folder at once. Once a program shares the docket, the
// lock is held only for the span of each use of the files: a read takes the shared lock,
// a change the exclusive one, and either is given up when the program next waits for a
// key (a change that its code marks out is given up as soon as it ends). Whoever takes
// the lock finds out from the change count whether another program changed the docket
// since its last look, and then reads every open file anew. A change puts the marker
// (WXBFIL.OPN) on the disk before its first write and removes it once everything it
// wrote is on the disk; whoever takes the exclusive lock and finds the marker knows that a
// change was left unfinished, and has the docket checked first.
#pragma once
#include <functional>
#include <string>

// From now on record-manager operations take the lock on their own, under the program's
// name. The lock is not taken here.
void StartDocketSharing(const char* program);
// Ends a span held and stops: a change under way (one marked out by DocketChange or a
// DocketJob) leaves the marker standing, since it did not finish.
void StopDocketSharing();
bool DocketSharing();

// Runs with the exclusive lock held when a change finds the marker of an unfinished
// change: checks (and repairs) the docket; true when the docket is sound, so that the
// marker can go when this change ends. None installed, or false: the marker stays (a
// later change asks again only in another program).
void SetUnfinishedChangeCheck(std::function<bool()> check);

// Runs after every open file was read anew (another program changed the docket): for
// what a program keeps of the docket's files outside the record manager. Added once each.
void AddDocketRefresh(void (*refresh)());

// What happens when the lock cannot be taken for a use of the docket in the middle of a
// run (the user gave up waiting for a long job, or the lock file cannot be opened): told
// the reason in one line, it ends the program. By default the program ends with
// DocketLockExitCode(), writing nothing more.
void SetDocketLostHandler(std::function<void(const std::string& why)> lost);

// A change marked out: the exclusive lock is taken (after the others' changes under way),
// every open file read anew where another program changed the docket, the marker put on
// the disk; at the end of the outermost one everything written goes to the disk, the
// marker goes, the change is counted and the lock given up. 0, or the DOS code of a
// marker that could not be made (the lock is then given up). Nothing when not sharing.
int BeginDocketChange();
void EndDocketChange();

class DocketChange {
 public:
  DocketChange() { BeginDocketChange(); }
  ~DocketChange() { EndDocketChange(); }
  DocketChange(const DocketChange&) = delete;
  DocketChange& operator=(const DocketChange&) = delete;
};

// A long job that must have the docket alone ("Clean-Up", "Rebuild Indexes", ...): named
// in the lock file for whoever waits, and a change for its whole span.
class DocketJob {
 public:
  explicit DocketJob(const char* name);
  ~DocketJob();
  DocketJob(const DocketJob&) = delete;
  DocketJob& operator=(const DocketJob&) = delete;

 private:
  std::string before_;
};

// Takes the shared lock for a read now (where no lock is held), as the first use of the
// files would: for a look at what stands beside them (the marker) before using them.
void BeginDocketRead();

// Ends the span of use held now, unless a change marked out is under way: a read gives
// the shared lock up; writes made outside any DocketChange go to the disk first, as a
// change ends. Runs each time the program waits for a key.
void EndDocketUse();
