// The two configuration values the date engine reads. The docket layer fills them from
// the configuration record; until then they hold the desk program's built-in values.
#pragma once
#include "shared/platform/pstring.h"

// "F": a due date on a closed day moves forward to the next business day; anything
// else moves it back (an empty item from a blank configuration included).
extern char MoveDirection;
// Between month, day and year in typed and shown dates; empty in a blank
// configuration, where dates then show without separators.
extern PString<1> DateSeparator;

// Back to the built-in values: "B" and "/".
void ResetDateSettings();
