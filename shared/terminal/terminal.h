// The console on a real terminal (ncursesw). Only this backend knows that a terminal
// exists; the programs install it at start and everything else draws on Con().
#pragma once

// Installs the terminal console as Con() and arranges for the terminal to be restored
// on every way out. When standard input or output is not a terminal it prints a message
// on standard error and answers false.
bool StartTerminal();
// Restores the terminal (also run by EndProgram); safe to call twice.
void StopTerminal();
