// Stand-ins for the feature modules and start-up steps not built yet. Each is its own
// small function: whoever builds a module removes its stand-in here and writes the real
// one in a file of their own.
#include "desk/modules/modules.h"
#include "shared/screen/menus.h"

namespace {
void NotReadyYet() {
  MessageBox("Sorry, that one isn't ready yet.");
}
}  // namespace

void AutoChainModule(char) {
  NotReadyYet();
}
