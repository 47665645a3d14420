// How a PC text attribute (foreground in the low four bits, background in bits 4-6,
// blink in bit 7) is shown on a terminal of a given colour depth.
#pragma once
#include <cstdint>

enum class ColorDepth {
  kSixteen,  // 16 colours: the bright foregrounds are colours 8-15
  kEight,    // 8 colours: bright foregrounds through bold
  kMono,     // no colours: reverse, bold and underline stand in
};

struct CellLook {
  int fg = 7;  // terminal (ANSI) colour numbers; unused under kMono
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool blank = false;  // the text cannot be seen (the PC showed nothing)
  bool operator==(const CellLook&) const = default;
};

// PC colour numbers have blue in bit 0 and red in bit 2; the terminal's have them the
// other way round. Intensity (bit 3) stays where it is.
int PcToTerminalColor(int pc);

CellLook LookOf(uint8_t attr, ColorDepth depth);

// Colour pair number of a terminal foreground and background for the depth's palette
// size (16 or 8): light grey on black, the usual text, is pair 0.
int PairOf(int fg, int bg, int paletteSize);
