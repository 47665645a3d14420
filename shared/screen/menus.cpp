/*
 * Draws one-key prompts and turns keystrokes into choices for menus and forms. ReadChoice is the
 * centre: it drops type-ahead, folds letters and extended keys into one-byte codes, and returns
 * only when a code is in the caller's set. PromptBar puts a window round it, and StepOption uses
 * it to move a numbered option. MessageBox reads its key straight from the console, as it has no
 * set to check. F1 pages go through CallHelp, which follows the function kept in ScreenKit.
 */
#include "shared/screen/menus.h"

#include "shared/platform/clock.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/keys.h"
#include "shared/screen/colors.h"
#include "shared/screen/help.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
// Half the length rounded with halves going up, plus 2: the half-width of the prompt bar
// and of a grown message box.
int HalfWidth(size_t length) {
  // 74 characters give 37 + 2 = 39, so a box centred on column 40 spans 1 to 79; 75 would give 40
  // and start at column 0.
  return static_cast<int>((length + 1) / 2) + 2;
}

// Wider texts would put the box off the screen.
constexpr size_t kMaxBoxText = 74;

// Text output that stops at the window's last cell instead of scrolling the window: the
// message box's second line fills its interior exactly for texts of 21 and 22 characters.
void WriteInPlace(int col, int row, std::string_view text) {
  Crt::GotoXY(col, row);
  for (char c : text) {
    Console& con = Con();
    // The cursor is compared in screen coordinates. Text beyond the last cell is dropped.
    if (con.CursorCol() == Crt::WinX2() && con.CursorRow() == Crt::WinY2()) {
      con.PutCell(con.CursorCol(), con.CursorRow(), static_cast<uint8_t>(c), Crt::TextAttr());
      return;
    }
    Crt::WriteChar(static_cast<uint8_t>(c));
  }
}

// The extended keys menus understand; 0 for any other.
uint8_t Translate(uint8_t scan) {
  // Under ListerRules, Left, Right, Shift-Tab, F2 and F10 come out as 0, so ReadChoice beeps and
  // flushes for them even when the caller's set holds their codes.
  if (ListerRules) {
    switch (scan) {
      case Scan::F1:
        return KeyCode::F1;
      case Scan::Home:
        return KeyCode::Home;
      case Scan::Up:
        return KeyCode::Up;
      case Scan::PgUp:
        return KeyCode::PgUp;
      case Scan::End:
        return KeyCode::End;
      case Scan::Down:
        return KeyCode::Down;
      case Scan::PgDn:
        return KeyCode::PgDn;
      default:
        return 0;
    }
  }
  switch (scan) {
    case Scan::Down:
      return KeyCode::Down;
    case Scan::Right:
      return KeyCode::Right;
    case Scan::ShiftTab:
      return KeyCode::ShiftTab;
    case Scan::F1:
      return KeyCode::F1;
    case Scan::Left:
      return KeyCode::Left;
    case Scan::Up:
      return KeyCode::Up;
    case Scan::Home:
      return KeyCode::Home;
    case Scan::End:
      return KeyCode::End;
    case Scan::PgUp:
      return KeyCode::PgUp;
    case Scan::PgDn:
      return KeyCode::PgDn;
    case Scan::F2:
      return KeyCode::F2;
    case Scan::F10:
      return KeyCode::F10;
    default:
      return 0;
  }
}
}  // namespace

void DrawMenuItem(int col, int row, int letterColor, int textColor, std::string_view text) {
  if (text.size() > 80) text = text.substr(0, 80);
  Crt::GotoXY(col, row);
  // An empty text has no first letter to draw; the cursor has still been moved.
  if (text.empty()) return;
  SetLetterColor(letterColor, true);
  Crt::WriteChar(static_cast<uint8_t>(text[0]));
  SetLetterColor(textColor, false);
  Crt::Write(text.substr(1));
}

void ReadChoice(const CharSet& accepted, uint8_t& key) {
  // Keys typed before the prompt was drawn must not answer it.
  FlushKeyboard();
  for (;;) {
    uint8_t ch = Con().ReadKey();
    // A 0 with nothing behind it is no extended key and is checked below like a character.
    if (ch == 0 && Con().KeyPressed()) {
      uint8_t code = Translate(Con().ReadKey());
      if (code == 0) {
        Beep();
        FlushKeyboard();
        // A caller that lists Refused in its set is told of the unknown key; for others the loop
        // goes on.
        code = KeyCode::Refused;
      }
      if (accepted.Has(code)) {
        key = code;
        return;
      }
      continue;  // a known key the caller does not want is passed over silently
    }
    // Folding comes before the test, so the set must hold capitals: a lower-case letter in it
    // could never match.
    if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
    if (accepted.Has(ch)) {
      key = ch;
      return;
    }
    Beep();
  }
}

void PromptBar(std::string_view text, const CharSet& accepted, uint8_t& key) {
  if (text.size() > kMaxBoxText) text = text.substr(0, kMaxBoxText);
  const int w = HalfWidth(text.size());
  DefineWindow(WindowSlot::kPromptBar, 40 - w, 24, 40 + w, 25, kNoFrame, Color::kRed,
               Color::kYellow);
  OpenWindow(WindowSlot::kPromptBar);
  Crt::ClrScr();
  Crt::GotoXY(3, 2);
  for (char c : text) {
    // The character is tested as written, so with capitals in the set only capitals in the text
    // stand out, wherever they occur.
    if (accepted.Has(static_cast<uint8_t>(c)))
      SetReverseColors(Color::kLightCyan, Color::kRed);
    else
      SetColors(Color::kYellow, Color::kRed);
    Crt::WriteChar(static_cast<uint8_t>(c));
  }
  ReadChoice(accepted, key);
  SetColors(Color::kYellow, Color::kRed);
  CloseWindow();
}

void MessageBox(std::string_view text) {
  if (text.size() > kMaxBoxText) text = text.substr(0, kMaxBoxText);
  const int w = HalfWidth(text.size());
  // Up to 20 characters use the fixed box. A grown one would be too narrow for the 25-character
  // prompt: w = 12 leaves 2 * 12 + 1 - 2 = 23 columns inside the frame.
  const bool fixed = w <= 12;
  if (fixed)
    DefineWindow(WindowSlot::kMessageBox, 24, 20, 56, 23, kSingleFrame, Color::kRed,
                 Color::kLightGreen);
  else
    DefineWindow(WindowSlot::kMessageBox, 40 - w, 20, 40 + w, 23, kSingleFrame, Color::kRed,
                 Color::kLightGreen);
  OpenWindow(WindowSlot::kMessageBox);
  Crt::ClrScr();
  Crt::GotoXY(fixed ? 17 - w : 2, 1);
  SetLetterColor(Color::kYellow, false);
  Crt::Write(text);
  Crt::ClrEol();
  SetLetterColor(Color::kLightGrey, false);
  WriteInPlace(fixed ? 4 : w - 12, 2, "Press any key to continue");
  // The whole keystroke is taken, so an extended key leaves no scan code behind for the
  // next reader to mistake for a character.
  if (Con().ReadKey() == 0 && Con().KeyPressed()) Con().ReadKey();
  CloseWindow();
}

void StepOption(uint8_t& key, uint8_t& value, uint8_t max, const CharSet& accepted, int helpPage) {
  for (;;) {
    ReadChoice(accepted, key);
    // F1 is handled here and never reaches the caller, but it works only if the accepted set holds
    // it.
    if (key != KeyCode::F1) break;
    CallHelp(helpPage);
  }
  switch (key) {
    case KeyCode::Up:
    case KeyCode::Right:
    case KeyCode::Tab:
      // Testing with >= also brings a value above max back to 1. With max 3, Up takes 3 to 1 and
      // Down takes 1 to 3.
      value = value >= max ? 1 : static_cast<uint8_t>(value + 1);
      break;
    case KeyCode::Down:
    case KeyCode::ShiftTab:
    case KeyCode::Left:
      value = value <= 1 ? max : static_cast<uint8_t>(value - 1);
      break;
    case KeyCode::Home:
      value = 1;
      break;
    case KeyCode::End:
      value = max;
      break;
    default:
      break;
  }
}

int SearchFieldLength(char kind) {
  switch (kind) {
    case 'A':
      return 3;
    case 'C':
      return 30;
    case 'D':
      return 8;
    case 'N':
      return 5;
    case 'R':
      return 15;
    default:
      return 0;
  }
}

void SearchOrderName(char kind, PString<8>& name) {
  // 'N' has a field length but no name here, so the caller's name must already hold something fit
  // to show.
  switch (kind) {
    case 'C':
      name = "Client";
      break;
    case 'D':
      name = "Due Date";
      break;
    case 'A':
      name = "Attorney";
      break;
    case 'R':
      name = "Ref. No.";
      break;
    default:
      break;
  }
}

void FlushKeyboard() {
  Con().FlushKeys();
}

void Beep() {
  Con().Bell();
}

void TodayText(PString<6>& text) {
  ClockReading now = TheClock().Now();
  char buf[7];
  auto two = [&](int at, int v) {
    buf[at] = static_cast<char>('0' + (v / 10) % 10);
    buf[at + 1] = static_cast<char>('0' + v % 10);
  };
  // Adding 100 keeps a negative remainder from spoiling the digits; 2007 gives "07".
  two(0, ((now.year % 100) + 100) % 100);
  two(2, now.month);
  two(4, now.day);
  text.Assign(std::string_view(buf, 6));
}

void TimeText(const PString<6>& stored, PString<8>& text) {
  if (stored.empty()) {
    text = "";
    return;
  }
  // The empty case has returned, so substr(1) is in range. "P02:30" becomes "02:30", then " 2:30",
  // then " 2:30 PM"; the space keeps the width at 8.
  std::string out(stored.view().substr(1));
  if (!out.empty() && out[0] == '0') out[0] = ' ';
  out += ' ';
  out += static_cast<char>(stored[0]);
  out += 'M';
  text = out;
}

void CallHelp(int page) {
  if (ScreenKit.help)
    ScreenKit.help(page);
  else
    ShowHelp(page);
}

void SetHelpFunction(HelpFunction f) {
  // ResetScreenKit clears this too, so a replacement must be installed after a reset.
  ScreenKit.help = f;
}
