// The date field of the desk program: partial input completed from context, each kind of
// mistake explained, questions for past and reserved due dates, and the move of a due
// date off weekends and holidays. Also AddTime and the reserved-dates file.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "shared/dates/date_text.h"

inline const char* const kReservedDatesFile = "WXBRES.DAT";
constexpr int kReservedDates = 30;
constexpr int kReservedRecordBytes = 210;

// Moves a due date that falls on a closed day to the nearest business day in
// MoveDirection ("F" forward, anything else back), shows where it went and lets "N" put
// it back. Skipped while HelpContext is "H". Returns the key read in the notice, or 0
// when the date was a business day (or the check skipped).
uint8_t CheckDueDate(DateText& date);

// Typed text to a date: MMDDYY, or month, day and year between DateSeparator. Errors: 0
// good, 1 bad form, 2 bad month part. `date` is empty unless the error is 0.
int ParseDateText(std::string_view typed, DateText& date);

// Month and day within the calendar, each failing test shown in its own message. Returns
// true when the date is bad.
bool CheckDateRange(std::string_view date);

// The date is one of the 30 entries of WXBRES.DAT; a missing file holds none, and a file
// shorter than one record holds the entries that are whole in it.
bool IsReservedDate(std::string_view date);

// The 30 entries of WXBRES.DAT, empty ones included. Reading: false (every entry empty)
// when the file cannot be opened; an entry whose length byte is beyond six is damage and
// reads as empty; a failed read ends the program with its code. Writing creates or empties
// the file and answers 0 or the DOS code of the failure.
using ReservedDateTable = std::array<DateText, kReservedDates>;
bool ReadReservedDates(ReservedDateTable& table);
int WriteReservedDates(const ReservedDateTable& table);

// Edits a date in the field at (col, row) in colours fg on bg (reversed). Codes: "DDT" due
// date (past and reserved questions, month/day rolls into next year, closed-day move),
// "LDT" empty means today, "RDT" empty clears the date; other codes refuse an empty
// entry. Esc leaves the date as it came in. `exitKey` is the key that ended the editing.
void EnterDate(DateText& date, int col, int row, int fg, int bg, std::string_view code,
               uint8_t& exitKey);

// Adds `amount` of unit "D", "W", "M" or "Y" to the date, refusing subtractions beyond 30000
// days, 1188 months or 99 years, then checks the due date. Other units leave the date as
// it is (the check still runs).
void AddTime(DateText& date, char unit, int16_t amount);
