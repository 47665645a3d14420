#include "lister/options.h"

#include <string>

ListerOptions ParseListerOptions(const std::vector<std::string_view>& args, bool colorAdapter) {
  ListerOptions opts;
  if (args.empty()) return opts;
  std::string text(args[0]);
  if (args.size() > 1) text += args[1];
  opts.monoScheme = text.find_first_of("mM") != std::string::npos || !colorAdapter;
  size_t at = text.find('d');
  if (at == std::string::npos) at = text.find('D');
  unsigned days = 0;
  if (at != std::string::npos) {
    // Digits are collected across other letters; the first "/" after the letter ends them.
    for (size_t i = at + 1; i < text.size() && text[i] != '/'; ++i)
      if (text[i] >= '0' && text[i] <= '9') days = (days * 10 + (text[i] - '0')) & 0xFF;
  }
  opts.daysAhead = static_cast<uint8_t>(days);
  return opts;
}
