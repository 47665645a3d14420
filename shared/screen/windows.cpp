/*
 * Keeps a stack of text windows over one screen image. A descriptor is stored per slot first;
 * opening a window pushes a level holding the cursor and a copy of the image, then activates the
 * slot, and closing unwinds those steps in reverse. Both go through the same activation routine,
 * which sets the clipping area and colours and draws only for a fresh window.
 */
#include "shared/screen/windows.h"

#include <cstdlib>
#include <cstring>

#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/screen/screen_state.h"

namespace {
struct FrameChars {
  uint8_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
constexpr FrameChars kSingle{218, 196, 191, 179, 192, 217};
constexpr FrameChars kDouble{201, 205, 187, 186, 200, 188};

// Drawn with the BIOS teletype so each frame cell keeps the attribute the clear gave it.
void DrawFrame(const FrameChars& f, int width, int height) {
  Crt::GotoXY(1, 1);
  Crt::Teletype(f.topLeft);
  for (int col = 2; col <= width - 1; ++col) Crt::Teletype(f.horizontal);
  Crt::Teletype(f.topRight);
  for (int row = 2; row <= height - 1; ++row) {
    Crt::GotoXY(1, row);
    Crt::Teletype(f.vertical);
    Crt::GotoXY(width, row);
    Crt::Teletype(f.vertical);
  }
  Crt::GotoXY(1, height);
  Crt::Teletype(f.bottomLeft);
  for (int col = 2; col <= width - 1; ++col) Crt::Teletype(f.horizontal);
  Crt::Teletype(f.bottomRight);
}

}  // namespace

void DefineWindow(int slot, int x1, int y1, int x2, int y2, int frame, int background,
                  int foreground) {
  if (slot < 0 || slot >= kWindowSlots) return;
  WindowDescriptor d{static_cast<int16_t>(x1),        static_cast<int16_t>(y1),
                     static_cast<int16_t>(x2),        static_cast<int16_t>(y2),
                     static_cast<int16_t>(frame),     static_cast<int16_t>(background),
                     static_cast<int16_t>(foreground)};
  WindowSlots[slot] = d;
  CurrentWindow = d;
}

void ActivateWindow(int slot, char mode) {
  // Depth counts here, so OpenWindow must push its level before activating, or the first window
  // would get the default descriptor.
  const bool useSlot = slot > 0 && slot < kWindowSlots && WindowStack.depth != 0;
  CurrentWindow = useSlot ? WindowSlots[slot] : kDefaultWindow;
  const WindowDescriptor& d = CurrentWindow;
  Crt::SetWindow(d.x1, d.y1, d.x2, d.y2);
  if (!MonoScheme) {
    // A negative frame swaps the two colours for the clear and the frame only; the text colours
    // set at the end are unswapped.
    if (d.frame < 0) {
      Crt::TextBackground(d.foreground);
      Crt::TextColor(d.background);
    } else {
      Crt::TextBackground(d.background);
      Crt::TextColor(d.foreground);
    }
  }
  const bool fresh = mode == 'N';
  if (fresh) Crt::ClrScr();
  const int frame = std::abs(d.frame);
  // The frame is drawn while the window still covers its full area, in coordinates relative to it:
  // columns 10 to 29 give a width of 20.
  if (fresh && (frame == kSingleFrame || frame == kDoubleFrame))
    DrawFrame(frame == 1 ? kSingle : kDouble, d.x2 - d.x1 + 1, d.y2 - d.y1 + 1);
  // Any nonzero frame value insets the text area by one cell per side, even one that draws no
  // border.
  if (d.frame != 0) {
    Crt::SetWindow(d.x1 + 1, d.y1 + 1, d.x2 - 1, d.y2 - 1);
    Crt::GotoXY(1, 1);
  }
  if (MonoScheme) {
    Crt::TextColor(ColorTable[Color::kLightGrey]);
    Crt::TextBackground(ColorTable[Color::kBlack]);
  } else {
    Crt::TextBackground(d.background);
    Crt::TextColor(d.foreground);
  }
}

void OpenWindow(int slot) {
  if (WindowStack.depth >= kMaxWindowDepth) return;
  WindowLevel& level = WindowStack.levels[++WindowStack.depth];
  level.slot = slot;
  // Read before activation, which moves the cursor.
  level.cursorX = Crt::WhereX();
  level.cursorY = Crt::WhereY();
  level.image = std::make_unique<uint8_t[]>(Console::kImageBytes);
  std::memcpy(level.image.get(), Con().Image(), Console::kImageBytes);
  ActivateWindow(slot, 'N');
}

void CloseWindow() {
  if (WindowStack.depth == 0) return;
  WindowLevel& level = WindowStack.levels[WindowStack.depth];
  std::memcpy(Con().Image(), level.image.get(), Console::kImageBytes);
  level.image.reset();
  const int x = level.cursorX, y = level.cursorY;
  --WindowStack.depth;
  // 'R' leaves the image just restored untouched. The cursor follows last, since activating a
  // framed window homes it.
  ActivateWindow(WindowStack.levels[WindowStack.depth].slot, 'R');
  Crt::GotoXY(x, y);
}
