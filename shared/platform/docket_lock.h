// The lock of the docket of the current folder, and a note that a change of the docket
// files is under way. The lock is a byte-range lock on WXBFIL.LCK (the kind network file
// systems carry), held by the open file and so given up with the process: a program that
// is killed leaves no lock behind. Writers take it exclusively, readers share it; a
// program that shares the docket with others (docket_share.h) takes it for each use only,
// one that must have the docket alone (the converter, backup, restore) for its run. The
// note (a marker file) stays behind when its writer stops: whoever finds it knows that the
// last change did not finish.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

inline constexpr char kDocketLockName[] = "WXBFIL.LCK";
inline constexpr char kDocketMarkerName[] = "WXBFIL.OPN";
// What each program says when another program holds the docket.
inline constexpr char kDocketInUseText[] =
    "Sorry, someone else is using this docket. Try again later.";

enum class DocketLockMode { Shared, Exclusive };

// Why LockDocket answered false.
enum class DocketLockRefusal {
  None,
  InUse,      // another program holds it in a way that excludes this one
  NotAFile,   // WXBFIL.LCK is a folder, a pipe or the like
  CannotOpen  // the lock file is there (or must be made) but cannot be opened or locked:
              // nobody could then be kept out, so nobody is let in
};

// Takes the lock without waiting. Both kinds make the lock file where it is missing, with
// the permissions of the guard file where that is there (whoever may change the docket
// may lock it); only on a file system mounted read-only, where nobody can change the
// docket, does a reader go on without one. The file locked is checked to be the one in
// the folder afterwards (a file removed or replaced meanwhile is locked again).
//
// guard names a file the docket cannot be without (its data file): it is locked the same
// way where it is there, so that a lock file removed while a program runs does not let a
// second one in beside it.
//
// The exclusive holder writes who it is into the lock file (program, user, host, process,
// since when) for the message of whoever is turned away. Taking it again in the same
// program answers true.
bool LockDocket(DocketLockMode mode, const char* program, const char* guard);
DocketLockRefusal DocketLockRefused();
bool DocketLockNotAFile();  // DocketLockRefused() == NotAFile
// The DOS code of the failure when the refusal is CannotOpen.
int DocketLockOpenError();
// What to tell the user when LockDocket answered false, in one line.
std::string DocketLockRefusalText();
// The exit code of a program that ends on the refusal: in use, or the lock file not to be
// opened (ExitCode::kInUse, kCannotWrite).
int DocketLockExitCode();
// Who had the docket when LockDocket was turned away, as one line ("The docket is busy:
// wxbdesk by jb on ws3 since 12/23/26 09:14."); empty when that is not known.
std::string DocketLockHolder();
// Names the long job this program runs while it holds the docket to itself ("Clean-Up",
// "Rebuild Indexes", "conversion", "backup", ...), written into the lock file for whoever
// waits; empty: no job (the program's name is shown instead). Kept until named again.
void SetDocketJob(const std::string& job);
const std::string& DocketJobName();

// Called about every 100 ms while the docket is refused because another program holds it
// for a long job; `busy` is the holder text ("The docket is busy: <job> by <user> on <host>
// since <time>."). Return true to keep waiting, false to give up (Esc). Once a wait it was
// called for is over (the lock taken or not), it is called once more with an empty text,
// so that whatever it showed can be put away.
using DocketWaitHook = std::function<bool(const std::string& busy)>;
void SetDocketWaitHook(DocketWaitHook hook);

// Whether this program takes the exclusive lock for one change at a time (it says so in
// its note, and others wait for it a while longer).
void SetDocketLockSpans(bool spans);

// Whether this program holds the lock now.
bool DocketLocked();

// Where the docket stands, read under the lock: which lock file and how many times a
// holder of the exclusive lock has given it up (each change counts one). A program that
// finds the same stamp as at its last look may keep what it has cached.
struct DocketStamp {
  bool known = false;  // false: no lock file held
  uint64_t device = 0, inode = 0, count = 0;
  bool operator==(const DocketStamp&) const = default;
};
DocketStamp DocketChangeStamp();

// Gives the lock up; an exclusive holder first counts the change and wipes its name.
void UnlockDocket();

// Whether this program still has the docket to itself (or shares it, for a reader): its
// locks are on the lock file and the guard file that are in the folder now. A lock file
// or guard file removed or replaced since is locked anew where nobody else has taken it;
// false when another program has.
bool DocketLockIntact();

// Whether the marker is there (left by a program that did not finish).
bool DocketMarkedOpen();
// Makes the marker and puts it on disk; 0 or the DOS code of the failure.
int MarkDocketOpen();
// Removes the marker after a clean close.
void MarkDocketClosed();
