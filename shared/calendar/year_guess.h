// The year of a date typed as month and day only. What the user meant depends on the
// field: a due date or a reserved day lies ahead, a clean-up cut-off behind, a search or a
// start date near today.
#pragma once
#include <string_view>

enum class YearGuess {
  DueDate,     // this year, or next year when the month is before this month
  OnOrAfter,   // the first such day on or after the base date
  OnOrBefore,  // the last such day on or before the base date
  Nearest,     // the such day nearest to the base date (the later one on a tie)
};

struct YearRule {
  YearGuess guess = YearGuess::DueDate;
  std::string_view base;  // a DateText; empty: today
};

// The two-digit year for month/day under the rule, `today` a DateText. A month or day
// outside the calendar gets the base date's year: the range check refuses it later.
int GuessYear(int month, int day, std::string_view today, const YearRule& rule);

// A typed four-digit year inside the window (1984-2083) as its two digits; -1 otherwise.
int WindowYearOfFull(int fullYear);
