// The desk program's hold on the docket of its folder for the length of a run: the lock
// that keeps a second program out, the marker that tells the next start whether this run
// closed the files, the check after a run that did not, and the orderly end that a stop
// request (a closed terminal, SIGTERM, SIGINT) or Q leads to.
#pragma once

// Takes the exclusive lock; when another program holds the docket the user is told and
// the answer is false (nothing has been opened or changed). Until it has answered true the
// marker is left alone (BeginDocketRun and EndDocketRun do nothing with it).
bool ClaimDocket();
// Installed as the idle watch while the desk waits for keys: when the lock file was
// removed or replaced and another program has taken the docket, the user is told and the
// program ends writing nothing more (the other program's changes stay whole).
void WatchDocketLock();
// Sets the marker; when an earlier run left it, checks the docket files and offers to
// rebuild the indexes that do not match WXBFIL.DAT. Runs before the docket files are
// opened.
void BeginDocketRun();
// Closes whatever docket and code files are open and removes the marker (kept when the
// user chose not to repair a docket found damaged, so that the next start asks again).
// Writes nothing while a record-manager operation is under way (a fatal error).
void EndDocketRun();
// The stop handler of the desk program: EndDocketRun, the cursor shown.
void StopDesk();

// Back to the start-up state (tests): the lock given up, nothing kept.
void ResetDocketRun();
