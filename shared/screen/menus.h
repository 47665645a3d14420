// Letter menus, the prompt bar, the message box and the small helpers menus and forms
// share. Every choice is one key read against a CharSet.
#pragma once
#include <cstdint>
#include <string_view>

#include "shared/platform/charset.h"
#include "shared/platform/pstring.h"
#include "shared/screen/screen_state.h"

// Codes ReadChoice delivers for extended keys. They coincide with control characters
// (Ctrl-R acts as F1, Ctrl-Z as F10...), which the key scheme relies on.
namespace KeyCode {
constexpr uint8_t Down = 2, Right = 4, ShiftTab = 5, Tab = 9, Enter = 13, F1 = 18, Left = 19,
                  Up = 20, Home = 21, End = 22, PgUp = 23, PgDn = 24, F2 = 25, F10 = 26, Esc = 27,
                  Refused = 255;
}

// The keys that move a bar through a list of rows.
inline constexpr CharSet kListMoveKeys{KeyCode::Up,   KeyCode::Down, KeyCode::PgUp,
                                       KeyCode::PgDn, KeyCode::Home, KeyCode::End};

// Writes the text (cut to 80) at the position relative to the current window: the first
// character in SetLetterColor(letterColor, bright), the rest in SetLetterColor(textColor,
// normal). The background is left as it is.
void DrawMenuItem(int col, int row, int letterColor, int textColor, std::string_view text);

// Flushes type-ahead, then reads keys until one whose code is in `accepted`. Letters are
// upper-cased; extended keys are translated (ListerRules: only F1, Home, Up, PgUp, End,
// Down, PgDn). A character outside the set beeps; a translated key outside it is
// ignored; an untranslated extended key beeps and flushes.
void ReadChoice(const CharSet& accepted, uint8_t& key);

// A question in a red band at the bottom of the screen, the accepted letters standing
// out; the answer comes back through ReadChoice. Texts stay within 74 characters.
void PromptBar(std::string_view text, const CharSet& accepted, uint8_t& key);

// A framed message and "Press any key to continue"; waits for one key.
void MessageBox(std::string_view text);

// Reads a key (F1 shows helpPage and reads again) and steps value within 1..max: Up,
// Right, Tab forward; Down, Shift-Tab, Left back, both wrapping; Home 1, End max. Other
// accepted keys leave the value for the caller to act on.
void StepOption(uint8_t& key, uint8_t& value, uint8_t max, const CharSet& accepted, int helpPage);

// Length of the search text for a search order: A 3, C 30, D 8, N 5, R 15, else 0.
int SearchFieldLength(char kind);
// Display name of a search order; any other kind leaves name unchanged.
void SearchOrderName(char kind, PString<8>& name);

// Reads and discards keys while any are pending.
void FlushKeyboard();
// The console bell.
void Beep();
// Today's date as YYMMDD.
void TodayText(PString<6>& text);
// A stored time ("A"/"P" then "hh:mm") in display form ("hh:mm AM", leading 0 as space);
// empty stays empty.
void TimeText(const PString<6>& stored, PString<8>& text);

// The help page shown for F1. Goes to ShowHelp unless a test installed its own.
void CallHelp(int page);
void SetHelpFunction(HelpFunction f);  // nullptr puts ShowHelp back
