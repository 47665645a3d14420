// The display flags of the desk program: colour where the terminal can show it and the
// user has not asked for none (NO_COLOR, when set to anything, means no colour).
#include <cstdlib>

#include "desk/modules.h"
#include "shared/platform/console.h"
#include "shared/screen/screen_state.h"

void DisplaySetupStep() {
  const char* noColor = std::getenv("NO_COLOR");
  const bool canShowColor = Con().ColorCount() >= 8;
  ColorAdapter = canShowColor;
  MonoScheme = !canShowColor || (noColor != nullptr && noColor[0] != '\0');
}
