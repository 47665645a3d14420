#include "desk/shell.h"
#include "shared/terminal/terminal.h"

int main() {
  // Not a terminal: StartTerminal has said why on standard error.
  if (!StartTerminal()) return 1;
  RunDesk();
}
