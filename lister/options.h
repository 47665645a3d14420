// The lister's command line. The old letters: "m" or "M" anywhere in the first two
// arguments asks for the monochrome scheme, "d" or "D" followed by digits sets how many
// days ahead the list runs. Beside them the options of ListerCommandLine (--ics and its
// companions, --help, --version, --docket).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/command_line.h"

struct ListerOptions {
  bool monoScheme = false;
  uint8_t daysAhead = 14;
  // The day count as typed, before it is cut to one byte (-1: no "d" or "D").
  long daysTyped = -1;
};

// args are the old-style arguments after the program name. Without a colour adapter
// every run with arguments gets the monochrome scheme. With arguments but no day count
// the list ends today; a count above 255 keeps its low 8 bits, as the one-byte setting
// always did.
ListerOptions ParseListerOptions(const std::vector<std::string_view>& args, bool colorAdapter);

// What the command line asked the lister for.
struct ListerRequest {
  std::vector<std::string> oldArgs;   // the arguments that are not options, in order
  bool calendar = false;              // --ics given
  std::string calendarFile;           // "-": standard output
  std::string attorney;               // --attorney, upper case; empty: every attorney
  std::vector<int> remindDays{7, 1};  // --remind; empty: no reminders
  bool remindGiven = false;
  bool print = false;  // --print: the report without a terminal
};

// The lister's option table; the options fill req. Add an option here (and to the man
// page), nowhere else.
ProgramCommandLine ListerCommandLine(ListerRequest& req);
