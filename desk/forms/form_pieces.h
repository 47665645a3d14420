// Pieces every full-screen form of the desk draws the same way: the heading, the
// attorney fields and the writing of values into their places.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/docket/config.h"
#include "shared/platform/charset.h"
#include "shared/platform/pstring.h"

// The text followed by blanks up to the width (longer texts stay whole).
std::string Padded(std::string_view text, size_t width);
// Writes a value at (col, row), clearing the rest of the row first.
void WriteLineValue(int col, int row, std::string_view text);

// Screen columns of the three attorney fields, on the entry form and the code form alike.
inline constexpr int kAttorneyColumns[3] = {25, 32, 39};

// Edits attorney field `slot` (0-2) at its place on row 12 in the colours set by the
// caller: an empty first field is offered the default attorney, and the initials are
// upper-cased when the field is left.
void EditAttorneyField(PString<3>& initials, int slot, const EntryFormOptions& opt,
                       const CharSet& exits, uint8_t& key);

// The top of every full-screen form: the banner line, the form's title at the column
// given, and the client, matter, attorney and reference labels.
void DrawFormHeading(int titleCol, const char* title);
// The key bar on row 23, with or without the F9 Code item.
void ShowKeyBar(bool withCodeItem);
// One key of a key bar: its name reversed at (col, row), then what it does; the bar's
// colours are left set.
void DrawKeyItem(int col, int row, std::string_view name, std::string_view word);
// The top of a list screen: the screen cleared, the banner on row 2 and the title centred
// on row 4.
void DrawScreenTitle(std::string_view title);
