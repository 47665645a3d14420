/*
 * Changes a due date in place, through a menu of quick options or a window that adds a number of
 * days, weeks, months or years. DateEditingOptions reads one choice, closes its window and only
 * then acts on it, so the next window or field is drawn over the form. The key it leaves tells the
 * form where to go next. AddTimeWindow keeps a copy of the starting date for undoing and reports
 * its own keys in the shared MenuKey.
 */
#include "desk/entry/date_options.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "desk/forms/menu_key.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kDateRow = 14;

// The same rule as DateColumn in entry_form.cpp. If only one changed, the date would be typed in
// one place and shown in another.
int FormDateColumn() {
  return HelpContext == HelpTopic::kDatesOnlyShifted ? 28 : 25;
}

void WriteIn(int fg, int bg, int col, int row, std::string_view text) {
  SetColors(fg, bg);
  Crt::WriteAt(col, row, text);
}

std::string Framed(std::string_view date) {
  return " " + ShortDateText(date).str() + " ";
}

std::string EnterSymbol() {
  return std::string{'\x11', static_cast<char>(217)};
}

// Drawn afresh on each pass of AddTimeWindow: it blanks the new date and brings back the key
// legend on row 10, which the pass before had overwritten.
void DrawAddTimeTexts(const PString<6>& date) {
  SetColors(Color::kWhite, Color::kRed);
  Crt::WriteAt(18, 2, " Add Time ");
  SetLetterColor(Color::kWhite, false);
  WriteIn(Color::kBlue, Color::kCyan, 3, 4, "Old Date: ");
  SetColors(Color::kYellow, Color::kBlue);
  Crt::Write(Framed(date.view()));
  WriteIn(Color::kBlue, Color::kCyan, 26, 4, "New Date:           ");
  WriteIn(Color::kBlue, Color::kCyan, 3, 6, "Add:  ");
  WriteIn(Color::kBlue, Color::kCyan, 15, 8, "How many?");
  for (auto [col, keyName, word] : {std::tuple{2, "F1", "  Help"}, {36, "ESC", "  Quit"}}) {
    Crt::GotoXY(col, 12);
    SetLetterColor(Color::kBlack, true);
    Crt::Write(keyName);
    SetLetterColor(Color::kRed, false);
    Crt::Write(word);
  }
  Crt::GotoXY(9, 10);
  SetReverseColors(Color::kBlack, Color::kLightGrey);
  Crt::Write(std::string(" ") + '\x1b' + " " + '\x1a' + ", TAB");
  SetReverseColors(Color::kRed, Color::kLightGrey);
  Crt::Write("  Choose    ");
  SetReverseColors(Color::kBlack, Color::kLightGrey);
  Crt::Write(EnterSymbol());
  SetReverseColors(Color::kRed, Color::kLightGrey);
  Crt::Write("  Select ");
}

struct UnitChoice {
  int col;
  const char* label;
  char unit;
};
// The columns match the plain row of labels written from column 9 in AddTimeWindow. " Weeks "
// begins 6 characters into that text, so it stands at 9 + 6 = 15. A change to one needs the other
// changed too, or the highlight lands beside its word.
constexpr UnitChoice kUnits[] = {
    {9, " Days ", 'D'}, {15, " Weeks ", 'W'}, {22, " Months ", 'M'}, {30, " Years ", 'Y'}};

// The count typed in the window; EditNumber has already refused anything but a sign and
// digits.
int CountValue(std::string_view text) {
  return std::atoi(std::string(text).c_str());
}
}  // namespace

void DateEditingOptions(PString<6>& date, uint8_t& key, bool withLegend) {
  DefineWindow(WindowSlot::kDateOptions, 15, 16, 65, 25, kDoubleFrame, Color::kBlue,
               Color::kYellow);
  OpenWindow(WindowSlot::kDateOptions);
  WriteIn(Color::kWhite, Color::kBlue, 15, 1, "Date Editing Options");
  DrawMenuItem(5, 4, Color::kLightGreen, Color::kCyan, "Add Time window    ");
  DrawMenuItem(37, 4, Color::kLightGreen, Color::kCyan, "Edit Date");
  Crt::GotoXY(5, 6);
  Crt::Write("Advance date one:");
  DrawMenuItem(24, 6, Color::kLightGreen, Color::kCyan, "Day");
  DrawMenuItem(29, 6, Color::kLightGreen, Color::kCyan, "Week");
  DrawMenuItem(35, 6, Color::kLightGreen, Color::kCyan, "Month");
  DrawMenuItem(42, 6, Color::kLightGreen, Color::kCyan, "Year");
  Crt::GotoXY(2, 8);
  if (withLegend) {
    SetColors(Color::kLightGreen, Color::kBlue);
    Crt::Write(EnterSymbol() + ", TAB");
    SetColors(Color::kCyan, Color::kBlue);
    Crt::Write(" Next");
    SetColors(Color::kLightGreen, Color::kBlue);
    Crt::Write("       Sh+TAB");
    SetColors(Color::kCyan, Color::kBlue);
    Crt::Write(" Prev      ");
  }
  SetColors(Color::kLightGreen, Color::kBlue);
  Crt::Write("   Esc");
  SetColors(Color::kCyan, Color::kBlue);
  Crt::Write(" Quit");

  // Without the legend the moving keys are not accepted, so only a letter or Esc can end the
  // choice.
  CharSet accepted = CharSet::Of("ADEMWY").Add(KeyCode::Esc);
  if (withLegend)
    accepted.Add(KeyCode::ShiftTab).Add(KeyCode::Tab).Add(KeyCode::Enter).Add(KeyCode::F10);
  ReadChoice(accepted, key);
  CloseWindow();

  switch (key) {
    case 'A':
      AddTimeWindow(date);
      // AddTimeWindow leaves its last key in MenuKey, not here. Enter makes the form move on to
      // the next field, even when the window was left with Esc.
      key = FieldKey::Enter;
      break;
    case 'D':
    case 'W':
    case 'M':
    case 'Y':
      // The letter pressed doubles as the unit, so W adds one week.
      AddTime(date, static_cast<char>(key), 1);
      key = FieldKey::Enter;
      break;
    case 'E':
      EnterDate(date, FormDateColumn(), kDateRow, Color::kLightCyan, Color::kBlue, "DDT", key);
      break;
    default:
      break;  // the form acts on the key; the date is unchanged
  }
}

void AddTimeWindow(PString<6>& date) {
  const uint8_t savedContext = HelpContext;
  HelpContext = HelpTopic::kAddTime;
  const PString<6> startingDate = date;
  DefineWindow(WindowSlot::kAddTime, 17, 2, 63, 16, kDoubleFrame, Color::kCyan, Color::kYellow);
  OpenWindow(WindowSlot::kAddTime);

  // Each way out of the window goes through here, or the Add Time help topic would stay in force
  // for the form.
  auto leave = [&] {
    CloseWindow();
    HelpContext = savedContext;
  };

  while (true) {
    DrawAddTimeTexts(date);

    // Counts from 1, hence the - 1 wherever kUnits is indexed. Each pass starts again at Days.
    uint8_t choice = 1;
    const CharSet stepKeys{KeyCode::Right, KeyCode::ShiftTab, KeyCode::Tab, KeyCode::Enter,
                           KeyCode::F1,    KeyCode::Left,     KeyCode::Esc};
    while (true) {
      // All four labels are repainted plain on each step, which wipes the previous highlight
      // before the new one is drawn.
      WriteIn(Color::kBlack, Color::kCyan, 9, 6, " Days  Weeks  Months  Years ");
      const UnitChoice& u = kUnits[choice - 1];
      SetReverseColors(Color::kYellow, Color::kBlue);
      Crt::WriteAt(u.col, 6, u.label);
      StepOption(MenuKey, choice, 4, stepKeys, HelpPage::kAddTime);
      if (MenuKey == KeyCode::Esc) {
        leave();
        return;
      }
      if (MenuKey == KeyCode::Enter) break;
    }
    const char unit = kUnits[choice - 1].unit;

    // Wipes the key legend, which is 32 characters long; the OK question goes on this row later.
    WriteIn(Color::kBlue, Color::kCyan, 9, 10, std::string(33, ' '));

    PString<3> count;
    EditNumber(count, 3, 26, 8, Color::kLightCyan, Color::kBlue, kFormFieldExits, MenuKey);
    if (MenuKey == FieldKey::Esc) {
      leave();
      MenuKey = FieldKey::Esc;
      return;
    }
    std::string shownCount = count.str();
    // Right-aligns the count in three places: "7" becomes two blanks and 7. The min keeps the
    // subtraction from going below zero.
    shownCount.insert(0, 3 - std::min<size_t>(3, shownCount.size()), ' ');
    WriteIn(Color::kYellow, Color::kBlue, 25, 8, " " + shownCount + " ");

    // A blank count adds nothing but still leads to the OK question. At most three characters are
    // typed, so the value lies between -99 and 999 and fits the 16 bits.
    if (!count.empty()) AddTime(date, unit, static_cast<int16_t>(CountValue(count.view())));

    PString<6> today;
    TodayText(today);
    bool passAgain = false;
    if (DateBefore(date.view(), today.view())) {
      Beep();
      PromptBar("Due date is before today's date.  Is that OK? (Y/N)", CharSet::Of("NY"), MenuKey);
      passAgain = MenuKey == 'N';
    }
    if (!passAgain) {
      WriteIn(Color::kYellow, Color::kBlue, 36, 4, Framed(date.view()));
      SetReverseColors(Color::kLightGreen, Color::kRed);
      Crt::WriteAt(18, 10, " OK? (Y/N) ");
      while (true) {
        ReadChoice(CharSet{KeyCode::Enter, KeyCode::F1, KeyCode::Esc, 'N', 'Y'}, MenuKey);
        if (MenuKey != KeyCode::F1) break;
        CallHelp(HelpPage::kAddTime);
      }
      // Esc and N both restore the starting date, but N goes round for another try while Esc
      // leaves. Y and Enter leave with the new date.
      if (MenuKey == KeyCode::Esc || MenuKey == 'N') date = startingDate;
      if (MenuKey != 'N') {
        leave();
        return;
      }
    }
  }
}
