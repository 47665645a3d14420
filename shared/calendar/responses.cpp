/*
 * Works out due dates from a service date by recording a chain of steps, and words that chain as a
 * full line or a compact note. The three response functions each feed a Builder, whose steps start
 * from the date the last one reached. Once ok turns false nothing sets it back, yet later steps
 * may still be appended, so ok has to be read before the dates are used. A refused amount gives no
 * steps at all.
 */
#include "shared/calendar/responses.h"

#include <cstdlib>

#include "shared/calendar/date_moves.h"
#include "shared/calendar/holidays.h"

namespace {
const char* const kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

// Builds a computation step by step and notices a date that left the two-digit window:
// the arithmetic wraps there (2084 becomes 1984), which would be a silently wrong date.
class Builder {
 public:
  explicit Builder(const DateText& served) {
    ComputationStep s;
    s.date = served;
    c_.steps.push_back(s);
    c_.ok = IsCalendarDate(served.view());
  }

  DateText Date() const { return c_.steps.back().date; }

  // Adding 30 days to 31 December 2083 wraps to day number 30, below 36525, so ok turns false; a
  // date left unmoved fails too.
  void Add(StepKind kind, Period period, const DateText& landed) {
    ComputationStep s;
    s.kind = kind;
    s.period = period;
    s.date = landed;
    // An addition must go forward; one that lands before where it started wrapped.
    if (DateToDayNumber(landed.view()) <= DateToDayNumber(Date().view())) c_.ok = false;
    c_.steps.push_back(s);
  }

  void Period(::Period period) {
    DateText d = Date();
    if (!AddTimeUnits(d, period.unit, period.amount)) c_.ok = false;
    Add(StepKind::Period, period, d);
  }

  void MailDays(int days) {
    if (days <= 0) return;
    DateText d = Date();
    AddDays(d, days);
    Add(StepKind::MailDays, {'D', days}, d);
  }

  void BusinessDays(int32_t count) {
    DateText d = Date();
    AddBusinessDays(d, count);
    Add(StepKind::BusinessDays, {'D', count}, d);
  }

  // Stepping back from day number 1 reaches 36525, a jump far above 7, so ok turns false.
  void Move(int direction) {
    DateText d = Date();
    ComputationStep s;
    s.kind = StepKind::Moved;
    // An open day adds no step. Only the first closed day is named, so a forward move from
    // Saturday over the weekend is labelled Sat.
    if (!MoveOffClosedDays(d, direction, &s.closedName)) return;
    // A move crosses a few days at most; more means it wrapped past an end of the window.
    if (std::abs(DateToDayNumber(d.view()) - DateToDayNumber(Date().view())) > 7) c_.ok = false;
    s.date = d;
    c_.steps.push_back(s);
  }

  void NextWeekday(int weekday, bool strictlyAfter) {
    DateText d = Date();
    const int from = WeekdayNumber(d);
    if (from < 0 || weekday < 0 || weekday > 6) {
      c_.ok = false;
      return;
    }
    // Adding 7 keeps the remainder from going negative: Wednesday (3) to Monday (1) is 5 days
    // ahead.
    int ahead = (weekday - from + 7) % 7;
    if (ahead == 0 && !strictlyAfter) return;
    if (ahead == 0) ahead = 7;
    AddDays(d, ahead);
    ComputationStep s;
    s.kind = StepKind::NextWeekday;
    s.weekday = weekday;
    s.date = d;
    if (DateToDayNumber(d.view()) <= DateToDayNumber(Date().view())) c_.ok = false;
    c_.steps.push_back(s);
  }

  ResponseComputation Done() {
    if (c_.steps.size() < 2) c_.ok = false;  // nothing was counted
    return c_;
  }

 private:
  ResponseComputation c_;
};

bool CountsAsNothing(Period p) {
  return p.amount == 0;
}
}  // namespace

// Counts from Sunday as 0, unlike the day number's own remainder, where Saturday is 0: day 1 gives
// 0 and day 7 gives 6.
int WeekdayNumber(const DateText& date) {
  const int32_t n = DateToDayNumber(date.view());
  if (n <= 0) return -1;
  return static_cast<int>((n + 6) % 7);  // day numbers divisible by 7 are Saturdays
}

// Each counted day is the next open one, so one business day from a Friday is Monday if that is
// open. A text that is no date stays put, and the inner loop ends because such a text is never
// closed.
void AddBusinessDays(DateText& date, int32_t count) {
  PString<255> name;
  for (int32_t i = 0; i < count; ++i) {
    do {
      AddDays(date, 1);
    } while (FindHoliday(date.view(), name));
  }
}

ResponseComputation ServiceResponse(const DateText& served, Period period, int mailDays,
                                    MailOrder order, int direction) {
  if (period.amount <= 0) return ResponseComputation{{}, false};
  Builder b(served);
  b.Period(period);
  // The federal order moves off closed days before mail days are counted. With no holidays,
  // forward moves and 3 mail days, a period ending on Saturday goes to Monday, then Thursday; the
  // other branch counts straight on to Tuesday.
  if (order == MailOrder::Federal) {
    b.Move(direction);
    if (mailDays > 0) {
      b.MailDays(mailDays);
      b.Move(direction);
    }
  } else {
    b.MailDays(mailDays);
    b.Move(direction);
  }
  return b.Done();
}

ResponseComputation SpecialResponse(const DateText& served, const std::vector<SpecialStep>& steps,
                                    int direction) {
  Builder b(served);
  for (const SpecialStep& s : steps) {
    // A list of nothing but zero amounts leaves only the served date, and Done then answers not
    // ok.
    if (CountsAsNothing(s.period)) continue;
    if (s.period.amount < 0) return ResponseComputation{{}, false};
    // Business days already end on an open day, so no move follows them; weeks, months and years
    // are counted by the calendar whatever the flag says.
    if (!s.calendarDays && s.period.unit == 'D') {
      b.BusinessDays(s.period.amount);
    } else {
      b.Period(s.period);
      b.Move(direction);
    }
  }
  return b.Done();
}

ResponseComputation TexasResponse(const DateText& served, Period period, int weekday,
                                  bool strictlyAfter, int direction) {
  if (period.amount <= 0) return ResponseComputation{{}, false};
  Builder b(served);
  b.Period(period);
  b.NextWeekday(weekday, strictlyAfter);
  // Moving comes last, so a closed Monday can become a Tuesday: the final date need not be the
  // weekday asked for.
  b.Move(direction);
  return b.Done();
}

std::string PeriodText(Period p) {
  const char* word = p.unit == 'W'   ? "week"
                     : p.unit == 'M' ? "month"
                     : p.unit == 'Y' ? "year"
                                     : "day";
  std::string s = std::to_string(p.amount) + " " + word;
  if (p.amount != 1) s += "s";
  return s;
}

std::string StepLabel(const ComputationStep& s) {
  switch (s.kind) {
    case StepKind::Served:
      return "Served";
    case StepKind::Period:
      return "+ " + PeriodText(s.period);
    case StepKind::BusinessDays:
      return "+ " + std::to_string(s.period.amount) + " business day" +
             (s.period.amount == 1 ? "" : "s");
    case StepKind::MailDays:
      return "+ " + std::to_string(s.period.amount) + " mail day" +
             (s.period.amount == 1 ? "" : "s");
    case StepKind::Moved:
      return "moved off " + s.closedName.str();
    case StepKind::NextWeekday:
      // NextWeekday records only 0 to 6, which keeps this index inside the table.
      return std::string("next ") + kWeekdayNames[s.weekday] + " after";
  }
  return "";
}

std::string DayAndDate(const DateText& date) {
  return WeekdayName(date.view()).str() + " " + ShortDateText(date.view()).str();
}

// Gives, for instance, Thu 1/5/89 + 30 days = Sat 2/4/89 > Mon 2/6/89 (Sat).
std::string ComputationLine(const ResponseComputation& c) {
  std::string line;
  for (const ComputationStep& s : c.steps) {
    switch (s.kind) {
      case StepKind::Served:
        line = DayAndDate(s.date);
        break;
      case StepKind::Moved:
        line += " > " + DayAndDate(s.date) + " (" + s.closedName.str() + ")";
        break;
      case StepKind::NextWeekday:
        line += " > " + StepLabel(s) + " = " + DayAndDate(s.date);
        break;
      default:
        line += " " + StepLabel(s) + " = " + DayAndDate(s.date);
        break;
    }
  }
  return line;
}

// Fills lines in order without splitting a step. At width 20, "Served 1/5/89" stands alone and
// "+30d=2/4/89 >2/6/89" shares the second line with 19 characters.
std::vector<std::string> ComputationNote(const ResponseComputation& c, size_t width, size_t lines) {
  std::vector<std::string> words;
  for (const ComputationStep& s : c.steps) {
    const std::string date = ShortDateText(s.date.view()).str();
    const std::string n = std::to_string(s.period.amount);
    const char unit = static_cast<char>(s.period.unit - 'A' + 'a');
    switch (s.kind) {
      case StepKind::Served:
        words.push_back("Served " + date);
        break;
      case StepKind::Period:
        words.push_back("+" + n +
                        (s.period.unit == 'M' ? std::string("mo") : std::string(1, unit)) + "=" +
                        date);
        break;
      case StepKind::BusinessDays:
        words.push_back("+" + n + (s.period.amount == 1 ? " bus.day=" : " bus.days=") + date);
        break;
      case StepKind::MailDays:
        words.push_back("+" + n + " mail=" + date);
        break;
      case StepKind::Moved:
        words.push_back(">" + date);
        break;
      case StepKind::NextWeekday:
        words.push_back(std::string("next ") + std::string(kWeekdayNames[s.weekday], 3) + "=" +
                        date);
        break;
    }
  }
  std::vector<std::string> out;
  for (const std::string& w : words) {
    if (!out.empty() && out.back().size() + 1 + w.size() <= width) {
      out.back() += " " + w;
    } else if (w.size() <= width && out.size() < lines) {
      out.push_back(w);
    } else {
      // One step that fits nowhere empties the whole result, so a note is never partial.
      return {};
    }
  }
  return out;
}
