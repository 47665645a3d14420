// The command-line routine every program runs before it starts the terminal.
#include "shared/platform/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What one run leaves behind, as plain strings a test can compare. The option callbacks fill file
// and level, so both stay empty when their option is not taken.
struct Outcome {
  int code;
  std::string out, err;
  std::string file, level;  // what the options took
  std::vector<std::string> positionals;
};

// A program with one option taking a value, one taking none, and old-style arguments
// when `positional` is set.
Outcome Read(std::vector<const char*> args, bool positional = true) {
  Outcome r;
  ProgramCommandLine cl;
  cl.program = "wxbtest";
  cl.synopsis = "[--file FILE] [--loud]";
  cl.purpose = "A test program.";
  cl.options = {{"--file", "", "FILE", "the file",
                 [&r](std::string_view v) -> std::string {
                   // A non-empty return refuses the value and becomes the complaint printed after
                   // "wxbtest: "; an empty one accepts it.
                   if (v == "bad") return "--file will not take bad";
                   r.file = v;
                   return {};
                 }},
                {"--loud", "", "", "louder", [&r](std::string_view) {
                   // Appending instead of assigning lets a test notice a second call, which would
                   // leave "loudloud".
                   r.level += "loud";
                   return std::string();
                 }}};
  // With cl.positional left unset a stray word is a mistake, and "-x" becomes an unknown option
  // instead of an argument.
  if (positional)
    cl.positional = [&r](std::string_view a) {
      r.positionals.emplace_back(a);
      return std::string();
    };
  // The program name takes the place of argv[0], so the tests list only what follows it. args is a
  // copy, which leaves the caller's list alone.
  args.insert(args.begin(), "wxbtest");
  std::ostringstream out, err;
  r.code = ReadCommandLine(cl, static_cast<int>(args.size()), args.data(), out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(CommandLine, OptionsValuesAndOldStyleArguments) {
  // A docket folder set in the shell that runs the tests would otherwise be taken up here and move
  // the process.
  unsetenv("WXB_DOCKET");
  Outcome r = Read({"d7", "--file", "a.ics", "--loud", "m", "-x"});
  // -1 tells the program to carry on; 0 and kUsageExitCode are codes to end with.
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(r.file, "a.ics");
  EXPECT_EQ(r.level, "loud");
  // Single-letter dash arguments the table does not know are the program's own.
  EXPECT_EQ(r.positionals, (std::vector<std::string>{"d7", "m", "-x"}));
  EXPECT_TRUE(r.out.empty());
  EXPECT_TRUE(r.err.empty());

  // A lone "-" is an ordinary argument. The first "--" is swallowed, so just "-" and "--loud"
  // reach the positionals.
  r = Read({"--file=b.ics", "-", "--", "--loud"});
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(r.file, "b.ics");
  EXPECT_EQ(r.level, "");  // after "--" nothing is an option
  EXPECT_EQ(r.positionals, (std::vector<std::string>{"-", "--loud"}));

  // A value may itself start with a dash ("-" for standard output).
  r = Read({"--file", "-"});
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(r.file, "-");
}

TEST(CommandLine, MistakesGiveTheUsageAndExitCode2) {
  struct Case {
    std::vector<const char*> args;
    bool positional;
    const char* complaint;
  };
  const Case cases[] = {
      {{"--nope"}, true, "unknown option --nope"},
      {{"--file"}, true, "--file needs FILE"},
      {{"--loud=yes"}, true, "--loud takes no value"},
      {{"--file", "bad"}, true, "--file will not take bad"},
      {{"stray"}, false, "unexpected argument stray"},
      {{"-x"}, false, "unknown option -x"},
      {{"--docket"}, true, "--docket needs DIR"},
      // A mistake anywhere wins over --help: nothing is taken for granted.
      {{"--help", "--nope"}, true, "unknown option --nope"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complaint);
    Outcome r = Read(c.args, c.positional);
    EXPECT_EQ(r.code, kUsageExitCode);
    // The newline belongs to the match, so a complaint with extra words at its end fails.
    EXPECT_NE(r.err.find(std::string("wxbtest: ") + c.complaint + "\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Usage: wxbtest [--file FILE] [--loud]\n"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(CommandLine, HelpAndVersionEndWithZero) {
  Outcome r = Read({"--help"});
  EXPECT_EQ(r.code, 0);
  // --docket, --help and --version are missing from the table in Read, so ReadCommandLine has to
  // list them itself.
  for (const char* line :
       {"Usage: wxbtest [--file FILE] [--loud]\n", "A test program.\n", "  --file FILE", "  --loud",
        "  --docket DIR", "  -h, --help", "  -V, --version"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line;
  EXPECT_TRUE(r.err.empty());
  // The stray word still counts as a mistake although -h follows it; without it the same -h ends
  // with 0.
  EXPECT_EQ(Read({"stray", "-h"}, false).code, kUsageExitCode);
  EXPECT_EQ(Read({"-h"}, false).code, 0);

  r = Read({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "wxbtest (Wexlarbourne) " + std::string(ProgramVersion()) + "\n");
  EXPECT_TRUE(std::regex_match(std::string(ProgramVersion()), std::regex(R"(\d+\.\d+\.\d+)")));
  EXPECT_EQ(Read({"-V"}).code, 0);
}

TEST(CommandLine, DocketFolderFromTheOptionOrTheEnvironment) {
  char tmpl[] = "/tmp/wxb-cmdline-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  // The working folder is reported with symbolic links resolved, so base must be resolved too or
  // the comparisons fail where /tmp is a link.
  fs::path base = fs::canonical(tmpl);
  fs::create_directory(base / "opt");
  fs::create_directory(base / "env");
  std::ofstream(base / "plain") << "x";
  // The working folder belongs to the whole process and outlives each Read, so it is kept here and
  // put back between the steps.
  fs::path old = fs::current_path();

  setenv("WXB_DOCKET", (base / "env").c_str(), 1);
  EXPECT_EQ(Read({}).code, -1);
  EXPECT_EQ(fs::current_path(), base / "env");
  EXPECT_EQ(DocketFolder(), (base / "env").string());

  fs::current_path(old);
  EXPECT_EQ(Read({"--docket", (base / "opt").c_str()}).code, -1);
  EXPECT_EQ(fs::current_path(), base / "opt");  // the option beats the environment

  fs::current_path(old);
  // One path does not exist and the other is a file. WXB_DOCKET still names env, so staying in old
  // also shows that a refused option does not fall back on the environment.
  for (fs::path bad : {base / "missing", base / "plain"}) {
    SCOPED_TRACE(bad.string());
    Outcome r = Read({"--docket", bad.c_str()});
    EXPECT_EQ(r.code, kUsageExitCode);
    EXPECT_NE(r.err.find("cannot use docket folder " + bad.string()), std::string::npos) << r.err;
    EXPECT_EQ(fs::current_path(), old);
  }
  // --help does not move.
  EXPECT_EQ(Read({"--docket", (base / "opt").c_str(), "--help"}).code, 0);
  EXPECT_EQ(fs::current_path(), old);

  // With neither source left, DocketFolder must be empty again even though earlier reads had set
  // it.
  unsetenv("WXB_DOCKET");
  EXPECT_EQ(Read({}).code, -1);
  EXPECT_EQ(fs::current_path(), old);
  EXPECT_EQ(DocketFolder(), "");
  fs::remove_all(base);
}

}  // namespace
