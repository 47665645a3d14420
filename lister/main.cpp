#include "lister/lister.h"
#include "shared/terminal/terminal.h"

int main(int argc, char** argv) {
  if (!StartTerminal()) return 1;
  int code = RunLister(argc, argv);
  StopTerminal();
  return code;
}
