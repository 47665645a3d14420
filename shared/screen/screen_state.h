// The screen kit's program-wide state: the colour indirection, the display flags and the
// help context. Every colour number the program asks for is an index into ColorTable.
#pragma once
#include <cstdint>

// Entry i is the raw colour (0-15) used wherever colour index i is asked for.
extern uint8_t ColorTable[16];
// The screen memory is the colour adapter's (true) or the monochrome one's.
extern bool ColorAdapter;
// The monochrome scheme is in force: setters give grey on black, help pages are grey.
extern bool MonoScheme;
// Foreground and background index captured at start-up, restored by CloseDocketFiles.
struct NormalColorPair {
  int16_t fg = 10;
  int16_t bg = 0;
};
extern NormalColorPair NormalColors;
// One letter naming the field or screen being edited; chooses the F1 help page.
extern uint8_t HelpContext;
// The lister's ways: the visible cursor follows ColorAdapter, and ReadChoice translates
// only F1, Home, Up, PgUp, End, Down and PgDn. Set once by the lister at start.
extern bool ListerRules;

// Puts the colour table to the identity.
void SetIdentityColors();
// Back to the start-up state (identity table, both flags false, empty window stack...).
// Each part of the screen kit registers what it must reset.
void ResetScreenKit();
void AddScreenKitReset(void (*reset)());
