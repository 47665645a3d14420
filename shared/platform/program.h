// Ending the program: every way out (Q, a fatal error, a missing file) goes through
// EndProgram, which restores the terminal and exits. Tests replace the exit so that an
// ending can be asserted instead of ending the test run.
#pragma once
#include <functional>
#include <stdexcept>

[[noreturn]] void EndProgram(int exitCode);

// Run by EndProgram before the exit, most recent first (the terminal backend puts its
// restore here).
void AddExitHook(std::function<void()> hook);
void ClearExitHooks();

// Replaces the final exit; a handler that returns is followed by std::exit.
void SetExitHandler(std::function<void(int)> handler);

// What tests install: EndProgram throws this instead of exiting.
struct ProgramEnded : std::runtime_error {
  explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
  int exitCode;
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
