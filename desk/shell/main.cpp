#include <iostream>

#include "desk/shell/docket_run.h"
#include "desk/shell/shell.h"
#include "shared/platform/command_line.h"
#include "shared/platform/program.h"
#include "shared/terminal/terminal.h"

int main(int argc, char** argv) {
  ProgramCommandLine cl;
  cl.program = "wxbdesk";
  cl.synopsis = "[--docket DIR]";
  cl.purpose = "The docket desk: entries, client/matter codes, lists and utilities.";
  if (int code = ReadCommandLine(cl, argc, argv, std::cout, std::cerr); code >= 0) return code;
  // Not a terminal: StartTerminal has said why on standard error.
  if (!StartTerminal()) return 1;
  if (!ClaimDocket()) EndProgram(ExitCode::kInUse);
  // A closed terminal or a signal ends the run as Q does, at the next wait for a key.
  SetStopHandler(StopDesk);
  RunDesk();
}
