// Scan codes of the extended keys, as the PC keyboard delivered them after a 0 byte.
#pragma once
#include <cstdint>

namespace Scan {
constexpr uint8_t ShiftTab = 0x0F;
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41,
                  F8 = 0x42, F9 = 0x43, F10 = 0x44;
constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F,
                  Down = 0x50, PgDn = 0x51, Ins = 0x52, Del = 0x53;
}  // namespace Scan

namespace Ascii {
constexpr uint8_t Bell = 7, Backspace = 8, Tab = 9, Enter = 13, Esc = 27, CtrlBackspace = 127;
}
