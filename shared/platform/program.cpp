/*
 * Carries the program to its end. A stop request only sets a flag; ServeStopRequest acts on it and
 * finishes in EndProgram, which runs the exit hooks, then the exit handler, then exits. The idle
 * watch runs apart from this and shares only the reset.
 */
#include "shared/platform/program.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace {
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
std::function<void(int, std::string_view)>& Handler() {
  static std::function<void(int, std::string_view)> handler;
  return handler;
}
volatile std::sig_atomic_t gStopRequested = 0;
bool gServingStop = false;
std::function<void()>& StopHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void AddExitHook(std::function<void()> hook) {
  Hooks().push_back(std::move(hook));
}
void ClearExitHooks() {
  Hooks().clear();
}
void SetExitHandler(std::function<void(int, std::string_view)> handler) {
  Handler() = std::move(handler);
}

void EndProgram(int exitCode, std::string_view notice) {
  // The list is emptied before the first hook runs, so a hook that ends the program again does not
  // start the same hooks over. The last added runs first.
  auto hooks = std::move(Hooks());
  Hooks().clear();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  if (Handler()) Handler()(exitCode, notice);
  // Reached only when the handler returns; the one ThrowOnProgramEnd sets throws instead.
  std::exit(exitCode);
}

void ThrowOnProgramEnd() {
  SetExitHandler([](int code, std::string_view notice) { throw ProgramEnded(code, notice); });
}

void RequestStop() {
  gStopRequested = 1;
}
bool StopRequested() {
  return gStopRequested != 0;
}
void SetStopHandler(std::function<void()> handler) {
  StopHandler() = std::move(handler);
}

void ServeStopRequest() {
  if (!gStopRequested) return;
  gStopRequested = 0;
  // The handler may itself wait (a closing message, a fatal error box) and so come back
  // here: a second request then must not start it over again.
  if (gServingStop || !StopHandler()) EndProgram(0);
  gServingStop = true;
  struct Done {
    // Runs on a throw too, so a later request finds the handler free again.
    ~Done() { gServingStop = false; }
  } done;
  StopHandler()();
  EndProgram(0);
}

static std::function<void()>& IdleWatch() {
  static std::function<void()> watch;
  return watch;
}

void SetIdleWatch(std::function<void()> watch) {
  IdleWatch() = std::move(watch);
}

void ServeIdleWatch() {
  static std::chrono::steady_clock::time_point last{};
  if (!IdleWatch()) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last < std::chrono::seconds(1)) return;
  // Set before the call, so a watch that comes back here within the second is not started again.
  last = now;
  IdleWatch()();
}

void ResetStopRequest() {
  gStopRequested = 0;
  gServingStop = false;
  StopHandler() = nullptr;
  IdleWatch() = nullptr;
}
