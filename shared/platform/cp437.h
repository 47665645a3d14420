// The PC character set (code page 437) against Unicode.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

char32_t Cp437ToUnicode(uint8_t ch);
// A plain ASCII stand-in, for terminals whose locale is not UTF-8.
char Cp437ToAscii(uint8_t ch);
// The code page 437 byte of a typed character, or -1 when the character set lacks it.
// Control characters below 32 are not mapped here: they arrive as themselves.
int UnicodeToCp437(char32_t u);
// Text in the PC character set as UTF-8, for files and programs of this system: printable
// bytes become their characters; control bytes (below 32, and 127) stay as they are.
std::string Cp437TextToUtf8(std::string_view text);
