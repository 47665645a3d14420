/*
 * Turns colour requests into text attributes by way of ColorTable, with fixed indexes in place of
 * the caller's under MonoScheme. The setters draw nothing themselves; they set the attribute for
 * later writing.
 */
#include "shared/screen/colors.h"

#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/screen_state.h"

namespace {
int Entry(int index) {
  // Only the low four bits count, so 17 reads entry 1 and -1 reads entry 15.
  return ColorTable[index & 15];
}
}  // namespace

void SetColors(int fg, int bg) {
  if (MonoScheme) {
    fg = 7;
    bg = 0;
  }
  Crt::TextColor(Entry(fg));
  Crt::TextBackground(Entry(bg));
}

void SetReverseColors(int fg, int bg) {
  if (MonoScheme) {
    fg = 0;
    bg = 7;
  }
  Crt::TextColor(Entry(fg));
  Crt::TextBackground(Entry(bg));
}

void SetLetterColor(int c, bool bright) {
  if (MonoScheme) {
    Crt::TextColor(Entry(bright ? 9 : 7));
    Crt::TextBackground(Entry(0));
    return;
  }
  Crt::TextColor(Entry(c));
}

void SetBackgroundColor(int bg) {
  Crt::TextBackground(Entry(MonoScheme ? 7 : bg));
}

void SetCursor(bool visible) {
  uint16_t shape = Console::kCursorHidden;
  if (visible) {
    bool colorShape = ListerRules ? ColorAdapter : !MonoScheme;
    shape = colorShape ? Console::kCursorColor : Console::kCursorMono;
  }
  Con().SetCursorShape(shape);
}
