#include "convert/converter.h"
#include "shared/platform/program.h"
#include "shared/terminal/terminal.h"

int main() {
  if (!StartTerminal()) return 1;
  EndProgram(RunConverter());
}
