// Customization: the settings of WXBCFG.DAT the desk and the lister use, the reserved
// dates of WXBRES.DAT and the office's closed days of WXBHOL.DAT. Each screen edits a copy; F10
// writes it and puts it in force at once, Esc leaves everything as it was.
#include "desk/modules/custom.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "desk/forms/banner.h"
#include "desk/forms/desk_config.h"
#include "desk/modules/modules.h"
#include "shared/calendar/closed_days.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/config.h"
#include "shared/platform/crt.h"
#include "shared/platform/program.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {

// The kind decides what CheckItem lets through and whether a value is first put in capitals. A
// field table pairs it with an item number, EditItemScreen edits that item in a copy of the
// settings, and SaveConfig writes the copy. A new kind needs its own case in CheckItem: without
// one, whatever was typed would pass.
enum class Kind { Flag, Count, Letter, Unit, Separator, Initials, Name, Code, ByteCode, Calendar };

// One row of an EditItemScreen. The order of the rows in a table is both the order on the screen
// and the order Tab goes through, so moving a row changes nothing in the file: the value is found
// by its item number.
struct ItemField {
  int item;
  const char* label;
  Kind kind;
  int width;
  // Both ends belong to the range. CheckItem reads them for Kind::Count alone, so the other kinds
  // leave them at 0.
  int lo = 0, hi = 0;  // counts
};

const ItemField kFormFields[] = {
    {Cfg::UseTimeField, "Ask for a time of day (Y/N)", Kind::Flag, 1},
    {Cfg::AttorneyFields, "Attorney fields on the form (0-3)", Kind::Count, 1, 0, 3},
    {Cfg::UseDefaultAttorney, "Fill in a default attorney (Y/N)", Kind::Flag, 1},
    {Cfg::DefaultAttorney, "The default attorney's initials", Kind::Initials, 3},
    {Cfg::ActionLines, "Action lines on the form (1-3)", Kind::Count, 1, 1, 3},
};
const ItemField kDateFields[] = {
    {Cfg::MoveDirection, "Due dates on closed days move (F forward, B back)", Kind::Letter, 1},
    {Cfg::DateSeparator, "Date separator", Kind::Separator, 1},
    {Cfg::HolidayCalendar, "Holidays: T fixed ten, F federal, D federal+D.C.", Kind::Calendar, 1},
};
// Eighteen rows, so EditItemScreen sets them on consecutive lines, 4 to 21. The character numbers
// may be left empty if ConfigByteCode takes that; the codes are kept just as typed.
const ItemField kPrinterFields[] = {
    {Cfg::PageEndEscape, "End of page: escape first? (Y/N)", Kind::Flag, 1},
    {Cfg::PageEndCode, "End of page: code", Kind::Code, 12},
    {Cfg::FormFeedCode, "Form feed: character number", Kind::ByteCode, 12},
    {Cfg::SetupEscape1, "Set-up 1: escape first? (Y/N)", Kind::Flag, 1},
    {Cfg::SetupCode1, "Set-up 1: code", Kind::Code, 12},
    {Cfg::SetupByte1a, "Set-up 1: first character number", Kind::ByteCode, 12},
    {Cfg::SetupByte1b, "Set-up 1: second character number", Kind::ByteCode, 12},
    {Cfg::SetupEscape2, "Set-up 2: escape first? (Y/N)", Kind::Flag, 1},
    {Cfg::SetupCode2, "Set-up 2: code", Kind::Code, 12},
    {Cfg::SetupByte2, "Set-up 2: character number", Kind::ByteCode, 12},
    {Cfg::SetupEscape3, "Set-up 3: escape first? (Y/N)", Kind::Flag, 1},
    {Cfg::SetupCode3, "Set-up 3: code", Kind::Code, 12},
    {Cfg::SetupByte3, "Set-up 3: character number", Kind::ByteCode, 12},
    {Cfg::SetupEscape4, "Set-up 4: escape first? (Y/N)", Kind::Flag, 1},
    {Cfg::SetupCode4, "Set-up 4: code", Kind::Code, 12},
    {Cfg::SetupEscape5, "Set-up 5: escape first? (Y/N)", Kind::Flag, 1},
    {Cfg::SetupCode5, "Set-up 5: code", Kind::Code, 12},
    {Cfg::SetupByte5, "Set-up 5: character number", Kind::ByteCode, 12},
};

// Names and day counts alternate, so Tab goes from a rule set's name to its days. The one-digit
// width and the 0 to 9 range go together: a higher limit needs a wider field too.
const ItemField kRuleSetFields[] = {
    {Cfg::RuleSetName1, "Rule set 1 (Federal Rules): name", Kind::Name, 3},
    {Cfg::RuleSetNumber1, "Rule set 1: days added for service by mail", Kind::Count, 1, 0, 9},
    {Cfg::RuleSetName2, "Rule set 2 (Local Rules): name, empty for none", Kind::Name, 3},
    {Cfg::RuleSetNumber2, "Rule set 2: days added for service by mail", Kind::Count, 1, 0, 9},
    {Cfg::RuleSetName3, "Rule set 3 (Local Rules): name, empty for none", Kind::Name, 3},
    {Cfg::RuleSetNumber3, "Rule set 3: days added for service by mail", Kind::Count, 1, 0, 9},
    {Cfg::RuleSetName4, "Rule set 4 (Local Rules): name, empty for none", Kind::Name, 3},
    {Cfg::RuleSetNumber4, "Rule set 4: days added for service by mail", Kind::Count, 1, 0, 9},
};
// A step's flag: Y counts calendar days and moves the end off a closed day, N counts
// business days.
const ItemField kSpecialFields[] = {
    {27, "Special response 1: name", Kind::Name, 12},
    {28, "  Step 1: unit (D days, W weeks, M months, Y years)", Kind::Unit, 1},
    {29, "  Step 1: how many (0: no such step)", Kind::Count, 3, 0, 999},
    {30, "  Step 1: Y calendar days + move, N business days", Kind::Flag, 1},
    {31, "  Step 2: unit (D days, W weeks, M months, Y years)", Kind::Unit, 1},
    {32, "  Step 2: how many (0: no such step)", Kind::Count, 3, 0, 999},
    {33, "  Step 2: Y calendar days + move, N business days", Kind::Flag, 1},
    {34, "Special response 2: name", Kind::Name, 12},
    {35, "  Step 1: unit (D days, W weeks, M months, Y years)", Kind::Unit, 1},
    {36, "  Step 1: how many (0: no such step)", Kind::Count, 3, 0, 999},
    {37, "  Step 1: Y calendar days + move, N business days", Kind::Flag, 1},
    {38, "  Step 2 of days in use (Y/N)", Kind::Flag, 1},
    {39, "  Step 2: how many days", Kind::Count, 3, 0, 999},
    {40, "  Step 2: Y calendar days + move, N business days", Kind::Flag, 1},
    {49, "Texas-style answer: name", Kind::Name, 12},
    {50, "  Unit (D days, W weeks, M months, Y years)", Kind::Unit, 1},
    {51, "  How many", Kind::Count, 3, 1, 999},
    {52, "  Y the weekday after the end, N on or after", Kind::Flag, 1},
    {53, "  The weekday (0 Sun 1 Mon ... 5 Fri 6 Sat)", Kind::Count, 1, 0, 6},
};

// The index is the colour number. ColorScreen looks names up with the values of its table, so
// those must stay within 0 to 15.
const char* const kColorNames[16] = {"Black",     "Blue",          "Green",       "Cyan",
                                     "Red",       "Magenta",       "Brown",       "Light grey",
                                     "Dark grey", "Light blue",    "Light green", "Light cyan",
                                     "Light red", "Light magenta", "Yellow",      "White"};

// Tells whether an edited copy still equals the settings in force, so that Esc asks its question
// only when something would be lost.
bool SameConfig(const ConfigRecord& a, const ConfigRecord& b) {
  // Items are numbered from 1 and the last one is kConfigItems itself, hence the inclusive end.
  for (int k = 1; k <= kConfigItems; ++k)
    if (!(a.Item(k) == b.Item(k))) return false;
  return true;
}

// N and Esc both count as no, so leaving the question by Esc does nothing that can't be undone.
bool AskYes(std::string_view question) {
  uint8_t key = 0;
  PromptBar(question, CharSet::Of("YN").Add(KeyCode::Esc), key);
  return key == 'Y';
}

// With nothing changed the answer is yes at once and no question appears, because the right side
// is not evaluated.
bool LeaveUnsaved(bool changed) {
  return !changed || AskYes("Leave without saving your changes? (Y/N)");
}

// Writes first and applies afterwards: a failed write goes to EndProgram with its error code
// before ApplyDeskConfig is reached, so settings that did not get into the file are not put in
// force.
void SaveConfig(const ConfigRecord& rec) {
  if (int rc = WriteConfigFile(rec)) {
    MessageBox("I can't write WXBCFG.DAT (error " + std::to_string(rc) + ").");
    EndProgram(rc);
  }
  ApplyDeskConfig(rec);
  MessageBox("Saved. The new settings are in force.");
}

void Title(std::string_view text) {
  SetColors(Color::kLightGreen, Color::kBlack);
  // ClrScr fills the screen with the background in force, so the colours are set before it.
  Crt::ClrScr();
  SetColors(Color::kLightRed, Color::kBlack);
  // Centres the text on 80 columns: "Screen Colours" has 14 letters, 41 - 7 = 34, and fills
  // columns 34 to 47.
  Crt::WriteAt(static_cast<int>(41 - text.size() / 2), 2, text);
}

void KeyBar(std::string_view text) {
  SetColors(Color::kYellow, Color::kBlack);
  Crt::WriteAt(static_cast<int>(41 - text.size() / 2), 24, text);
}

// The value as it is kept (flags, letters and initials in capitals) and what is wrong
// with it, or empty when nothing is.
std::string CheckItem(const ItemField& f, ConfigItem& value) {
  // The capitals are stored in the caller's record even if the value is then refused, so "y"
  // becomes "Y" in the copy and EditItemScreen shows it that way afterwards.
  if (f.kind == Kind::Flag || f.kind == Kind::Letter || f.kind == Kind::Unit ||
      f.kind == Kind::Initials || f.kind == Kind::Calendar)
    value = UpperCaseText(value.view()).view();
  // The view is taken after the capitals are stored, because it looks into the value's own text.
  std::string_view v = value.view();
  switch (f.kind) {
    case Kind::Flag:
      return v == "Y" || v == "N" ? "" : "Y or N, please.";
    case Kind::Count: {
      // Each character must be a digit, so an empty field, a sign or a blank is refused here and
      // not left to ConfigCount.
      const bool digits = !v.empty() && std::all_of(v.begin(), v.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; });
      // -1 stands for "no number". It lies below every lo in the tables, so the range test refuses
      // it with the same message as a number out of range: both "4" and an empty field give "A
      // number from 0 to 3, please." where the range is 0 to 3.
      const int n = digits ? ConfigCount(value, -1) : -1;
      if (n >= f.lo && n <= f.hi) return "";
      return "A number from " + std::to_string(f.lo) + " to " + std::to_string(f.hi) + ", please.";
    }
    // F and B are fixed here, so this kind fits the direction of moves and no other letter
    // setting.
    case Kind::Letter:
      return v == "F" || v == "B" ? "" : "F or B, please.";
    case Kind::Unit:
      return v == "D" || v == "W" || v == "M" || v == "Y" ? "" : "D, W, M or Y, please.";
    case Kind::Calendar:  // empty: the fixed ten, as in every file written before
      return v.empty() || v == "T" || v == "F" || v == "D" ? "" : "T, F or D, please.";
    case Kind::Separator:
      return v.size() == 1 && !(v[0] >= '0' && v[0] <= '9') && v[0] != ' '
                 ? ""
                 : "One character, not a digit or a space, please.";
    case Kind::ByteCode: {
      // The number itself is thrown away: the test needs just the answer whether ConfigByteCode
      // could read the text.
      std::optional<uint8_t> byte;
      return ConfigByteCode(value, byte) ? "" : "A character's number, please, or nothing.";
    }
    // Free text: the field width is the only limit these kinds set, and an empty value passes too.
    case Kind::Initials:
    case Kind::Name:
    case Kind::Code:
      return "";
  }
  return "";
}

// Shows a table of fields and edits them in turn until F10 or Esc. N comes from the array, so a
// table can grow without a count to keep in step, as long as its rows fit above the key bar. The
// result is true only after SaveConfig has run.
template <size_t N>
bool EditItemScreen(std::string_view title, const ItemField (&fields)[N], uint8_t helpContext) {
  constexpr int kValueCol = 56;
  const int firstRow = N > 9 ? 4 : 5;
  const int step = N > 9 ? 1 : 2;
  auto rowOf = [&](size_t i) { return firstRow + step * static_cast<int>(i); };
  // Editing works on this copy. CurrentConfig stays as it was and also serves as the yardstick for
  // unsaved changes.
  ConfigRecord rec = CurrentConfig;
  auto show = [&](size_t i) {
    const ItemField& f = fields[i];
    SetColors(Color::kLightCyan, Color::kBlack);
    std::string v(rec.Item(f.item).view());
    // Blanks up to the field width wipe what a longer value left behind. The min keeps the
    // subtraction from wrapping round when a value in the file is longer than its field.
    Crt::WriteAt(
        kValueCol, rowOf(i),
        v + std::string(static_cast<size_t>(f.width) - std::min<size_t>(v.size(), f.width), ' '));
  };
  Title(title);
  for (size_t i = 0; i < N; ++i) {
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(4, rowOf(i), fields[i].label);
    show(i);
  }
  KeyBar("F1 Help   F10 Save   Enter, TAB Next   Sh+TAB Prev   Esc Quit");

  // The help topic is shared by the whole program, so the caller's is kept and put back after the
  // loop. Leave the loop by break, not by return, or it stays changed.
  const uint8_t savedContext = HelpContext;
  HelpContext = helpContext;
  SetCursor(true);
  bool saved = false;
  size_t i = 0;
  for (;;) {
    const ItemField& f = fields[i];
    uint8_t key = 0;
    SetReverseColors(Color::kLightCyan, Color::kBlue);
    EditField(rec.Item(f.item), f.width, kValueCol, rowOf(i), kFormFieldExits, key);
    // Esc skips the check, so a half-typed value can't hold anyone in the field. For other keys
    // the check comes before show, which then draws the value in capitals.
    std::string problem = key == FieldKey::Esc ? "" : CheckItem(f, rec.Item(f.item));
    show(i);
    if (key == FieldKey::Esc) {
      // Answering no falls through to continue and opens the same field again with the copy
      // untouched.
      if (LeaveUnsaved(!SameConfig(rec, CurrentConfig))) break;
      continue;
    }
    // A refused value keeps the cursor where it is, whichever way the user wanted to go.
    if (!problem.empty()) {
      MessageBox(problem);
      continue;
    }
    if (key == FieldKey::F10) {
      // A value that came in from the file faulty is not written back unnoticed.
      size_t bad = 0;
      while (bad < N && CheckItem(fields[bad], rec.Item(fields[bad].item)).empty()) ++bad;
      // bad equals N when each field passed. Otherwise the message for the first faulty one
      // appears and the cursor jumps to it.
      if (bad < N) {
        MessageBox(CheckItem(fields[bad], rec.Item(fields[bad].item)));
        i = bad;
        continue;
      }
      SetCursor(false);
      SaveConfig(rec);
      saved = true;
      break;
    }
    // Goes round at both ends. Adding N before taking 1 away keeps the unsigned index from
    // wrapping: with five fields, Shift+Tab on the first gives (0 + 5 - 1) % 5 = 4, the last.
    i = key == FieldKey::ShiftTab ? (i + N - 1) % N : (i + 1) % N;
  }
  SetCursor(false);
  HelpContext = savedContext;
  return saved;
}

// Edits the sixteen entries of the colour table, each saying which colour is shown in place of its
// own number. The screen is drawn anew after each key, and the new table takes effect only through
// SaveConfig.
void ColorScreen() {
  uint8_t table[16];
  ColorMapToTable(CurrentConfig.Item(Cfg::ColorMap), table);
  uint8_t original[16];
  std::copy(table, table + 16, original);
  int current = 0;
  const CharSet keys{KeyCode::Up,  KeyCode::Down, KeyCode::Left, KeyCode::Right, KeyCode::Home,
                     KeyCode::End, KeyCode::F10,  KeyCode::Esc,  KeyCode::F1,    '+',
                     '-'};
  for (;;) {
    Title("Screen Colours");
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(8, 4, "Colour");
    Crt::WriteAt(30, 4, "shows as");
    for (int i = 0; i < 16; ++i) {
      const int row = 5 + i;
      SetColors(i == current ? 15 : 7, Color::kBlack);
      Crt::WriteAt(2, row, i == current ? std::string("\x10") : " ");
      Crt::WriteAt(4, row, (i < 10 ? " " : "") + std::to_string(i));
      Crt::WriteAt(8, row, kColorNames[i]);
      Crt::WriteAt(30, row, kColorNames[table[i]]);
      // The sample in the raw colour, on grey where it would be black on black.
      Crt::TextColor(table[i]);
      Crt::TextBackground(table[i] == 0 ? 7 : 0);
      Crt::WriteAt(48, row, "  Sample  ");
    }
    KeyBar("Up/Down choose   Left/Right change   F10 Save   Esc Quit   F1 Help");
    uint8_t key = 0;
    ReadChoice(keys, key);
    switch (key) {
      case KeyCode::Up:
        // 15 steps on in a ring of 16 is one step back, so Up on the first colour goes to the last
        // without a negative index.
        current = (current + 15) % 16;
        break;
      case KeyCode::Down:
        current = (current + 1) % 16;
        break;
      case KeyCode::Home:
        current = 0;
        break;
      case KeyCode::End:
        current = 15;
        break;
      case KeyCode::Right:
      case '+':
        // The remainder keeps the value within 0 to 15, which kColorNames and the sample rely on:
        // after 15 comes 0.
        table[current] = static_cast<uint8_t>((table[current] + 1) % 16);
        break;
      case KeyCode::Left:
      case '-':
        table[current] = static_cast<uint8_t>((table[current] + 15) % 16);
        break;
      case KeyCode::F1:
        CallHelp(HelpPage::kCustomization);
        break;
      case KeyCode::F10: {
        // The record is copied from the settings in force at the moment of saving and gets just
        // the colour map replaced.
        ConfigRecord rec = CurrentConfig;
        rec.Item(Cfg::ColorMap) = ColorTableToMap(table);
        SaveConfig(rec);
        return;
      }
      case KeyCode::Esc:
        // The tables are compared, not the keys counted: Right followed by Left is no change and
        // asks nothing.
        if (LeaveUnsaved(!std::equal(table, table + 16, original))) return;
        break;
    }
  }
}
}  // namespace

// Collects the filled dates, sorts them, drops repeats and lays them into a fresh table. The
// screen uses it both after reading and before writing.
ReservedDateTable SortedReservedDates(const ReservedDateTable& dates) {
  std::vector<DateText> filled;
  for (const DateText& d : dates)
    if (!d.empty()) filled.push_back(d);
  // DateBefore compares by the calendar; comparing the texts would put a year such as 00 before
  // 99.
  std::stable_sort(filled.begin(), filled.end(), [](const DateText& a, const DateText& b) {
    return DateBefore(a.view(), b.view());
  });
  // std::unique removes equal neighbours only, so it has to come after the sort.
  filled.erase(std::unique(filled.begin(), filled.end()), filled.end());
  // The braces make the table start out empty, so the places behind the last date are free. The
  // copy fits because the dates came from a table of the same size.
  ReservedDateTable out{};
  std::copy(filled.begin(), filled.end(), out.begin());
  return out;
}

namespace {
// Edits the reserved dates in a local table, ten to a column. Nothing outside it changes until F10
// writes the table.
void ReservedDatesScreen() {
  // An entry that is no date is shown empty, and saving leaves it out: said first.
  SayReservedDatesDamage();
  ReservedDateTable dates;
  ReadReservedDates(dates);
  dates = SortedReservedDates(dates);
  // Taken after sorting, so a file that was merely out of order does not count as a change on Esc.
  const ReservedDateTable original = dates;
  auto colOf = [](size_t i) { return 8 + 26 * static_cast<int>(i / 10); };
  auto rowOf = [](size_t i) { return 5 + static_cast<int>(i % 10); };
  auto show = [&](size_t i) {
    SetColors(Color::kLightCyan, Color::kBlack);
    std::string v(ShortDateText(dates[i].view()).view());
    Crt::WriteAt(colOf(i) + 4, rowOf(i), v + std::string(8 - std::min<size_t>(8, v.size()), ' '));
  };
  Title("Reserved Dates");
  for (size_t i = 0; i < dates.size(); ++i) {
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(colOf(i), rowOf(i), (i < 9 ? " " : "") + std::to_string(i + 1) + ".");
    show(i);
  }
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(8, 17, "An empty entry frees its place. They are kept in date order.");
  KeyBar("F1 Help   F10 Save   Enter, TAB Next   Sh+TAB Prev   Esc Quit");

  const uint8_t savedContext = HelpContext;
  HelpContext = HelpTopic::kReservedDates;  // reserved dates are not due dates: no move
  SetCursor(true);
  size_t i = 0;
  for (;;) {
    uint8_t key = 0;
    // A day is reserved ahead: a month and day already past this year mean next year.
    EnterDate(dates[i], colOf(i) + 4, rowOf(i), Color::kLightCyan, Color::kBlue, "RDT", key,
              {YearGuess::OnOrAfter, {}});
    show(i);
    if (key == FieldKey::Esc) {
      if (LeaveUnsaved(dates != original)) break;
      continue;
    }
    if (key == FieldKey::F10) {
      SetCursor(false);
      // A sorted copy is written while the table on the screen keeps its order. A failed write
      // goes to EndProgram, so the message below is not shown for dates that were not stored.
      if (int rc = WriteReservedDates(SortedReservedDates(dates))) {
        MessageBox("I can't write WXBRES.DAT (error " + std::to_string(rc) + ").");
        EndProgram(rc);
      }
      MessageBox("Saved. The reserved dates are in force.");
      break;
    }
    i = key == FieldKey::ShiftTab ? (i + dates.size() - 1) % dates.size() : (i + 1) % dates.size();
  }
  SetCursor(false);
  HelpContext = savedContext;
}

// The office's own closed days: a date and a name on each row. Kept in date order; an
// empty date frees its row.
std::vector<ExtraClosedDay> SortedClosedDays(std::vector<ExtraClosedDay> days) {
  // The date decides: a row with a name but no date is dropped as well, and its name is lost on
  // saving.
  std::erase_if(days, [](const ExtraClosedDay& d) { return d.date.empty(); });
  // Stable, so two rows with the same date keep their order. Unlike the reserved dates, repeats
  // stay, since their names may differ.
  std::stable_sort(days.begin(), days.end(), [](const ExtraClosedDay& a, const ExtraClosedDay& b) {
    return DateBefore(a.date.view(), b.date.view());
  });
  return days;
}

// Works like the reserved dates screen, but with two fields to a row, and reads the file itself
// before anything is drawn.
void ClosedDaysScreen() {
  constexpr int kFirstRow = 4, kDateCol = 9, kNameCol = 20;
  std::vector<ExtraClosedDay> loaded;
  // Leaving here matters: going on with an empty list would let F10 write it over a file that
  // could not be read.
  if (int rc = ReadClosedDays(loaded)) {
    MessageBox(std::string("I can't read ") + kClosedDaysFile + " (error " + std::to_string(rc) +
               ").");
    return;
  }
  std::vector<ExtraClosedDay> days = SortedClosedDays(loaded);
  // Brings the list to the fixed number of rows with empty ones at the end, so free rows can be
  // typed into.
  days.resize(kClosedDays);
  // Copied after sorting and resizing: same() compares row by row and needs both lists equally
  // long and in the same order.
  const std::vector<ExtraClosedDay> original = days;
  auto rowOf = [](size_t i) { return kFirstRow + static_cast<int>(i); };
  auto show = [&](size_t i) {
    SetColors(Color::kLightCyan, Color::kBlack);
    std::string v(ShortDateText(days[i].date.view()).view());
    Crt::WriteAt(kDateCol, rowOf(i), v + std::string(8 - std::min<size_t>(8, v.size()), ' '));
    std::string n(days[i].name.view());
    Crt::WriteAt(kNameCol, rowOf(i), n + std::string(30 - std::min<size_t>(30, n.size()), ' '));
  };
  auto same = [&] {
    for (size_t k = 0; k < days.size(); ++k)
      if (!(days[k].date == original[k].date) || !(days[k].name == original[k].name)) return false;
    return true;
  };
  Title("Other Closed Days");
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(9, 3, "Due dates move off these as off holidays. Empty date: row free.");
  for (size_t i = 0; i < days.size(); ++i) {
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(4, rowOf(i), (i < 9 ? " " : "") + std::to_string(i + 1) + ".");
    show(i);
  }
  KeyBar("F1 Help   F10 Save   Enter, TAB Next   Sh+TAB Prev   Esc Quit");

  const uint8_t savedContext = HelpContext;
  // A closed day is typed as it is, with no move: its date field asks for no due date.
  HelpContext = HelpTopic::kClosedDays;
  SetCursor(true);
  size_t field = 0;  // two per row: date, name
  const size_t fields = 2 * days.size();
  for (;;) {
    // Fields are numbered across the rows, even ones for dates and odd ones for names: field 5 is
    // the name on row 2, the third row.
    const size_t i = field / 2;
    uint8_t key = 0;
    if (field % 2 == 0) {
      EnterDate(days[i].date, kDateCol, rowOf(i), Color::kLightCyan, Color::kBlue, "RDT", key);
    } else {
      SetReverseColors(Color::kLightCyan, Color::kBlue);
      EditField(days[i].name, 30, kNameCol, rowOf(i), kFormFieldExits, key);
    }
    show(i);
    if (key == FieldKey::Esc) {
      if (LeaveUnsaved(!same())) break;
      continue;
    }
    if (key == FieldKey::F10) {
      SetCursor(false);
      // SortedClosedDays takes its list by value, so the rows on the screen stay where they are.
      if (int rc = WriteClosedDays(SortedClosedDays(days))) {
        MessageBox(std::string("I can't write ") + kClosedDaysFile + " (error " +
                   std::to_string(rc) + ").");
        EndProgram(rc);
      }
      // Comes after the successful write and before the message, which says that the new days
      // already count.
      LoadClosedDays();
      MessageBox("Saved. The closed days are in force.");
      break;
    }
    field = key == FieldKey::ShiftTab ? (field + fields - 1) % fields : (field + 1) % fields;
  }
  SetCursor(false);
  HelpContext = savedContext;
}

// The first letters of the items are the keys CustomizationModule accepts, so a renamed item may
// need a new key there.
void DrawCustomizationMenu() {
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
  ShowBanner();
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::WriteAt(34, 9, "Customization");
  DrawMenuItem(18, 11, Color::kLightCyan, Color::kLightGrey, "Entry form");
  DrawMenuItem(18, 13, Color::kLightCyan, Color::kLightGrey, "Dates");
  DrawMenuItem(18, 15, Color::kLightCyan, Color::kLightGrey, "Printer codes");
  DrawMenuItem(18, 17, Color::kLightCyan, Color::kLightGrey, "Colours");
  DrawMenuItem(46, 11, Color::kLightCyan, Color::kLightGrey, "Reserved dates");
  DrawMenuItem(46, 13, Color::kLightCyan, Color::kLightGrey, "Other closed days");
  DrawMenuItem(46, 15, Color::kLightCyan, Color::kLightGrey, "Local and Federal rules");
  DrawMenuItem(46, 17, Color::kLightCyan, Color::kLightGrey, "Special and Texas");
  DrawMenuItem(18, 21, Color::kLightCyan, Color::kLightGrey, "Quit to Utilities");
  DrawMenuItem(46, 21, Color::kLightCyan, Color::kLightGrey, "Help");
  SetColors(Color::kYellow, Color::kBlack);
  Crt::WriteAt(33, 24, "Select a letter");
}
}  // namespace

void CustomizationModule() {
  const CharSet accepted = CharSet{KeyCode::F1, KeyCode::Esc} + CharSet::Of("CDEHLOPQRS");
  // The menu is drawn again on each round because the screens opened from it clear it away.
  for (;;) {
    DrawCustomizationMenu();
    uint8_t key = 0;
    ReadChoice(accepted, key);
    switch (key) {
      case 'E':
        EditItemScreen("Entry Form Settings", kFormFields, HelpTopic::kFormSettings);
        break;
      case 'D':
        EditItemScreen("Date Settings", kDateFields, HelpTopic::kDateSettings);
        break;
      case 'P':
        EditItemScreen("Printer Codes", kPrinterFields, HelpTopic::kPrinterCodes);
        break;
      case 'L':
        EditItemScreen("Rule Sets: Federal and Local Rules", kRuleSetFields, HelpTopic::kRuleSets);
        break;
      case 'S':
        EditItemScreen("Special and Texas-Style Responses", kSpecialFields,
                       HelpTopic::kSpecialSettings);
        break;
      case 'C':
        ColorScreen();
        break;
      case 'R':
        ReservedDatesScreen();
        break;
      case 'O':
        ClosedDaysScreen();
        break;
      case 'H':
      case KeyCode::F1:
        CallHelp(HelpPage::kCustomization);
        break;
      // Only Q and Esc get here, because ReadChoice returns nothing outside the accepted set. A
      // letter added to that set without a case of its own would leave the menu.
      default:
        return;  // Q or Esc
    }
  }
}
