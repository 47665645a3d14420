#include "shared/platform/program.h"

#include <cstdlib>
#include <vector>

namespace {
std::vector<std::function<void()>>& Hooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
std::function<void(int)>& Handler() {
  static std::function<void(int)> handler;
  return handler;
}
}  // namespace

void AddExitHook(std::function<void()> hook) { Hooks().push_back(std::move(hook)); }
void ClearExitHooks() { Hooks().clear(); }
void SetExitHandler(std::function<void(int)> handler) { Handler() = std::move(handler); }

void EndProgram(int exitCode) {
  auto hooks = std::move(Hooks());
  Hooks().clear();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  if (Handler()) Handler()(exitCode);
  std::exit(exitCode);
}

void ThrowOnProgramEnd() {
  SetExitHandler([](int code) { throw ProgramEnded(code); });
}
