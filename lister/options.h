// The lister's command line: "m" or "M" anywhere in the first two arguments asks for the
// monochrome scheme, "d" or "D" followed by digits sets how many days ahead the list runs.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

struct ListerOptions {
  bool monoScheme = false;
  uint8_t daysAhead = 14;
};

// args are the arguments after the program name. Without a colour adapter every run with
// arguments gets the monochrome scheme. With arguments but no day count the list ends
// today; a count above 255 keeps its low 8 bits, as the one-byte setting always did.
ListerOptions ParseListerOptions(const std::vector<std::string_view>& args, bool colorAdapter);
