// The sixteen colours of the PC text attribute by name. A raw colour (window descriptors,
// the Crt calls) is the colour itself; a colour index (the screen kit's setters) names the
// entry of ColorTable that the identity table fills with that colour, and a customised
// table may show something else there.
#pragma once

namespace Color {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kDarkGrey = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
// A text colour with the blink bit (Crt::TextColor): the "please hang on" messages.
inline constexpr int kBlink = 16;
inline constexpr int kBlinkingLightGreen = kBlink + kLightGreen;  // 26
inline constexpr int kBlinkingLightCyan = kBlink + kLightCyan;    // 27
inline constexpr int kBlinkingYellow = kBlink + kYellow;          // 30
}  // namespace Color
