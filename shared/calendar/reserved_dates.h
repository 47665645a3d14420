// The reserved-dates file WXBRES.DAT: 30 entries of 7 bytes, each a date text (length
// byte and six digits). A reserved date is a warning to the user, not a closed day.
#pragma once
#include <array>
#include <string_view>

#include "shared/calendar/date_text.h"

inline const char* const kReservedDatesFile = "WXBRES.DAT";
constexpr int kReservedDates = 30;
constexpr int kReservedRecordBytes = 210;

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
