// Ending the program: every way out (Q, a fatal error, a missing file) goes through
// EndProgram, which restores the terminal and exits. Tests replace the exit so that an
// ending can be asserted instead of ending the test run.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A notice (a failure told in a line) goes with the ending to the exit handler, which
// shows it once the exit hooks have put the terminal back.
[[noreturn]] void EndProgram(int exitCode, std::string_view notice = {});

// Exit codes of the three programs, so that a script can tell a failure from success and
// one failure from another. A failure on another file (configuration, codes, help
// pages, the printer) ends with that failure's DOS code instead (2-17, 100-162).
namespace ExitCode {
inline constexpr int kOk = 0;
inline constexpr int kNoTerminal = 1;        // not started: no terminal to run in
inline constexpr int kUsage = 2;             // a mistake on the command line
inline constexpr int kNotClosed = 65;        // not closed properly, or an index damaged
inline constexpr int kFilesMissing = 66;     // docket files missing
inline constexpr int kInUse = 69;            // someone else is using the docket
inline constexpr int kCannotWrite = 73;      // the docket can only be read, or not opened
inline constexpr int kFatal = 74;            // the fatal error report (DIVURIR.ERR)
inline constexpr int kPrinterNotReady = 75;  // wxblist --print: the printer is not ready
inline constexpr int kFaultyConfig = 78;     // wxblist --print: faulty printer codes
}  // namespace ExitCode

// Run by EndProgram before the exit, most recent first (the terminal backend puts its
// restore here).
void AddExitHook(std::function<void()> hook);
void ClearExitHooks();

// Replaces the final exit; a handler that returns is followed by std::exit. It is given
// the exit code and the notice EndProgram was given (empty if none).
void SetExitHandler(std::function<void(int exitCode, std::string_view notice)> handler);

// What tests install: EndProgram throws this instead of exiting.
struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int code, std::string_view why = {})
      : std::runtime_error("program ended"), exitCode(code), notice(why) {}
  int exitCode;
  std::string notice;  // what EndProgram was given to tell
};
void ThrowOnProgramEnd();

// Stop requests. A signal (SIGINT, SIGTERM, SIGHUP) or a terminal that went away asks the
// program to stop; nothing is written from the signal handler, which only records the
// request with RequestStop (async-signal-safe). The request is served at the program's
// next wait for a key or pause: the console calls ServeStopRequest there, which runs the
// stop handler and then EndProgram(0) should the handler return. The default handler
// calls EndProgram(0); a program installs one that closes its files first. A program busy
// elsewhere (no wait) notices the request at its next wait. A stop requested while the
// handler itself waits ends the program at once.
void RequestStop();
bool StopRequested();
// An empty handler puts the default back.
void SetStopHandler(std::function<void()> handler);
// Does nothing unless a stop was requested; otherwise clears the request and stops.
void ServeStopRequest();
// Back to the start-up state: no request pending, the default handler.
void ResetStopRequest();

// A check the program wants made now and then while it waits for a key (at most once a
// second): the console calls ServeIdleWatch where it serves stop requests.
void SetIdleWatch(std::function<void()> watch);
void ServeIdleWatch();
