// The window that asks for the text to look entries up by, for each search order.
#pragma once
#include <cstdint>
#include <string_view>

#include "shared/platform/pstring.h"

// Kinds: "A" attorney, "C" client, "D" due date, "N" code, "R" reference number. A due
// date is entered as a date (empty means today) and comes back as its century digit and
// six digits; a client keeps its first 15 characters. Every text comes back upper-cased,
// an empty one as a single space. On Esc the window closes and `key` is 27.
void SearchPrompt(PString<255>& text, char kind, std::string_view prompt, uint8_t& key);
