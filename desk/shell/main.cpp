#include <iostream>

#include "desk/shell/backup.h"
#include "desk/shell/docket_run.h"
#include "desk/shell/options.h"
#include "desk/shell/shell.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/program.h"
#include "shared/terminal/terminal.h"

int main(int argc, char** argv) {
  DeskRequest req;
  if (int code = ReadCommandLine(DeskCommandLine(req), argc, argv, std::cout, std::cerr); code >= 0)
    return code;
  // Snapshots are made and put back without a terminal, so that cron or a script can.
  if (!req.backupDir.empty()) return RunBackup(req.backupDir, std::cout, std::cerr);
  if (!req.restoreDir.empty()) return RunRestore(req.restoreDir, std::cin, std::cout, std::cerr);
  // Not a terminal: StartTerminal has said why on standard error.
  if (!StartTerminal()) return ExitCode::kNoTerminal;
  if (!ClaimDocket()) EndProgram(DocketLockExitCode());
  // A closed terminal or a signal ends the run as Q does, at the next wait for a key.
  SetStopHandler(StopDesk);
  SetIdleWatch(WatchDocketLock);
  RunDesk();
}
