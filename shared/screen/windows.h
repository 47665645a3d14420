// Framed windows in 26 numbered slots, opened and closed as a stack with the whole
// 4000-byte screen beneath each one saved, so that closing puts it back byte for byte.
#pragma once
#include <cstdint>

#include "shared/screen/screen_state.h"

// The window kit's parts of ScreenKit, by the names the programs use.
extern WindowDescriptor (&WindowSlots)[kWindowSlots];
// The descriptor last activated (or defined).
extern WindowDescriptor& CurrentWindow;
extern WindowStackState& WindowStack;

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
