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
