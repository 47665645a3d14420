// One program at a time on the docket of the current folder, and a note that the docket
// files are in use. The desk program and the converter take the lock exclusively, the
// lister shares it. The lock is a byte-range lock on WXBFIL.LCK (the kind network file
// systems carry), held by the open file and so given up with the process: a program that
// is killed leaves no lock behind. The note (a marker file) stays behind instead: a
// program that finds it knows that the last one did not close the files.
#pragma once
#include <string>

inline constexpr char kDocketLockName[] = "WXBFIL.LCK";
inline constexpr char kDocketMarkerName[] = "WXBFIL.OPN";

enum class DocketLockMode { Shared, Exclusive };

// Why LockDocket answered false.
enum class DocketLockRefusal {
  None,
  InUse,      // another program holds it in a way that excludes this one
  NotAFile,   // WXBFIL.LCK is a folder, a pipe or the like
  CannotOpen  // the lock file is there (or must be made) but cannot be opened: nobody can
              // then be kept out, so nobody is let in
};

// Takes the lock without waiting. Both kinds make the lock file where it is missing; a
// reader in a folder it cannot write (a read-only share) works without one, since nobody
// can change the docket from there either. The file locked is checked to be the one in the
// folder afterwards (a file removed or replaced meanwhile is locked again). The exclusive
// holder writes who it is into the file (user, host, process, program, since when), for
// the message of whoever is turned away. Taking it again in the same program answers true.
bool LockDocket(DocketLockMode mode, const char* program = "");
DocketLockRefusal DocketLockRefused();
bool DocketLockNotAFile();  // DocketLockRefused() == NotAFile
// The DOS code of the failed open when the refusal is CannotOpen.
int DocketLockOpenError();
// What to tell the user when LockDocket answered false, in one line (the holder, where
// known, is DocketLockHolder's to say).
std::string DocketLockRefusalText();
// Who holds the docket, as its holder wrote it ("jb on ws3, process 4242, wxbdesk, since
// 12/23/26 09:14"); empty when nobody wrote it (a reader) or it cannot be read.
std::string DocketLockHolder();
void UnlockDocket();

// Whether this program still holds its lock on the lock file that is in the folder. False
// when the file was removed or replaced since: LockDocket then tries again, and fails when
// another program has taken the new file meanwhile.
bool DocketLockIntact();

// Whether the marker is there (left by a program that did not finish).
bool DocketMarkedOpen();
// Makes the marker and puts it on disk; 0 or the DOS code of the failure.
int MarkDocketOpen();
// Removes the marker after a clean close.
void MarkDocketClosed();
