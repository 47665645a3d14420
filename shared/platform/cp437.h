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
// Stored bytes as UTF-8 text, each byte as the screen shows it (control bytes as their
// PC glyphs), for files that other programs read.
std::string Cp437ToUtf8(std::string_view bytes);
