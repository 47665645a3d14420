// The desk program's command line: beside --help, --version and --docket, a snapshot of
// the docket made or put back without a terminal.
#pragma once
#include <string>

#include "shared/platform/command_line.h"

struct DeskRequest {
  std::string backupDir;   // --backup: a new snapshot under this folder
  std::string restoreDir;  // --restore: this snapshot put back
};

// The desk's option table; the options fill req. Add an option here (and to the man page),
// nowhere else.
ProgramCommandLine DeskCommandLine(DeskRequest& req);
