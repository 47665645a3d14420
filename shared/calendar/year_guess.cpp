#include "shared/calendar/year_guess.h"

#include <cstdlib>

#include "shared/calendar/date_text.h"

namespace {
// The day number of month/day in two-digit year yy; 0 when that day does not exist there.
int32_t DayIn(int yy, int month, int day) {
  return DateToDayNumber(MakeDate((yy + 100) % 100, month, day).view());
}
}  // namespace

int GuessYear(int month, int day, std::string_view today, const YearRule& rule) {
  const std::string_view base = rule.base.empty() ? today : rule.base;
  int16_t by = 0, bm = 0, bd = 0;
  SplitDate(base, by, bm, bd);
  if (rule.guess == YearGuess::DueDate) return month < bm ? (by + 1) % 100 : by;
  if (month < 1 || month > 12 || day < 1 || day > 31) return by;

  const int32_t b = DateToDayNumber(base);
  // The candidates around the base year; a day that exists in none of them (31 April)
  // keeps the base year for the range check to refuse.
  int best = by;
  int32_t bestDistance = -1;
  for (int step = -1; step <= 1; ++step) {
    const int yy = (by + step + 100) % 100;
    const int32_t n = DayIn(yy, month, day);
    if (n == 0 || b == 0) continue;
    const int32_t diff = n - b;
    // The window wraps at 2083/1984: a candidate on the far side is no neighbour.
    if (std::abs(diff) > 400) continue;
    bool take = false;
    int32_t distance = std::abs(diff);
    switch (rule.guess) {
      case YearGuess::OnOrAfter:
        take = diff >= 0 && (bestDistance < 0 || distance < bestDistance);
        break;
      case YearGuess::OnOrBefore:
        take = diff <= 0 && (bestDistance < 0 || distance < bestDistance);
        break;
      default:
        take = bestDistance < 0 || distance <= bestDistance;
        break;
    }
    if (take) {
      best = yy;
      bestDistance = distance;
    }
  }
  return best;
}

int WindowYearOfFull(int fullYear) {
  if (fullYear < 1984 || fullYear > 2083) return -1;
  return fullYear % 100;
}
