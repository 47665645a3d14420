#include "shared/terminal/terminal.h"

int main() {
  if (!StartTerminal()) return 1;
  StopTerminal();
  return 0;
}
