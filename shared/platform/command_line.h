// The command line of the three programs: one table of options per program, read by one
// routine that also answers --help, --version and --docket DIR (WXB_DOCKET when the
// option is not given). It runs before the terminal is started or a file is touched, so
// that --help and a mistake on the command line leave the terminal and the folder as
// they were.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Exit code of a command line that cannot be taken (an unknown option, a missing value).
inline constexpr int kUsageExitCode = 2;

struct ProgramOption {
  std::string_view name;       // "--ics"
  std::string_view shortName;  // "-h", or empty
  std::string_view valueName;  // "FILE" for an option that takes a value; empty: none
  std::string_view help;       // one line for --help
  // Takes the value (empty for an option without one); answers a complaint, or empty when
  // the value is good.
  std::function<std::string(std::string_view value)> take;
};

struct ProgramCommandLine {
  std::string_view program;   // "wxblist"
  std::string_view synopsis;  // what follows the program name in the usage line
  std::string_view purpose;   // one line under the usage line of --help
  std::vector<ProgramOption> options;
  // Takes an argument that is not an option; empty: such an argument is a mistake.
  std::function<std::string(std::string_view arg)> positional;
  // Lines after the options in --help (the lister's old letters, say).
  std::string_view epilogue;
  // Run once every argument is taken: a complaint about how they go together, or empty.
  std::function<std::string()> check;
};

// The program's version, from the build (one place: the project's version).
std::string_view ProgramVersion();

// Reads the arguments after the program name against the table (to which it adds
// --help/-h, --version/-V and --docket DIR) and moves into the docket folder. Answers -1
// when the program is to run, or the exit code to end with: 0 after --help or --version
// (printed on out), kUsageExitCode after a mistake (the complaint and the usage line on
// err). An option's value is the next argument or follows "="; "--" ends the options.
int ReadCommandLine(const ProgramCommandLine& cl, int argc, const char* const* argv,
                    std::ostream& out, std::ostream& err);

// The docket folder asked for: --docket's value where given, else WXB_DOCKET, else empty
// (the current folder). Set by ReadCommandLine.
const std::string& DocketFolder();
