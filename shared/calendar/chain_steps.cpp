/*
 * Works out the date of one step from the trigger: add the amount, then move off closed days.
 * Dates are compared by day number after both stages, and a result on the wrong side comes back
 * with Ok false.
 */
#include "shared/calendar/chain_steps.h"

#include "shared/calendar/date_moves.h"

StepDate ComputeStepDate(const DateText& trigger, const StepRule& rule, char moveDirection) {
  StepDate out;
  const bool unitOk = rule.Unit == 'D' || rule.Unit == 'W' || rule.Unit == 'M' || rule.Unit == 'Y';
  const bool back = rule.Direction == 'B';
  if (!unitOk || !(back || rule.Direction == 'F') || rule.Amount < 0 || rule.Amount > 999 ||
      !IsCalendarDate(trigger.view())) {
    return out;
  }
  DateText raw = trigger;
  if (!AddTimeUnits(raw, rule.Unit, back ? -rule.Amount : rule.Amount)) return out;
  // The year steps wrap inside the window; a count that crossed its end is no date.
  const int32_t from = DateToDayNumber(trigger.view()), to = DateToDayNumber(raw.view());
  if (back ? to > from : to < from) return out;
  DateText due = raw;
  const int step = back ? -1 : (moveDirection == 'F' ? 1 : -1);
  out.Moved = MoveOffClosedDays(due, step, &out.ClosedName);
  const int32_t moved = DateToDayNumber(due.view());
  // Equal is allowed, since a date that did not have to move stays put; a fresh StepDate drops the
  // Moved and ClosedName set above.
  if (step > 0 ? moved < to : moved > to) return StepDate{};
  out.BackAgainstSetting = out.Moved && back && moveDirection == 'F';
  out.Raw = raw;
  out.Due = due;
  out.Ok = true;
  return out;
}
