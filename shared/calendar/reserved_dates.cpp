#include "shared/calendar/reserved_dates.h"

#include <cstdint>

#include "shared/platform/files.h"
#include "shared/platform/program.h"

bool ReadReservedDates(ReservedDateTable& dates) {
  dates = {};
  Files& fs = TheFiles();
  Files::Handle h;
  if (fs.Open(kReservedDatesFile, OpenMode::ReadOnly, h) != 0) return false;
  uint8_t table[kReservedRecordBytes] = {};
  size_t got = 0;
  int rc = fs.Read(h, 0, table, sizeof table, got);
  int closeRc = fs.Close(h);
  if (rc == 0) rc = closeRc;
  if (rc != 0) EndProgram(rc);
  for (size_t i = 0; i < got / 7; ++i) {
    const uint8_t* entry = table + 7 * i;
    // A length beyond the six digits an entry has room for is damage, not a date.
    if (entry[0] > 6) continue;
    dates[i] = std::string_view(reinterpret_cast<const char*>(entry + 1), entry[0]);
  }
  return true;
}

int WriteReservedDates(const ReservedDateTable& dates) {
  uint8_t table[kReservedRecordBytes] = {};
  for (size_t i = 0; i < dates.size(); ++i) dates[i].Encode(table + 7 * i);
  Files& fs = TheFiles();
  Files::Handle h;
  if (int rc = fs.Open(kReservedDatesFile, OpenMode::Create, h)) return rc;
  int rc = fs.Write(h, 0, table, sizeof table);
  int closeRc = fs.Close(h);
  return rc ? rc : closeRc;
}

bool IsReservedDate(std::string_view date) {
  if (date.empty()) return false;
  ReservedDateTable dates;
  if (!ReadReservedDates(dates)) return false;
  for (const DateText& d : dates) {
    if (!d.empty() && d.view() == date) return true;
  }
  return false;
}
