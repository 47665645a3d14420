// One program at a time on the docket of the current folder, and a note that the docket
// files are in use. The desk program and the converter take the lock exclusively, the
// lister shares it; the lock goes with the process, so a program that is killed leaves
// no lock behind. The note (a marker file) stays behind instead: a program that finds it
// knows that the last one did not close the files.
#pragma once

inline constexpr char kDocketLockName[] = "WXBFIL.LCK";
inline constexpr char kDocketMarkerName[] = "WXBFIL.OPN";
// What each program says when LockDocket refuses it.
inline constexpr char kDocketInUseText[] =
    "Sorry, someone else is using this docket. Try again later.";

enum class DocketLockMode { Shared, Exclusive };

// Takes the lock without waiting; false when another program holds it in a way that
// excludes this one. The exclusive lock makes the lock file where it is missing, the shared
// one does not (no lock file: no writer). A folder where the lock file can be neither made
// nor opened counts as free (nothing can be written there anyway). Taking it again in the
// same program answers true.
// A lock name that is no plain file (a folder, a pipe) is refused: false, and
// DocketLockNotAFile tells it apart from a docket in use.
bool LockDocket(DocketLockMode mode);
bool DocketLockNotAFile();
void UnlockDocket();

// Whether the marker is there (left by a program that did not finish).
bool DocketMarkedOpen();
// Makes the marker and puts it on disk; 0 or the DOS code of the failure.
int MarkDocketOpen();
// Removes the marker after a clean close.
void MarkDocketClosed();
