#include "shared/screen/screen_state.h"

#include <vector>

#include "shared/screen/help_pages.h"

uint8_t ColorTable[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
bool ColorAdapter = false;
bool MonoScheme = false;
NormalColorPair NormalColors;
uint8_t HelpContext = HelpTopic::kMenu;
bool ListerRules = false;

namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

void SetIdentityColors() {
  for (int i = 0; i < 16; ++i) ColorTable[i] = static_cast<uint8_t>(i);
}

void AddScreenKitReset(void (*reset)()) {
  Resets().push_back(reset);
}

void ResetScreenKit() {
  SetIdentityColors();
  ColorAdapter = false;
  MonoScheme = false;
  NormalColors = {};
  HelpContext = HelpTopic::kMenu;
  ListerRules = false;
  for (auto r : Resets()) r();
}
