// The date field of the desk program: partial input completed from context, each kind of
// mistake explained, questions for past and reserved due dates, and the move of a due
// date off weekends and holidays, shown to the user. Also AddTime with its messages.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "shared/calendar/date_moves.h"
#include "shared/calendar/date_text.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/calendar/year_guess.h"

// Moves a due date that falls on a closed day to the nearest business day in
// MoveDirection ("F" forward, anything else back), shows where it went and lets "N" put
// it back. Skipped while HelpContext is "H". Returns the key read in the notice, or 0
// when the date was a business day (or the check skipped).
uint8_t CheckDueDate(DateText& date);

// The questions a due date gets before it is taken: one before today's date, one on a
// reserved date. False when the user answers N to either.
bool ConfirmDueDate(std::string_view date);

// Where reserved dates are used: what of WXBRES.DAT could not be used is said, one
// message each, so that a damaged entry is not taken for a free place unseen.
void SayReservedDatesDamage();

// Typed text to a date: MMDDYY, or month, day and year between DateSeparator. Errors: 0
// good, 1 bad form, 2 bad month part. `date` is empty unless the error is 0.
int ParseDateText(std::string_view typed, DateText& date);

// Month and day within the calendar, each failing test shown in its own message. Returns
// true when the date is bad.
bool CheckDateRange(std::string_view date);

// Edits a date in the field at (col, row) in colours fg on bg (reversed). Codes: "DDT" due
// date (past and reserved questions, month/day rolls into next year, closed-day move),
// "LDT" empty means today, "RDT" empty clears the date; other codes refuse an empty
// entry. Esc leaves the date as it came in. `exitKey` is the key that ended the editing.
// A month and day typed without a year get one by `rule` (a due date always by its own:
// next year for a month before this month). A year may be typed in full (1/5/2027).
void EnterDate(DateText& date, int col, int row, int fg, int bg, std::string_view code,
               uint8_t& exitKey, const YearRule& rule = {YearGuess::Nearest, {}});

// Adds `amount` of unit "D", "W", "M" or "Y" to the date, refusing subtractions beyond 30000
// days, 1188 months or 99 years, then checks the due date. Other units leave the date as
// it is (the check still runs).
void AddTime(DateText& date, char unit, int16_t amount);
