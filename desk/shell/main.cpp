#include "desk/shell/docket_run.h"
#include "desk/shell/shell.h"
#include "shared/platform/program.h"
#include "shared/terminal/terminal.h"

int main() {
  // Not a terminal: StartTerminal has said why on standard error.
  if (!StartTerminal()) return 1;
  if (!ClaimDocket()) EndProgram(0);
  // A closed terminal or a signal ends the run as Q does, at the next wait for a key.
  SetStopHandler(StopDesk);
  RunDesk();
}
