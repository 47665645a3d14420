// The one-line field editor every typed value goes through: always inserting, no
// scrolling, left by one of the exit keys the caller names. Extended keys have a table
// of their own here, unlike ReadChoice's.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/platform/charset.h"
#include "shared/platform/pstring.h"

// Key codes inside EditField besides the ordinary characters (Enter 13, Esc 27, Tab 9,
// Backspace 8, Ctrl-Backspace 127, Ctrl-X 24 ...).
namespace FieldKey {
constexpr uint8_t Home = 1, Right = 4, ShiftTab = 5, End = 6, Del = 7, Backspace = 8, Tab = 9,
                  Enter = 13, F9 = 17, Left = 19, CtrlX = 24, F2 = 25, F10 = 26, Esc = 27,
                  CtrlBackspace = 127, Other = 255;
}

// The keys that leave a field of a form: back (Shift-Tab), on to the next field (Tab,
// Enter, Ctrl-X), done (F10) and away (Esc).
inline constexpr CharSet kFormFieldExits{FieldKey::ShiftTab, FieldKey::Tab, FieldKey::Enter,
                                         FieldKey::CtrlX,    FieldKey::F10, FieldKey::Esc};
// Tab, Enter or Ctrl-X: on to the next field.
constexpr bool IsNextFieldKey(uint8_t key) {
  return key == FieldKey::Tab || key == FieldKey::Enter || key == FieldKey::CtrlX;
}

// The help page F1 shows for a HelpContext letter.
int HelpPageFor(uint8_t context);

// Edits `text` (at most maxLen characters) in the field whose first character is at
// (col, row) of the current window, in the colours the caller set, until a key of
// `exitKeys` is pressed; that key comes back in `key`. Typing at the start of a field
// replaces its content; a full field drops its last character to take a new one.
void EditText(std::string& text, int maxLen, int col, int row, const CharSet& exitKeys,
              uint8_t& key);

template <size_t N>
void EditField(PString<N>& text, int maxLen, int col, int row, const CharSet& exitKeys,
               uint8_t& key) {
  std::string s(text.view());
  EditText(s, std::min<int>(maxLen, static_cast<int>(N)), col, row, exitKeys, key);
  text = s;
}

// A signed whole number typed as text in colours fg on bg (reversed): "0" starts blank,
// empty gives "0", a leading "+" is dropped. Anything else than digits (and one leading
// sign) is refused with a message and typed again. Esc returns the text as typed.
void EditNumberText(std::string& text, int maxLen, int col, int row, int fg, int bg,
                    const CharSet& exitKeys, uint8_t& key);

template <size_t N>
void EditNumber(PString<N>& text, int maxLen, int col, int row, int fg, int bg,
                const CharSet& exitKeys, uint8_t& key) {
  std::string s(text.view());
  EditNumberText(s, std::min<int>(maxLen, static_cast<int>(N)), col, row, fg, bg, exitKeys, key);
  text = s;
}

// a-z turned into A-Z; at most 80 characters.
PString<80> UpperCaseText(std::string_view text);
// n copies of ch (n below 0 counts as 0); at most 80.
PString<80> RepeatChar(char ch, int n);
