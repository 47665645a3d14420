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
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kDateRow = 14;
constexpr int kHelpAddTime = 16;

int FormDateColumn() {
  return HelpContext == 'Z' ? 28 : 25;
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

void DrawAddTimeTexts(const PString<6>& date) {
  SetColors(15, 4);
  Crt::WriteAt(18, 2, " Add Time ");
  SetLetterColor(15, false);
  WriteIn(1, 3, 3, 4, "Old Date: ");
  SetColors(14, 1);
  Crt::Write(Framed(date.view()));
  WriteIn(1, 3, 26, 4, "New Date:           ");
  WriteIn(1, 3, 3, 6, "Add:  ");
  WriteIn(1, 3, 15, 8, "How many?");
  for (auto [col, keyName, word] : {std::tuple{2, "F1", "  Help"}, {36, "ESC", "  Quit"}}) {
    Crt::GotoXY(col, 12);
    SetLetterColor(0, true);
    Crt::Write(keyName);
    SetLetterColor(4, false);
    Crt::Write(word);
  }
  Crt::GotoXY(9, 10);
  SetReverseColors(0, 7);
  Crt::Write(std::string(" ") + '\x1b' + " " + '\x1a' + ", TAB");
  SetReverseColors(4, 7);
  Crt::Write("  Choose    ");
  SetReverseColors(0, 7);
  Crt::Write(EnterSymbol());
  SetReverseColors(4, 7);
  Crt::Write("  Select ");
}

struct UnitChoice {
  int col;
  const char* label;
  char unit;
};
constexpr UnitChoice kUnits[] = {
    {9, " Days ", 'D'}, {15, " Weeks ", 'W'}, {22, " Months ", 'M'}, {30, " Years ", 'Y'}};

// The count typed in the window; EditNumber has already refused anything but a sign and
// digits.
int CountValue(std::string_view text) {
  return std::atoi(std::string(text).c_str());
}
}  // namespace

void DateEditingOptions(PString<6>& date, uint8_t& key, bool withLegend) {
  DefineWindow(4, 15, 16, 65, 25, kDoubleFrame, 1, 14);
  OpenWindow(4);
  WriteIn(15, 1, 15, 1, "Date Editing Options");
  DrawMenuItem(5, 4, 10, 3, "Add Time window    ");
  DrawMenuItem(37, 4, 10, 3, "Edit Date");
  Crt::GotoXY(5, 6);
  Crt::Write("Advance date one:");
  DrawMenuItem(24, 6, 10, 3, "Day");
  DrawMenuItem(29, 6, 10, 3, "Week");
  DrawMenuItem(35, 6, 10, 3, "Month");
  DrawMenuItem(42, 6, 10, 3, "Year");
  Crt::GotoXY(2, 8);
  if (withLegend) {
    SetColors(10, 1);
    Crt::Write(EnterSymbol() + ", TAB");
    SetColors(3, 1);
    Crt::Write(" Next");
    SetColors(10, 1);
    Crt::Write("       Sh+TAB");
    SetColors(3, 1);
    Crt::Write(" Prev      ");
  }
  SetColors(10, 1);
  Crt::Write("   Esc");
  SetColors(3, 1);
  Crt::Write(" Quit");

  CharSet accepted = CharSet::Of("ADEMWY").Add(27);
  if (withLegend) accepted.Add(5).Add(9).Add(13).Add(26);
  ReadChoice(accepted, key);
  CloseWindow();

  switch (key) {
    case 'A':
      AddTimeWindow(date);
      key = 13;
      break;
    case 'D':
    case 'W':
    case 'M':
    case 'Y':
      AddTime(date, static_cast<char>(key), 1);
      key = 13;
      break;
    case 'E':
      EnterDate(date, FormDateColumn(), kDateRow, 11, 1, "DDT", key);
      break;
    default:
      break;  // the form acts on the key; the date is unchanged
  }
}

void AddTimeWindow(PString<6>& date) {
  const uint8_t savedContext = HelpContext;
  HelpContext = 'A';
  const PString<6> startingDate = date;
  DefineWindow(4, 17, 2, 63, 16, kDoubleFrame, 3, 14);
  OpenWindow(4);

  auto leave = [&] {
    CloseWindow();
    HelpContext = savedContext;
  };

  while (true) {
    DrawAddTimeTexts(date);

    uint8_t choice = 1;
    const CharSet stepKeys{4, 5, 9, 13, 18, 19, 27};
    while (true) {
      WriteIn(0, 3, 9, 6, " Days  Weeks  Months  Years ");
      const UnitChoice& u = kUnits[choice - 1];
      SetReverseColors(14, 1);
      Crt::WriteAt(u.col, 6, u.label);
      StepOption(MenuKey, choice, 4, stepKeys, kHelpAddTime);
      if (MenuKey == 27) {
        leave();
        return;
      }
      if (MenuKey == 13) break;
    }
    const char unit = kUnits[choice - 1].unit;

    WriteIn(1, 3, 9, 10, std::string(33, ' '));

    PString<3> count;
    EditNumber(count, 3, 26, 8, 11, 1, CharSet{5, 9, 13, 24, 26, 27}, MenuKey);
    if (MenuKey == 27) {
      leave();
      MenuKey = 27;
      return;
    }
    std::string shownCount = count.str();
    shownCount.insert(0, 3 - std::min<size_t>(3, shownCount.size()), ' ');
    WriteIn(14, 1, 25, 8, " " + shownCount + " ");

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
      WriteIn(14, 1, 36, 4, Framed(date.view()));
      SetReverseColors(10, 4);
      Crt::WriteAt(18, 10, " OK? (Y/N) ");
      while (true) {
        ReadChoice(CharSet{13, 18, 27, 'N', 'Y'}, MenuKey);
        if (MenuKey != 18) break;
        CallHelp(kHelpAddTime);
      }
      if (MenuKey == 27 || MenuKey == 'N') date = startingDate;
      if (MenuKey != 'N') {
        leave();
        return;
      }
    }
  }
}
