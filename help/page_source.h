// Help page sources: plain text, one file per page, turned into the 4000-byte screen
// image the page shows.
//
// A source is a list of lines. Lines that begin with "@" are settings:
//   @title Some title   the title in the bar across the top row
//   @colors FG on BG    the colours of the body (default: lightgrey on blue)
//   @raw                no title bar and no key line: all 25 rows are the body's
// Every other line is one row of the body (rows 2-24, or 1-25 with @raw), at most 80
// characters, in UTF-8; each character must exist in the PC character set. Colour tags
// inside a line take no room: {yellow} changes the text colour, {black on cyan} both,
// {} goes back to the body colours, {{ is a "{". The rest of a row is filled with blanks
// in the colours in force at its end.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using HelpImage = std::array<uint8_t, 4000>;

// Renders page `page` from its source; on a mistake answers false with the reason (and
// the line it is on) in `error`.
bool RenderHelpSource(std::string_view source, int page, HelpImage& image, std::string& error);
