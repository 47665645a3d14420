/*
 * Reads a program's arguments in two passes and moves into the docket folder. ReadCommandLine
 * first sorts the arguments into options with their values and positionals, and only then runs the
 * callbacks that take them, followed by the program's own check. Help and version are answered
 * next, and the folder is entered last, so a complaint or a help request leaves the current folder
 * alone. The folder asked for stays available through DocketFolder.
 */
#include "shared/platform/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#ifndef WXB_VERSION
#error "WXB_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

std::string docketFolder;

void Usage(const ProgramCommandLine& cl, std::ostream& to) {
  to << "Usage: " << cl.program << ' ' << cl.synopsis << '\n';
}

std::string OptionLabel(const ProgramOption& o) {
  std::string label = "  ";
  if (!o.shortName.empty()) label += std::string(o.shortName) + ", ";
  label += o.name;
  if (!o.valueName.empty()) label += " " + std::string(o.valueName);
  return label;
}

void Help(const ProgramCommandLine& cl, const std::vector<ProgramOption>& all, std::ostream& out) {
  Usage(cl, out);
  out << cl.purpose << "\n\nOptions:\n";
  for (const ProgramOption& o : all) {
    std::string label = OptionLabel(o);
    out << label;
    // The help texts start in column 25. A label of 23 characters gets one blank; one of 24 or
    // more puts its help on the next line.
    if (label.size() < 24)
      out << std::string(24 - label.size(), ' ');
    else
      out << "\n" << std::string(24, ' ');
    out << o.help << '\n';
  }
  if (!cl.epilogue.empty()) out << '\n' << cl.epilogue;
}

// The folder must exist and be a folder; answers the complaint.
std::string EnterFolder(const std::string& dir) {
  // Checked before chdir, so that a path to a plain file gets its own wording.
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0)
    return "cannot use docket folder " + dir + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "cannot use docket folder " + dir + ": not a folder";
  if (chdir(dir.c_str()) != 0)
    return "cannot use docket folder " + dir + ": " + std::strerror(errno);
  return {};
}

}  // namespace

std::string_view ProgramVersion() {
  return WXB_VERSION;
}

const std::string& DocketFolder() {
  return docketFolder;
}

int ReadCommandLine(const ProgramCommandLine& cl, int argc, const char* const* argv,
                    std::ostream& out, std::ostream& err) {
  bool wantHelp = false, wantVersion = false;
  std::string folder;
  bool folderGiven = false;
  // A copy, because the standard options are added to it. The taken list points into this vector,
  // so nothing may be added once the arguments are being read. The added callbacks refer to this
  // call's locals and must not outlive it.
  std::vector<ProgramOption> all = cl.options;
  all.push_back({"--docket", "", "DIR", "work on the docket in DIR (default: WXB_DOCKET, else .)",
                 [&](std::string_view v) -> std::string {
                   if (v.empty()) return "--docket needs a folder";
                   folder = v;
                   folderGiven = true;
                   return {};
                 }});
  all.push_back({"--help", "-h", "", "show this help and end", [&](std::string_view) {
                   wantHelp = true;
                   return std::string();
                 }});
  all.push_back({"--version", "-V", "", "show the version and end", [&](std::string_view) {
                   wantVersion = true;
                   return std::string();
                 }});

  auto complain = [&](const std::string& what) {
    err << cl.program << ": " << what << '\n';
    Usage(cl, err);
    err << "Try '" << cl.program << " --help' for more.\n";
    return kUsageExitCode;
  };

  // The whole line is read before anything is done, so that --help anywhere wins and a
  // mistake anywhere changes nothing.
  std::vector<std::pair<const ProgramOption*, std::string>> taken;
  std::vector<std::string> positionals;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Two dashes, or one dash and a single character, make an option. "-" alone and "-abc" are
    // positionals, as is everything after "--".
    bool looksLikeOption =
        !optionsEnded && arg.size() > 1 && arg[0] == '-' && (arg[1] == '-' || arg.size() == 2);
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!looksLikeOption) {
      positionals.emplace_back(arg);
      continue;
    }
    std::string_view name = arg, value;
    bool inlineValue = false;
    // Only the long form is split at "=": "--docket=abc" gives the name "--docket" and the value
    // "abc". Reading arg[1] is in range because an option has at least two characters.
    if (size_t eq = arg.find('='); arg[1] == '-' && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const ProgramOption* found = nullptr;
    // The search does not stop at the first match, so the last one counts: a standard option wins
    // over a program's option of the same name.
    for (const ProgramOption& o : all)
      if (name == o.name || (!o.shortName.empty() && name == o.shortName)) found = &o;
    if (!found) {
      // A single letter after one dash may be an old-style argument the program reads.
      if (arg[1] != '-' && cl.positional) {
        positionals.emplace_back(arg);
        continue;
      }
      return complain("unknown option " + std::string(name));
    }
    if (found->valueName.empty()) {
      if (inlineValue) return complain(std::string(found->name) + " takes no value");
    } else if (!inlineValue) {
      if (i + 1 >= argc)
        return complain(std::string(found->name) + " needs " + std::string(found->valueName));
      // The next argument is taken whatever it looks like, so "--docket --help" names a folder
      // called "--help".
      value = argv[++i];
    }
    taken.emplace_back(found, std::string(value));
  }

  // Options are taken in the order given, so a repeated --docket ends with its last value.
  // Positionals follow, even those typed before an option.
  for (auto& [option, value] : taken)
    if (std::string problem = option->take(value); !problem.empty()) return complain(problem);
  for (const std::string& p : positionals) {
    if (!cl.positional) return complain("unexpected argument " + p);
    if (std::string problem = cl.positional(p); !problem.empty()) return complain(problem);
  }
  if (cl.check)
    if (std::string problem = cl.check(); !problem.empty()) return complain(problem);
  // Reached only when no callback and no check complained. With both flags set, help is shown and
  // the version is not.
  if (wantHelp) {
    Help(cl, all, out);
    return 0;
  }
  if (wantVersion) {
    out << cl.program << " (Wexlarbourne) " << ProgramVersion() << '\n';
    return 0;
  }

  if (!folderGiven) {
    const char* env = std::getenv("WXB_DOCKET");
    // A variable that is set but empty counts as not given, and the current folder is kept.
    if (env && *env) folder = env;
  }
  // Kept as typed: once the folder has been entered, a relative path here still counts from the
  // folder the program was started in.
  docketFolder = folder;
  if (!folder.empty()) {
    if (std::string problem = EnterFolder(folder); !problem.empty()) {
      // Written without complain, because a folder that cannot be used needs no usage line.
      err << cl.program << ": " << problem << '\n';
      return kUsageExitCode;
    }
  }
  return -1;
}
