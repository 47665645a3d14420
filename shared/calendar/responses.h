// Response periods counted from the day papers were served: under a rule set with mail
// days (the federal order or the local one), special responses of up to two steps, and the
// Texas-style answer day. Each computation keeps every step, so the screens can show how
// the due date came about.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shared/calendar/date_text.h"
#include "shared/platform/pstring.h"

// An amount of a unit "D", "W", "M" or "Y", as Add Time takes them.
struct Period {
  char unit = 'D';
  int32_t amount = 0;
};

// Federal: the period is counted and moved off closed days, then the mail days are added
// and that end is moved again. Local: the mail days lengthen the period, one move.
enum class MailOrder { Federal, Local };

enum class StepKind : uint8_t {
  Served,        // the starting date
  Period,        // a period on the calendar
  BusinessDays,  // a count of business days (closed days not counted)
  MailDays,      // days added for service by mail
  Moved,         // off a closed day; closedName is the day it left
  NextWeekday,   // on to a given weekday
};

struct ComputationStep {
  StepKind kind = StepKind::Served;
  Period period;            // Period, BusinessDays, MailDays (in days)
  int weekday = 0;          // NextWeekday: 0 Sunday ... 6 Saturday
  PString<255> closedName;  // Moved
  DateText date;            // where the step landed
};

struct ResponseComputation {
  std::vector<ComputationStep> steps;  // the first is Served
  // False when the due date would lie beyond 31 December 2083, the last day a two-digit
  // year can hold, or before the date served (a period that is not positive).
  bool ok = true;
  DateText Due() const { return steps.empty() ? DateText() : steps.back().date; }
};

// A step of a special response: a period, counted on the calendar and then moved off
// closed days (calendarDays), or as business days. Business days are counted in days
// only; a period in weeks, months or years is always counted on the calendar and moved.
struct SpecialStep {
  Period period;
  bool calendarDays = true;
};

// direction: +1 moves a due date on a closed day forward, -1 back. mailDays 0: not by mail.
ResponseComputation ServiceResponse(const DateText& served, Period period, int mailDays,
                                    MailOrder order, int direction);
// Steps with an amount of 0 are left out.
ResponseComputation SpecialResponse(const DateText& served, const std::vector<SpecialStep>& steps,
                                    int direction);
// The period, then the given weekday (0 Sunday ... 6 Saturday) next after the end
// (strictlyAfter: an end on that weekday goes on a week; otherwise it stays), then the move
// when that day is closed.
ResponseComputation TexasResponse(const DateText& served, Period period, int weekday,
                                  bool strictlyAfter, int direction);

// Counts `count` business days on from the date (the date itself not counted).
void AddBusinessDays(DateText& date, int32_t count);
// 0 Sunday ... 6 Saturday; -1 for a text that is not a date.
int WeekdayNumber(const DateText& date);

// "30 days", "1 week", "2 months", "1 year".
std::string PeriodText(Period period);
// What the step did, for the computation box: "Served", "+ 30 days", "+ 5 business days",
// "+ 3 mail days", "moved off Labor Day", "next Monday after".
std::string StepLabel(const ComputationStep& step);
// The weekday and the short form: "Thu 6/4/26".
std::string DayAndDate(const DateText& date);
// The whole computation on one line, in plain characters:
// "Fri 5/1/26 + 30 days = Sun 5/31/26 > Mon 6/1/26 (Sun) + 3 mail days = Thu 6/4/26".
std::string ComputationLine(const ResponseComputation& c);
// The computation in short words for action lines of `width` characters, at most
// `lines` of them ("Served 5/1/26 +30d=5/31/26 >6/1/26 +3 mail=6/4/26"); empty when it
// does not fit.
std::vector<std::string> ComputationNote(const ResponseComputation& c, size_t width, size_t lines);
