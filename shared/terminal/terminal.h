// The console on a real terminal (ncursesw). Only this backend knows that a terminal
// exists; the programs install it at start and everything else draws on Con().
//
// The image is shown at the top left of the terminal; a terminal smaller than 80 x 25 is
// first asked to grow, and otherwise shows a message and holds the keys back until it is
// large enough (Ctrl-C then ends the program). SIGINT, SIGTERM and SIGHUP and a terminal
// that goes away only request a stop (program.h): it is served at the next wait for a
// key or pause, so that the program's stop handler can close its files first.
#pragma once

// Installs the terminal console as Con() and arranges for the terminal to be restored
// on every way out (EndProgram, a return from main, a served stop). When standard input
// or output is not a terminal, or the terminal cannot be used, it prints a message on
// standard error and answers false.
bool StartTerminal();
// Restores the terminal and removes the console (also run by EndProgram); safe to call
// twice.
void StopTerminal();
