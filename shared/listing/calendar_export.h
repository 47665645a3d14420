// The docket as an iCalendar file (RFC 5545) for the calendars people already use: one
// event per entry due from today through a number of days, found through the due-date
// index (or the attorney index for one attorney's entries), written through libical.
//
// An entry without a time is an all-day event (DTEND the next day); one with a time is a
// one-hour event in the system's time zone, with its VTIMEZONE (in UTC where the zone has
// no name the library knows). Every event keeps its UID across exports (the ledger); an
// entry that changed goes out with a higher SEQUENCE, and the event of an entry that was
// removed goes out as STATUS:CANCELLED with a higher SEQUENCE. A cancellation is used
// rather than leaving the event out, because importing a file never removes an event that
// is missing from it, and a filtered export is no full set anyway.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shared/listing/calendar_ledger.h"

inline constexpr int kCalendarDefaultDays = 365;

struct CalendarRequest {
  int32_t days = kCalendarDefaultDays;  // today through today plus days
  std::string attorney;                 // upper-case initials; empty: every entry
  std::vector<int> remindDays{7, 1};    // a reminder so many days before; empty: none
};

struct CalendarResult {
  std::string text;   // the iCalendar file, CRLF line ends, UTF-8
  int events = 0;     // live events written
  int cancelled = 0;  // cancelled events written
  int skipped = 0;    // index entries that led to no readable entry with a date
};

// DocketFile and DueDateIndex must be open, AttorneyIndex too when an attorney is asked
// for. The ledger is brought up to date in memory; the caller saves it once the file is
// written. Today and the time stamp come from TheClock().
CalendarResult BuildCalendar(const CalendarRequest& request, CalendarLedger& ledger);

// The name of the system's time zone (TZ, else /etc/localtime), e.g. "Europe/Berlin";
// empty when it has none.
std::string SystemZoneName();
