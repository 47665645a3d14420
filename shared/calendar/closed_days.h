// The office's extra closed days, WXBHOL.DAT: up to 20 records of 38 bytes, one after
// the other, nothing else in the file.
//   byte 0      length of the date text (0 for a free record, at most 6)
//   bytes 1-6   the date text (YYMMDD, the calendar's own form), blank-padded
//   byte 7      length of the name (at most 30)
//   bytes 8-37  the name, blank-padded
// A missing file holds no closed days. Every move off closed days counts them as holidays;
// reserved dates (WXBRES.DAT) stay a warning only.
#pragma once
#include <cstdint>
#include <vector>

#include "shared/calendar/date_settings.h"

inline const char* const kClosedDaysFile = "WXBHOL.DAT";
constexpr int kClosedDays = 20;
constexpr int kClosedDayRecordBytes = 38;

// Records to closed days. A record whose date is not a calendar date, or whose lengths are
// beyond their fields, is damage and is left out; so is a record cut short at the end.
std::vector<ExtraClosedDay> DecodeClosedDays(const uint8_t* bytes, size_t size);
// The days as records, in the order given, at most kClosedDays of them; free ones left out.
std::vector<uint8_t> EncodeClosedDays(const std::vector<ExtraClosedDay>& days);

// Reading: 0 with the days (none when the file is missing), or the DOS code of a failed
// read. Writing creates or empties the file: 0 or the DOS code of the failure.
int ReadClosedDays(std::vector<ExtraClosedDay>& days);
int WriteClosedDays(const std::vector<ExtraClosedDay>& days);
