/*
 * Lets the user type a time of day in three parts, hour, minutes and A/P letter, each checked as
 * it is left. EnterTime splits the stored text into the parts and moves among them in a ring, with
 * the next-field keys and Shift-Tab. The caller's time is written only when the hour is cleared or
 * editing finishes; the hour decides which letter is proposed.
 */
#include "desk/entry/time_entry.h"

#include <string>

#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
struct Placement {
  // x is the column of the hour; the minutes stand at x + 3 and the letter at x + 6, matching the
  // text that TimeText draws.
  int x, row;
  int editFg, editBg;
  int shownFg, shownBg;
};

Placement PlacementOf(TimePlacement p) {
  if (p == TimePlacement::Window) return {38, 5, 4, 3, 4, 1};
  return {47, 14, 11, 1, 11, 0};
}

// The typed number, or -1 when the text holds anything but digits: EditNumber lets a
// lone or leading "-" through, which no hour or minute can be.
int DigitsValue(std::string_view text) {
  if (text.empty()) return 0;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// DigitsValue takes a space for a non-digit, so a stored hour " 9" must lose its padding before it
// can read as 9.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

char ProposedLetter(int hour) {
  return hour < 7 ? 'P' : 'A';
}
}  // namespace

void EnterTime(PString<6>& time, uint8_t& key, TimePlacement placement) {
  const Placement at = PlacementOf(placement);
  // Both ways out, the cleared hour and the end of the loop, must put this back.
  const uint8_t savedContext = HelpContext;
  HelpContext = HelpTopic::kTime;
  Crt::GotoXY(at.x, at.row);

  PString<8> shown;
  TimeText(time.empty() ? PString<6>("A  :  ") : time, shown);
  SetColors(at.shownFg, at.shownBg);
  Crt::Write(shown.view());
  Crt::GotoXY(at.x, at.row);

  PString<1> letter;
  PString<2> hour, minutes;
  // "A 9:05" gives "A", " 9" and "05"; the colon at index 3 is skipped.
  if (!time.empty()) {
    std::string_view t = time.view();
    letter = t.substr(0, 1);
    hour = t.substr(1, 2);
    if (t.size() > 4) minutes = t.substr(4, 2);
  }

  // A stored time keeps its letter unless its hour is changed: only a new hour gets the
  // proposal (7-12 morning, 1-6 afternoon).
  const int storedHour = letter.empty() ? -1 : DigitsValue(Trimmed(hour.view()));
  int hourValue = storedHour < 0 ? 0 : storedHour;
  int part = 1;
  while (true) {
    if (part == 1) {
      // The padding comes off for editing, " 9" to "9", and goes back on when the hour is left.
      if (!hour.empty() && hour[0] == ' ') hour = hour.view().substr(1);
      while (true) {
        EditNumber(hour, 2, at.x, at.row, at.editFg, at.editBg, kFormFieldExits, key);
        if (hour.view() == "0") {
          // An hour left empty clears the whole time.
          SetColors(at.shownFg, at.shownBg);
          Crt::GotoXY(at.x, at.row);
          Crt::ClrEol();
          HelpContext = savedContext;
          time = "";
          return;
        }
        hourValue = DigitsValue(hour.view());
        // Esc passes whatever was typed, so a wrong value cannot hold the user in the field; the
        // minutes and the letter do the same.
        if ((hourValue >= 0 && hourValue <= 12) || key == FieldKey::Esc) break;
        MessageBox("Twelve hours at a time, please.");
        hour = "";
      }
      if (hour.size() == 1) hour = " " + hour.str();
      SetColors(at.shownFg, at.shownBg);
      Crt::WriteAt(at.x, at.row, hour.view());
    } else if (part == 2) {
      while (true) {
        EditNumber(minutes, 2, at.x + 3, at.row, at.editFg, at.editBg, kFormFieldExits, key);
        if (minutes.empty()) minutes = "00";
        int v = DigitsValue(minutes.view());
        if ((v >= 0 && v <= 59) || key == FieldKey::Esc) break;
        MessageBox("Let's stick to 60-minute hours.");
        minutes = "";
      }
      if (minutes.size() == 1) minutes = "0" + minutes.str();
      SetColors(at.shownFg, at.shownBg);
      Crt::WriteAt(at.x + 3, at.row, minutes.view());
    } else {
      if (letter.empty() || hourValue != storedHour)
        letter = std::string(1, ProposedLetter(hourValue));
      while (true) {
        SetReverseColors(at.editFg, at.editBg);
        EditField(letter, 1, at.x + 6, at.row, kFormFieldExits, key);
        letter = UpperCaseText(letter.view());
        if (letter.view() == "A" || letter.view() == "P" || key == FieldKey::Esc) break;
        MessageBox("AM or PM, you twit.");
        letter = "";
      }
      SetColors(at.shownFg, at.shownBg);
      Crt::WriteAt(at.x + 6, at.row, letter.view());
    }

    if (IsNextFieldKey(key)) {
      part = part == 3 ? 1 : part + 1;
    } else if (key == FieldKey::ShiftTab) {
      part = part == 1 ? 3 : part - 1;
    }
    // The part has already moved on here: Enter on the letter wraps to part 1 and finishes, while
    // Enter on the hour goes to the minutes.
    if (key == FieldKey::F10 || key == FieldKey::Esc || (key == FieldKey::Enter && part == 1))
      break;
  }

  HelpContext = savedContext;
  if (key == FieldKey::Esc) return;

  // Parts the user never passed through are completed, so that a stored time is always
  // six characters and its keys sort where the time belongs.
  SetColors(at.shownFg, at.shownBg);
  if (minutes.empty()) {
    minutes = "00";
    Crt::WriteAt(at.x + 3, at.row, minutes.view());
  }
  if (letter.empty() || (hourValue != storedHour && storedHour >= 0)) {
    letter = std::string(1, ProposedLetter(hourValue));
    Crt::WriteAt(at.x + 6, at.row, letter.view());
  }
  // The hour is two characters wide by now, so "P", " 3" and "05" join to the six characters "P
  // 3:05".
  time = letter.str() + hour.str() + ":" + minutes.str();
}
