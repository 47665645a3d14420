// wxblist: the docket due up to a few days ahead, on the screen and, on request, printed.
#pragma once

// The whole run on the installed console: options, docket files, configuration, printer
// set-up, the screen list, the printed report, closing. Answers the exit code of an
// orderly end (0); failures end the program through EndProgram.
int RunLister(int argc, const char* const* argv);

// The report printed as Y after the list prints it, with no terminal and no key: for a
// morning report from cron. Refusals (the docket in use or not closed, files missing,
// the printer not ready, faulty printer codes) are told on standard error and end with
// their exit code; an empty range prints nothing and answers 0.
int PrintListUnattended(int argc, const char* const* argv);

// The docket's wait hook without a terminal: while another program's long job holds the
// docket, the holder's text goes to standard error once and the wait lasts at most
// kUnattendedWaitSeconds; the lister then ends as refused (the docket in use).
inline constexpr int kUnattendedWaitSeconds = 600;
void InstallUnattendedDocketWait();
// A shorter bound (tests).
void SetUnattendedWaitLimit(int milliseconds);
