#include <cstdio>

#include "lister/lister.h"
#include "shared/listing/lister_state.h"
#include "shared/platform/program.h"
#include "shared/terminal/terminal.h"

int main(int argc, char** argv) {
  if (!StartTerminal()) return 1;
  // A failure ends the program from deep inside; by the time this runs the terminal is
  // back as it was, so the notice stays readable.
  SetExitHandler([](int) {
    if (!FailureNotice.empty()) std::fprintf(stderr, "wxblist: %s\n", FailureNotice.c_str());
  });
  int code = RunLister(argc, argv);
  StopTerminal();
  return code;
}
