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
  long typed = 0;
  if (at != std::string::npos) {
    // Digits are collected across other letters; the first "/" after the letter ends them.
    for (size_t i = at + 1; i < text.size() && text[i] != '/'; ++i)
      if (text[i] >= '0' && text[i] <= '9') {
        days = (days * 10 + (text[i] - '0')) & 0xFF;
        if (typed < 1000000) typed = typed * 10 + (text[i] - '0');
      }
    opts.daysTyped = typed;
  }
  opts.daysAhead = static_cast<uint8_t>(days);
  return opts;
}

ProgramCommandLine ListerCommandLine(ListerRequest& req) {
  ProgramCommandLine cl;
  cl.program = "wxblist";
  cl.synopsis = "[d<days>] [m] [--print] [--docket DIR]";
  cl.options.push_back({"--print", "", "",
                        "print the report without a terminal or a key (for cron), then end",
                        [&req](std::string_view) -> std::string {
                          req.print = true;
                          return {};
                        }});
  cl.purpose = "Lists the docket due up to today plus the days given, on the screen and printed.";
  cl.positional = [&req](std::string_view arg) -> std::string {
    req.oldArgs.emplace_back(arg);
    return {};
  };
  cl.epilogue =
      "Old-style arguments:\n"
      "  d<days>               list up to today plus <days> (default 14)\n"
      "  m                     monochrome (also when NO_COLOR is set)\n";
  return cl;
}
