/*
 * Turns the lister's command line into settings. ListerCommandLine builds the option table, whose
 * handlers store what they accept in the caller's ListerRequest and answer an empty string, or
 * else answer the text of the refusal. Arguments that are not options are kept in order in
 * oldArgs, and ParseListerOptions reads the old letters from such arguments. The handlers hold req
 * by reference, so it must outlive the returned table.
 */
#include "lister/options.h"

#include <cctype>
#include <filesystem>
#include <string>

ListerOptions ParseListerOptions(const std::vector<std::string_view>& args, bool colorAdapter) {
  ListerOptions opts;
  if (args.empty()) return opts;
  std::string text(args[0]);
  // Joined without a gap, so a number may be split between the two: "d1" and "4" give 14.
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
        // Cutting at each digit gives the same low byte as cutting once at the end: d300 goes 3,
        // 30, 300 and ends as 44, while typed keeps 300.
        days = (days * 10 + (text[i] - '0')) & 0xFF;
        // The bound stops the growth at seven digits, so that a long run of digits cannot overflow
        // typed.
        if (typed < 1000000) typed = typed * 10 + (text[i] - '0');
      }
    opts.daysTyped = typed;
  }
  opts.daysAhead = static_cast<uint8_t>(days);
  return opts;
}

namespace {

std::string TakeRemind(std::string_view v, std::vector<int>& out) {
  out.clear();
  std::string bad = "--remind takes days before the due date, e.g. 7,1 (0: none)";
  if (v.empty()) return bad;
  size_t pos = 0;
  // pos may equal the size, so that a comma at the end leaves an empty part to refuse: "7," fails
  // where "7,1" gives 7 and 1.
  while (pos <= v.size()) {
    size_t comma = v.find(',', pos);
    std::string_view part = v.substr(pos, comma == std::string_view::npos ? v.npos : comma - pos);
    if (part.empty() || part.size() > 3) return bad;
    int n = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return bad;
      n = n * 10 + (c - '0');
    }
    // 0 alone means no reminder; a 0 in a list is a reminder at the start of the event.
    out.push_back(n);
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  if (out.size() == 1 && out[0] == 0) out.clear();
  return {};
}

}  // namespace

ProgramCommandLine ListerCommandLine(ListerRequest& req) {
  ProgramCommandLine cl;
  cl.program = "wxblist";
  cl.synopsis =
      "[d<days>] [m] [--print | --ics FILE [--attorney XYZ] [--remind N,...]] [--docket DIR]";
  cl.purpose = "Lists the docket due up to today plus the days given, on the screen and printed.";
  cl.options = {
      {"--ics", "", "FILE", "write what is due from today as an iCalendar file (-: stdout)",
       [&req](std::string_view v) -> std::string {
         if (v.empty()) return "--ics needs a file name (- for standard output)";
         req.calendar = true;
         // Named from where the program was started, before --docket moves elsewhere.
         req.calendarFile = v == "-" ? std::string(v) : std::filesystem::absolute(v).string();
         return {};
       }},
      {"--attorney", "", "XYZ", "with --ics: only the entries of these initials",
       [&req](std::string_view v) -> std::string {
         // An empty value is refused, so an empty attorney can stand for "not given" in the check
         // below.
         if (v.empty() || v.size() > 3) return "--attorney takes initials of 1 to 3 letters";
         req.attorney.clear();
         for (char c : v)
           req.attorney += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         return {};
       }},
      {"--remind", "", "N,...", "with --ics: reminders days before (default 7,1; 0: none)",
       [&req](std::string_view v) {
         // The list alone cannot show that the option was given: it starts as 7,1, and "--remind
         // 0" leaves it empty.
         req.remindGiven = true;
         return TakeRemind(v, req.remindDays);
       }},
      {"--print", "", "", "print the report without a terminal or a key (for cron), then end",
       [&req](std::string_view) -> std::string {
         req.print = true;
         return {};
       }},
  };
  cl.check = [&req]() -> std::string {
    if (!req.calendar && (!req.attorney.empty() || req.remindGiven))
      return "--attorney and --remind go with --ics";
    if (req.print && req.calendar) return "--print and --ics are done one at a time";
    return {};
  };
  cl.positional = [&req](std::string_view arg) -> std::string {
    req.oldArgs.emplace_back(arg);
    return {};
  };
  cl.epilogue =
      "Old-style arguments:\n"
      "  d<days>               list up to today plus <days> (default 14; with --ics a year)\n"
      "  m                     monochrome (also when NO_COLOR is set)\n";
  return cl;
}
