// Framed windows in 26 numbered slots, opened and closed as a stack with the whole
// 4000-byte screen beneath each one saved, so that closing puts it back byte for byte.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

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

extern WindowDescriptor WindowSlots[kWindowSlots];
// The descriptor last activated (or defined).
extern WindowDescriptor CurrentWindow;

struct WindowLevel {
  int slot = 0;
  int cursorX = 1, cursorY = 1;      // relative to the window current when this one opened
  std::unique_ptr<uint8_t[]> image;  // the 4000-byte screen beneath
};
struct WindowStackState {
  int depth = 0;                                        // 0..25
  std::array<WindowLevel, kMaxWindowDepth + 1> levels;  // levels[1..depth]
};
extern WindowStackState WindowStack;

// Stores the descriptor and makes it current; draws nothing.
void DefineWindow(int slot, int x1, int y1, int x2, int y2, int frame, int background,
                  int foreground);
// Saves the screen and cursor, then clears and frames the slot's window. With 25 windows
// open already it does nothing, so the stack never grows past its 25 levels.
void OpenWindow(int slot);
// Puts back the screen saved by the last OpenWindow, the window beneath and the cursor.
// Does nothing when no window is open.
void CloseWindow();
// Makes the slot's window current: mode 'N' clears and frames it, 'R' only re-establishes
// it. Slot 0, or no window open, gives the default descriptor.
void ActivateWindow(int slot, char mode);
