// Add C: what date lies so many days, weeks, months or years from another, with the move
// off a weekend or holiday that a due date would get. Nothing is stored.
#include <cstdlib>
#include <string>

#include "desk/forms/form_pieces.h"
#include "desk/forms/menu_key.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_text.h"
#include "shared/calendar/holidays.h"
#include "shared/dates/date_entry.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
constexpr int kValueColumn = 30;
constexpr int kDateRow = 8, kUnitRow = 10, kCountRow = 12, kResultRow = 15, kMoveRow = 17;
constexpr int kKeyBarRow = 23, kCalendarRow = 21;
// Neither the unit choice nor the count may leave a key in MenuKey: 27 there would end
// the Add menu.

struct Unit {
  int col;
  const char* label;
  char letter;
};
// The columns follow from the label widths: " Days " is 6 wide, so " Weeks " starts at +6, and its
// 7 characters put " Months " at +13. A unit choice is a position in this table counted from 1,
// and the letter is what AddTime is given.
constexpr Unit kUnits[] = {{kValueColumn, " Days ", 'D'},
                           {kValueColumn + 6, " Weeks ", 'W'},
                           {kValueColumn + 13, " Months ", 'M'},
                           {kValueColumn + 21, " Years ", 'Y'}};

void Label(int row, std::string_view text) {
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(13, row, text);
}

// The row is cleared from the value column to its end before writing, so a shorter text leaves
// nothing of a longer one behind. On the count row this also removes the hint about the minus
// sign.
void Value(int row, std::string_view text) {
  SetColors(Color::kLightCyan, Color::kBlack);
  Crt::GotoXY(kValueColumn, row);
  Crt::ClrEol();
  Crt::Write(text);
}

void KeyBar(bool afterResult) {
  SetColors(Color::kYellow, Color::kBlack);
  Crt::GotoXY(2, kKeyBarRow);
  Crt::ClrEol();
  auto item = [](int col, std::string_view name, std::string_view word) {
    DrawKeyItem(col, kKeyBarRow, name, word);
  };
  item(2, "F1", " Help");
  if (afterResult)
    item(20, "Any key", " Another date");
  else
    item(20, std::string{'\x11', static_cast<char>(217)}, " Next");
  item(72, "Esc", " Quit");
}

void DrawScreen() {
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
  SetReverseColors(Color::kLightGreen, Color::kBlack);
  Crt::WriteAt(33, 2, " Wexlarbourne ");
  SetColors(Color::kLightRed, Color::kBlack);
  Crt::WriteAt(33, 4, "Calculate Date");
  Label(kDateRow, "Starting date:");
  Label(kUnitRow, "Add:");
  Label(kCountRow, "How many?");
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(kValueColumn + 5, kCountRow, "(a minus sign goes back)");
  // The same dates move differently under another court's calendar.
  Crt::WriteAt(13, kCalendarRow, std::string("Holidays: ") + HolidayCalendarName(CourtCalendar));
  KeyBar(false);
}

// `chosen` counts from 0, while the choice passed around elsewhere counts from 1. The four labels
// are redrawn on each call so that the earlier highlight disappears.
void DrawUnits(int chosen) {
  SetColors(Color::kLightCyan, Color::kBlack);
  for (int i = 0; i < 4; ++i) {
    if (i == chosen)
      SetReverseColors(Color::kYellow, Color::kBlue);
    else
      SetColors(Color::kLightCyan, Color::kBlack);
    Crt::WriteAt(kUnits[i].col, kUnitRow, kUnits[i].label);
  }
}

// False on Esc.
bool ChooseUnit(uint8_t& choice) {
  const CharSet keys = CharSet::Of("DMWY")
                           .Add(KeyCode::Right)
                           .Add(KeyCode::Left)
                           .Add(KeyCode::Tab)
                           .Add(KeyCode::ShiftTab)
                           .Add(KeyCode::Enter)
                           .Add(KeyCode::F1)
                           .Add(KeyCode::Esc);
  // Esc and Enter are tested before the letters, and any other key goes round again with the
  // labels drawn afresh for the current choice. A letter both picks and confirms: M matches the
  // third table row, sets the choice to 3 and returns without waiting for Enter.
  while (true) {
    DrawUnits(choice - 1);
    uint8_t key = 0;
    StepOption(key, choice, 4, keys, HelpPage::kCalculateDate);
    if (key == KeyCode::Esc) return false;
    if (key == KeyCode::Enter) return true;
    for (int i = 0; i < 4; ++i)
      if (key == static_cast<uint8_t>(kUnits[i].letter)) {
        choice = static_cast<uint8_t>(i + 1);
        DrawUnits(i);
        return true;
      }
  }
}

// One calculation; false when the user left with Esc.
bool CalculateOnce(DateText& start, uint8_t& unitChoice) {
  DrawScreen();
  uint8_t key = 0;
  EnterDate(start, kValueColumn, kDateRow, Color::kLightCyan, Color::kBlue, "LDT", key);
  if (key == KeyCode::Esc) return false;
  Value(kDateRow, LongDateText(start.view()).view());
  if (!ChooseUnit(unitChoice)) return false;

  HelpContext = HelpTopic::kCalculateCount;  // F1: this screen's page
  PString<3> count;
  // Three characters are the limit, sign included, so the amount lies between -99 and 999 and the
  // later cast to int16_t loses nothing.
  EditNumber(count, 3, kValueColumn, kCountRow, Color::kLightCyan, Color::kBlue, kFormFieldExits,
             key);
  if (key == KeyCode::Esc) return false;
  // An empty field gives 0, and the calculation then starts and lands on the same day.
  const int amount = std::atoi(count.str().c_str());
  std::string unitWord(kUnits[unitChoice - 1].label);
  // The plural s is the second character from the end of each label. In " Weeks ", 7 long,
  // position 5 is erased, and an amount of 1 reads "1 Week".
  if (amount == 1 || amount == -1) unitWord.erase(unitWord.size() - 2, 1);  // " Day "
  Value(kCountRow, std::to_string(amount) + unitWord);

  // The arithmetic without the move first, so that the day it lands on can be shown too.
  DateText landed = start;
  HelpContext = HelpTopic::kReservedDates;
  AddTime(landed, kUnits[unitChoice - 1].letter, static_cast<int16_t>(amount));
  HelpContext = HelpTopic::kCalculateCount;  // F1: this screen's page
  // CheckDueDate works on a copy so that `landed` keeps the day before the move. Comparing the two
  // afterwards tells whether a move took place.
  DateText result = landed;
  CheckDueDate(result);

  Label(kResultRow, "New date:");
  Value(kResultRow, LongDateText(result.view()).view());
  PString<255> closed;
  // The extra line appears only when the day landed on is itself found closed. If the due date
  // rule left it alone, both dates are equal and the text says that it was kept there instead of
  // where it moved from.
  if (FindHoliday(landed.view(), closed)) {
    const bool moved = !(result == landed);
    Label(kMoveRow, moved ? "Moved from:" : "Falls on:");
    Value(kMoveRow, LongDateText(landed.view()).str() + " (" + closed.str() + ")" +
                        (moved ? "" : ", kept there"));
  }
  KeyBar(true);
  // The key goes into the local variable, as the note on MenuKey at the top demands. Esc makes the
  // result false and ends the module's loop; another key starts a new calculation.
  ReadChoice(CharSet().AddRange(1, 255), key);
  return key != KeyCode::Esc;
}
}  // namespace

void CalculateDateModule() {
  const uint8_t savedContext = HelpContext;
  // Both variables live outside the loop, so the next round begins with the date and unit used
  // last.
  DateText start;  // empty: today
  uint8_t unitChoice = 1;
  while (true) {
    // Set on every pass, because CalculateOnce leaves the count field's topic behind. The caller's
    // topic is put back once, after the loop, whichever field was left with Esc.
    HelpContext = HelpTopic::kDatesOnly;
    if (!CalculateOnce(start, unitChoice)) break;
  }
  HelpContext = savedContext;
}
