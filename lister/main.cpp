#include <cstdio>
#include <iostream>

#include "lister/calendar_run.h"
#include "lister/lister.h"
#include "lister/options.h"
#include "shared/platform/command_line.h"
#include "shared/platform/program.h"
#include "shared/terminal/terminal.h"

namespace {
// A failure ends the program from deep inside with a notice; by the time this runs the
// terminal is back as it was, so the notice stays readable.
void ShowNotice(int, std::string_view notice) {
  if (!notice.empty())
    std::fprintf(stderr, "wxblist: %.*s\n", static_cast<int>(notice.size()), notice.data());
}
}  // namespace

int main(int argc, char** argv) {
  ListerRequest req;
  if (int code = ReadCommandLine(ListerCommandLine(req), argc, argv, std::cout, std::cerr);
      code >= 0)
    return code;
  // The calendar file and the unattended report are made without a terminal, so that
  // they run from cron or a script.
  if (req.calendar) return RunCalendarExport(req);
  std::vector<const char*> old{argv[0]};
  for (const std::string& a : req.oldArgs) old.push_back(a.c_str());
  if (req.print) {
    SetExitHandler(ShowNotice);
    return PrintListUnattended(static_cast<int>(old.size()), old.data());
  }
  if (!StartTerminal()) return ExitCode::kNoTerminal;
  SetExitHandler(ShowNotice);
  int code = RunLister(static_cast<int>(old.size()), old.data());
  StopTerminal();
  return code;
}
