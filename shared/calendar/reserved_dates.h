// The reserved-dates file WXBRES.DAT: 30 entries of 7 bytes, each a date text (length
// byte and six digits). A reserved date is a warning to the user, not a closed day.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "shared/calendar/date_text.h"

inline const char* const kReservedDatesFile = "WXBRES.DAT";
constexpr int kReservedDates = 30;
constexpr int kReservedRecordBytes = 210;

// The date is one of the 30 entries of WXBRES.DAT; a missing file holds none, a file
// shorter than one record holds the entries that are whole in it, and an entry that is no
// date matches nothing.
bool IsReservedDate(std::string_view date);

// What of WXBRES.DAT could not be used: the entries that are neither empty nor a date of
// the calendar (numbered from 1), and the first entry that a file cut short does not hold
// whole (0 when it holds all 30). Each of them counts as no reserved date.
struct ReservedDatesDamage {
  std::vector<int> notDates;
  int cutAt = 0;
  bool Any() const { return !notDates.empty() || cutAt != 0; }
};

// The 30 entries of WXBRES.DAT, empty ones included. Reading: false (every entry empty)
// when the file cannot be opened; an entry that is no date is damage and reads as empty,
// so that it never matches a date; a failed read ends the program with its code. damage
// (may be empty) is told what could not be used. Writing creates or empties the file and
// answers 0 or the DOS code of the failure.
using ReservedDateTable = std::array<DateText, kReservedDates>;
bool ReadReservedDates(ReservedDateTable& table, ReservedDatesDamage* damage = nullptr);
int WriteReservedDates(const ReservedDateTable& table);

// The damage in words, one line each, naming the file: "WXBRES.DAT: entry 3 is no date,
// so it counts as none."; none when there is none.
std::vector<std::string> ReservedDatesDamageText(const ReservedDatesDamage& damage);
