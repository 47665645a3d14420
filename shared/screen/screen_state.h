// The screen kit's program-wide state, kept together in one object with one reset: the
// colour indirection, the display flags, the help context, the windows and the help
// page F1 shows. Every colour number the program asks for is an index into ColorTable.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "shared/screen/help_pages.h"

// Frames; a negative frame draws the window in swapped colours.
inline constexpr int kNoFrame = 0;
inline constexpr int kSingleFrame = 1;
inline constexpr int kDoubleFrame = 2;

struct WindowDescriptor {
  int16_t x1 = 0, y1 = 0;  // top-left corner, screen column and row
  int16_t x2 = 0, y2 = 0;  // bottom-right corner
  // 0 none; 1/-1 single line; 2/-2 double line. Negative: cleared in swapped colours.
  int16_t frame = 0;
  int16_t background = 0;  // raw colour
  int16_t foreground = 0;  // raw colour
  friend bool operator==(const WindowDescriptor&, const WindowDescriptor&) = default;
};

// The full screen, no frame, white on black: current whenever no window is open.
inline constexpr WindowDescriptor kDefaultWindow{1, 1, 80, 25, 0, 0, 15};
inline constexpr int kWindowSlots = 26;  // slots 0..25
inline constexpr int kMaxWindowDepth = 25;

struct WindowLevel {
  int slot = 0;
  int cursorX = 1, cursorY = 1;      // relative to the window current when this one opened
  std::unique_ptr<uint8_t[]> image;  // the 4000-byte screen beneath
};
struct WindowStackState {
  int depth = 0;                                        // 0..25
  std::array<WindowLevel, kMaxWindowDepth + 1> levels;  // levels[1..depth]
};
// Foreground and background index captured at start-up, restored by CloseDocket.
struct NormalColorPair {
  int16_t fg = 10;
  int16_t bg = 0;
};

using HelpFunction = void (*)(int page);

struct ScreenKitState {
  // Entry i is the raw colour (0-15) used wherever colour index i is asked for.
  uint8_t colorTable[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // The screen memory is the colour adapter's (true) or the monochrome one's.
  bool colorAdapter = false;
  // The monochrome scheme is in force: setters give grey on black, help pages are grey.
  bool monoScheme = false;
  NormalColorPair normalColors;
  // One letter naming the field or screen being edited; chooses the F1 help page.
  uint8_t helpContext = HelpTopic::kMenu;
  // The lister's ways: the visible cursor follows colorAdapter, and ReadChoice translates
  // only F1, Home, Up, PgUp, End, Down and PgDn. Set once by the lister at start.
  bool listerRules = false;
  WindowDescriptor windowSlots[kWindowSlots];
  // The descriptor last activated (or defined).
  WindowDescriptor currentWindow = kDefaultWindow;
  WindowStackState windowStack;
  // What F1 shows; nullptr: ShowHelp (a test installs its own).
  HelpFunction help = nullptr;
};
extern ScreenKitState ScreenKit;

// The names the programs use, referring into ScreenKit.
extern uint8_t (&ColorTable)[16];
extern bool& ColorAdapter;
extern bool& MonoScheme;
extern NormalColorPair& NormalColors;
extern uint8_t& HelpContext;
extern bool& ListerRules;

// Puts the colour table to the identity.
void SetIdentityColors();
// Back to the start-up state: ScreenKit as constructed, the console's text state reset.
void ResetScreenKit();
