/*
 * Holds the screen kit's one state object and binds the short global names to its members, so both
 * ways of access reach the same values.
 */
#include "shared/screen/screen_state.h"

#include "shared/platform/crt.h"

ScreenKitState ScreenKit;

uint8_t (&ColorTable)[16] = ScreenKit.colorTable;
bool& ColorAdapter = ScreenKit.colorAdapter;
bool& MonoScheme = ScreenKit.monoScheme;
NormalColorPair& NormalColors = ScreenKit.normalColors;
uint8_t& HelpContext = ScreenKit.helpContext;
bool& ListerRules = ScreenKit.listerRules;
WindowDescriptor (&WindowSlots)[kWindowSlots] = ScreenKit.windowSlots;
WindowDescriptor& CurrentWindow = ScreenKit.currentWindow;
WindowStackState& WindowStack = ScreenKit.windowStack;

void SetIdentityColors() {
  for (int i = 0; i < 16; ++i) ColorTable[i] = static_cast<uint8_t>(i);
}

void ResetScreenKit() {
  // Assigning in place keeps the references above bound; saved window images are freed, not drawn
  // back.
  ScreenKit = ScreenKitState{};
  Crt::Reset();
}
