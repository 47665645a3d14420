/*
 * Holds the backend-independent part of the console: the blank starting image, the cursor limits
 * and the two-step delivery of extended keys. Backends supply WaitKey and KeyReady. SetConsole
 * must install one before Con is used, or Con throws.
 */
#include "shared/platform/console.h"

#include <stdexcept>

namespace {
Console* gConsole = nullptr;
void (*gKeyWaitHook)() = nullptr;
}  // namespace

void SetKeyWaitHook(void (*hook)()) {
  gKeyWaitHook = hook;
}

Console::Console() {
  for (int i = 0; i < kImageBytes; i += 2) {
    image_[i] = ' ';
    image_[i + 1] = 0x07;
  }
}

void Console::SetCursorPos(int col, int row) {
  cursorCol_ = col < 1 ? 1 : (col > kCols ? kCols : col);
  cursorRow_ = row < 1 ? 1 : (row > kRows ? kRows : row);
}

uint8_t Console::ReadKey() {
  // The second half of an extended key is handed out first, without running the hook or waiting.
  if (pendingScan_ >= 0) {
    uint8_t s = static_cast<uint8_t>(pendingScan_);
    pendingScan_ = -1;
    return s;
  }
  if (gKeyWaitHook) gKeyWaitHook();
  Present();
  Key k = WaitKey();
  if (k.extended) {
    pendingScan_ = k.scan;
    return 0;
  }
  return k.ch;
}

bool Console::KeyPressed() {
  return pendingScan_ >= 0 || KeyReady();
}

void Console::FlushKeys() {
  while (KeyPressed()) ReadKey();
}

Console& Con() {
  if (!gConsole) throw std::logic_error("no console installed");
  return *gConsole;
}
void SetConsole(Console* console) {
  gConsole = console;
}
bool HaveConsole() {
  return gConsole != nullptr;
}
