#include "shared/dates/date_entry.h"

#include <string>

#include "shared/calendar/date_moves.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/holidays.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/calendar/year_guess.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string NoLeadingZero(std::string_view s) {
  if (s.size() == 2 && s[0] == '0') s.remove_prefix(1);
  return std::string(s);
}

// The position (1-based) of the separator in s, 0 when there is none.
size_t SeparatorAt(std::string_view s) {
  if (DateSeparator.empty()) return 0;
  size_t p = s.find(static_cast<char>(DateSeparator[0]));
  return p == std::string_view::npos ? 0 : p + 1;
}

DateText Today() {
  PString<6> t;
  TodayText(t);
  return DateText(t.view());
}

std::string PadTwo(std::string_view s) {
  return s.size() < 2 ? "0" + std::string(s) : std::string(s);
}
}  // namespace

uint8_t CheckDueDate(DateText& date) {
  if (HelpContext == HelpTopic::kReservedDates) return 0;
  PString<255> name;
  if (!FindHoliday(date.view(), name)) return 0;
  const int step = MoveDirection == 'F' ? 1 : -1;

  DefineWindow(WindowSlot::kDueDateNotice, 29, 1, 79, 9, kDoubleFrame, Color::kBlue,
               Color::kYellow);
  OpenWindow(WindowSlot::kDueDateNotice);
  Crt::ClrScr();
  Crt::GotoXY(3, 1);
  SetLetterColor(Color::kLightCyan, false);
  Crt::Write("Due date falls on ");
  SetLetterColor(Color::kYellow, false);
  Crt::Write(name.view());
  SetLetterColor(Color::kLightCyan, false);
  Crt::Write(".");

  const DateText typed = date;
  MoveOffClosedDays(date, step);
  if (step == 1 && CourtCalendar == HolidayCalendar::FixedTen &&
      SomeStateCourtsOpenOn(name.view())) {
    SetLetterColor(Color::kLightCyan, false);
    Crt::WriteAt(3, 4, "Some state courts are open on " + name.str() + ".");
  }

  Crt::GotoXY(3, 3);
  Crt::Write("Due Date moved to ");
  SetColors(Color::kRed, Color::kCyan);
  Crt::Write(" " + LongDateText(date.view()).str() + " ");
  SetColors(Color::kYellow, Color::kRed);
  Crt::WriteAt(15, 6, " Press N to cancel. ");
  SetColors(Color::kLightGrey, Color::kBlue);
  Crt::WriteAt(10, 7, "Press any other key to accept.");

  uint8_t key = 0;
  ReadChoice(CharSet().AddRange(1, 255), key);
  if (key == 'N') date = typed;
  CloseWindow();
  return key;
}

void SayReservedDatesDamage() {
  // Reserved dates that cannot be read count as none; something else under the file's
  // name, or entries that are no dates, are said, so that they are not taken for an empty
  // table unseen.
  if (TheFiles().NotAFile(kReservedDatesFile)) {
    MessageBox(NotAFileText(kReservedDatesFile));
    return;
  }
  ReservedDateTable dates;
  ReservedDatesDamage damage;
  ReadReservedDates(dates, &damage);
  for (const std::string& line : ReservedDatesDamageText(damage)) MessageBox(line);
}

bool ConfirmDueDate(std::string_view date) {
  uint8_t answer = 0;
  if (DateBefore(date, Today().view())) {
    Beep();
    PromptBar("That date is before today's date.  Is that OK? (Y/N)", CharSet::Of("YN"), answer);
    if (answer == 'N') return false;
  }
  SayReservedDatesDamage();
  if (IsReservedDate(date)) {
    Beep();
    PromptBar("You told me to reserve that date.  OK to schedule? (Y/N)", CharSet::Of("YN"),
              answer);
    if (answer == 'N') return false;
  }
  return true;
}

int ParseDateText(std::string_view typed, DateText& date) {
  date = DateText();
  std::string digits;
  if (typed.size() == 6 && SeparatorAt(typed) == 0) {
    if (!AllDigits(typed)) return 1;
    digits = std::string(typed.substr(4, 2)) + std::string(typed.substr(0, 4));
  } else {
    size_t p = SeparatorAt(typed);
    if (p == 0) return 1;
    if (p == 1 || p > 3) return 2;
    std::string month = PadTwo(typed.substr(0, p - 1));
    std::string_view rest = typed.substr(p);
    size_t q = SeparatorAt(rest);
    if (q < 2 || q > 3) return 1;
    std::string day = PadTwo(rest.substr(0, q - 1));
    rest = rest.substr(q);
    // Two digits, or the year in full; anything else would be read as some other year.
    std::string year;
    if (rest.size() == 2) {
      year = std::string(rest);
    } else if (rest.size() == 4 && AllDigits(rest)) {
      const int yy = WindowYearOfFull(std::stoi(std::string(rest)));
      if (yy < 0) return 1;
      year = PadTwo(std::to_string(yy));
    } else {
      return 1;
    }
    digits = year + month + day;
  }
  if (!AllDigits(digits)) return 1;
  date = DateText(digits);
  return 0;
}

bool CheckDateRange(std::string_view date) {
  int16_t y, m, d;
  SplitDate(date, y, m, d);
  bool bad = false;
  if (m <= 0 || d <= 0) {
    MessageBox("How about starting with a real number.");
    bad = true;
  }
  if (m > 12) {
    MessageBox("Last I heard, there are only 12 months in the year.");
    bad = true;
  }
  if (m >= 1 && m <= 12 && d > DaysInMonth(m, y)) {
    MessageBox("That's a few too many days for that month.");
    bad = true;
  }
  return bad;
}

namespace {
// Completes what was typed: a day alone takes the month and year of `base`; a month and
// day without a year get one by the rule. A typed year is left as it is.
std::string CompleteTyped(std::string t, std::string_view base, std::string_view today,
                          const YearRule& rule) {
  const std::string sep(DateSeparator.view());
  if ((t.size() == 1 || t.size() == 2) && SeparatorAt(t) == 0)
    return NoLeadingZero(base.substr(2, 2)) + sep + NoLeadingZero(t) + sep +
           std::string(base.substr(0, 2));
  const size_t first = SeparatorAt(t);
  if (first == 0) return t;
  const size_t second = SeparatorAt(std::string_view(t).substr(first));
  if (second != 0 && first + second < t.size()) return t;  // a year is there
  std::string_view monthPart = std::string_view(t).substr(0, first - 1);
  std::string_view dayPart = std::string_view(t).substr(first);
  if (second != 0) dayPart = dayPart.substr(0, second - 1);
  const auto number = [](std::string_view s) {
    return !s.empty() && s.size() <= 2 && AllDigits(s) ? std::stoi(std::string(s)) : 0;
  };
  const int year = GuessYear(number(monthPart), number(dayPart), today, rule);
  const std::string yy = {static_cast<char>('0' + year / 10), static_cast<char>('0' + year % 10)};
  return t + (second != 0 ? yy : sep + yy);
}

// The field is two columns wider than a short date while typing, so that a year can be
// typed in full; the two cells beneath are put back afterwards.
struct WideField {
  int col, row, width;
  uint8_t saved[2][2] = {};
  WideField(int c, int r) : col(c), row(r) {
    width = Crt::WinX1() + c + 8 <= Crt::WinX2() ? 10 : 8;
    for (int i = 0; i < width - 8; ++i) {
      saved[i][0] = Con().CharAt(AbsCol(i), AbsRow());
      saved[i][1] = Con().AttrAt(AbsCol(i), AbsRow());
    }
  }
  int AbsCol(int i) const { return Crt::WinX1() + col - 1 + 8 + i; }
  int AbsRow() const { return Crt::WinY1() + row - 1; }
  void Restore() const {
    for (int i = 0; i < width - 8; ++i)
      Con().PutCell(AbsCol(i), AbsRow(), saved[i][0], saved[i][1]);
  }
};
}  // namespace

void EnterDate(DateText& date, int col, int row, int fg, int bg, std::string_view code,
               uint8_t& exitKey, const YearRule& rule) {
  const uint8_t savedContext = HelpContext;
  if (HelpContext == HelpTopic::kDatesOnly || HelpContext == HelpTopic::kPlainDates ||
      HelpContext == HelpTopic::kDatesOnlyShifted)
    code = "LDT";
  const bool due = code == "DDT";
  // Only a due date has a fixed rule; the other fields say what they mean.
  const YearRule yearRule = due ? YearRule{} : rule;
  // F1 shows how to type a date, except on the screens made of dates (reserved dates, the
  // clean-up cut-off, the other closed days): their own page says what the dates are for
  // and sends the reader on to the typing.
  const bool screenOfDates = HelpContext == HelpTopic::kReservedDates ||
                             HelpContext == HelpTopic::kCleanUpDates ||
                             HelpContext == HelpTopic::kClosedDays;
  if (!screenOfDates) HelpContext = HelpTopic::kDate;

  const DateText start = date;
  PString<10> typed = date.empty() ? PString<10>() : PString<10>(ShortDateText(date.view()).view());
  const WideField field(col, row);
  DateText entered;
  for (;;) {
    SetReverseColors(fg, bg);
    EditField(typed, field.width, col, row, kFormFieldExits, exitKey);
    field.Restore();
    if (exitKey == FieldKey::Esc) {
      HelpContext = savedContext;
      return;
    }
    const DateText today = Today();
    std::string t =
        CompleteTyped(std::string(typed.view()), start.empty() ? today.view() : start.view(),
                      today.view(), yearRule);
    typed = t;

    bool good;
    if (t.empty() && code == "RDT") {
      date = DateText();
      HelpContext = savedContext;
      return;
    } else if (t.empty() && code == "LDT") {
      entered = today;
      good = true;
    } else {
      good = ParseDateText(t, entered) == 0;
    }
    if (!good) {
      MessageBox("Invalid date entry -- Format must be MM/DD/YY");
      continue;
    }
    // The whole field width, so that nothing of a longer typed text stays behind.
    std::string shown(ShortDateText(entered.view()).view());
    Crt::WriteAt(col, row, shown + std::string(8 - std::min<size_t>(8, shown.size()), ' '));

    if (due && !ConfirmDueDate(entered.view())) continue;
    if (CheckDateRange(entered.view())) continue;
    break;
  }
  date = entered;
  if (due) CheckDueDate(date);
  HelpContext = savedContext;
}

void AddTime(DateText& date, char unit, int16_t amount) {
  if (!AddTimeUnits(date, unit, amount)) {
    MessageBox("You can't subtract that much time.");
    return;
  }
  CheckDueDate(date);
}
