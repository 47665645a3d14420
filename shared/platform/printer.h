// The line printer. WXB_PRINTER names it: a path (a device such as /dev/lp0, or a plain
// file), or "|command" for a command that takes the report on its standard input. Unset,
// it is "|lp -o raw" when lp is on PATH, else /dev/lp0.
//
// Everything one run of a program sends goes out as one job: the destination is opened at
// the first byte and stays open until ClosePrinter (a plain file is written anew by each
// run). The printer's bytes are never handed to a shell: a command gets them on its
// standard input.
#pragma once
#include <string>
#include <string_view>

#include "shared/platform/dos_codes.h"

struct PrinterDestination {
  bool command = false;  // true: text is a command line, false: a path
  std::string text;
};

// Where the printer is, from the environment as it stands now.
PrinterDestination CurrentPrinterDestination();

// The printer can take output now: the job is open, the path can be opened for writing
// (a file that does not exist yet, in a writable folder; a device under /dev must exist
// and be a character device), or the command can be found.
bool PrinterReady();
// What stands in the way, naming the destination ("no command lp on PATH", "no folder
// /x", "no device /dev/lp0"); empty when the printer is ready.
std::string PrinterProblem();

// Sends bytes to the printer, opening the job first when needed. Answers 0 or a DOS-style
// error code (101 write fault, 5 access denied, 2 not found, 160 the command could not
// be run or stopped taking output).
int PrinterSend(std::string_view bytes);

// Ends the job: closes the path, or closes the command's input and waits for it. Answers
// 0, or 160 when the command failed. Nothing happens when no job is open.
int ClosePrinter();

// The destination is a file or a command, which take text as UTF-8; a device gets the
// PC character set's bytes as they are stored.
bool PrinterTakesUtf8();

// A job is open.
bool PrinterOpen();

// The answer of PrinterSend and ClosePrinter when the wait for a print command was given
// up: the command has been ended.
inline constexpr int kPrintCommandStopped = kDosPrintCommandStopped;

// Told, several times a second, while a print command has kept the program waiting for
// more than a moment (not taking the report, or not finishing); elapsedMs since the wait
// began. Answering false ends the command. Once a wait it was told of is over it is told
// -1. Empty: the program waits as long as it takes.
using PrinterWaitHook = bool (*)(int elapsedMs);
void SetPrinterWaitHook(PrinterWaitHook hook);
