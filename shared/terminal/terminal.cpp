// Placeholder until the ncursesw backend lands.
#include "shared/terminal/terminal.h"

bool StartTerminal() { return false; }
void StopTerminal() {}
