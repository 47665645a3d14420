// wxblist: the docket due up to a few days ahead, on the screen and, on request, printed.
#pragma once

// The whole run on the installed console: options, docket files, configuration, printer
// set-up, the screen list, the printed report, closing. Answers the exit code of an
// orderly end (0); failures end the program through EndProgram.
int RunLister(int argc, const char* const* argv);
