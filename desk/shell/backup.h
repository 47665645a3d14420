// wxbdesk --backup DIR and --restore DIR: a consistent copy of the docket of the current
// folder in a new dated folder under DIR, and such a copy put back. Both hold the docket's
// lock exclusively while they work, so that no change lands half-way, and run without a
// terminal; they say on standard output what they copied.
//
// A snapshot holds the docket's files that are there (data file, indexes, client/matter
// codes, configuration, reserved dates, chain forms, archive, calendar ledger) and last
// WXBBACK.LST, one line per file: name, size, CRC-32. A folder without that list, or whose
// files differ from it, is not a snapshot and is not restored.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

inline constexpr char kSnapshotListName[] = "WXBBACK.LST";

// The files of a docket folder that a snapshot holds, in the order they are copied.
const std::vector<std::string>& SnapshotFileNames();

// How long --backup waits for a program that has the docket to let it go.
inline constexpr int kBackupWaitSeconds = 30;

// 0 when the snapshot is made; 1 when it could not be (the docket busy or not closed
// properly, a file that could not be copied). The snapshot's folder is named on out.
int RunBackup(const std::string& dir, std::ostream& out, std::ostream& err);
// Asks on in (a line beginning with y or Y goes on); 0 when the snapshot is back, 1 when
// nothing was changed (no snapshot, the docket busy, the answer no) or a file failed.
int RunRestore(const std::string& dir, std::istream& in, std::ostream& out, std::ostream& err);
