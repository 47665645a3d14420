// Colour setters and the cursor shape. Every colour argument is an index into ColorTable;
// under MonoScheme the setters fall back to grey on black (or black on grey) so that a
// monochrome display stays readable whatever the caller asked for.
#pragma once
#include "shared/platform/pc_colors.h"

// Text ColorTable[fg] on background ColorTable[bg]; mono: entry 7 on entry 0.
void SetColors(int fg, int bg);
// As SetColors; mono: entry 0 on entry 7.
void SetReverseColors(int fg, int bg);
// Text ColorTable[c], background unchanged; mono: entry 9 (bright) or 7 on entry 0.
void SetLetterColor(int c, bool bright);
// Background ColorTable[bg]; mono: entry 7.
void SetBackgroundColor(int bg);

// Shows or hides the hardware cursor. The visible shape is the colour one (lines 6-7)
// or, under MonoScheme, the monochrome one (lines 12-13); with ListerRules set it
// follows ColorAdapter instead.
void SetCursor(bool visible);
