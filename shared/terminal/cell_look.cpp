#include "shared/terminal/cell_look.h"

int PcToTerminalColor(int pc) {
  pc &= 15;
  return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

CellLook LookOf(uint8_t attr, ColorDepth depth) {
  CellLook look;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  look.blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColorDepth::kSixteen:
      look.fg = PcToTerminalColor(fg);
      look.bg = PcToTerminalColor(bg);
      break;
    case ColorDepth::kEight:
      look.fg = PcToTerminalColor(fg & 7);
      look.bg = PcToTerminalColor(bg);
      look.bold = (fg & 8) != 0;
      break;
    case ColorDepth::kMono:
      // As the monochrome adapter did: nothing on black or grey on grey cannot be seen,
      // a lit background is reverse video, blue text underlined, intensity bold.
      if ((attr & 0x77) == 0 || (attr & 0x77) == 0x77) {
        look.blank = true;
        break;
      }
      look.reverse = bg != 0;
      look.bold = (fg & 8) != 0;
      look.underline = !look.reverse && (fg & 7) == 1;
      break;
  }
  return look;
}

int PairOf(int fg, int bg, int paletteSize) {
  return bg * paletteSize + (fg ^ 7);
}
