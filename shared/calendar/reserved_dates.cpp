/*
 * Loads and saves a fixed table of 30 seven-byte entries, looks a date up in it and puts into
 * words what was unusable. Reading turns bad or absent entries into empty ones, so the lookup only
 * has to skip those and compare texts. Each lookup of a non-empty date reads the file afresh and
 * keeps no copy between calls.
 */
#include "shared/calendar/reserved_dates.h"

#include <cstdint>
#include <string>

#include "shared/platform/files.h"
#include "shared/platform/program.h"

bool ReadReservedDates(ReservedDateTable& dates, ReservedDatesDamage* damage) {
  dates = {};
  if (damage) *damage = {};
  Files& fs = TheFiles();
  Files::Handle h;
  if (fs.Open(kReservedDatesFile, OpenMode::ReadOnly, h) != 0) return false;
  uint8_t table[kReservedRecordBytes] = {};
  size_t got = 0;
  int rc = fs.Read(h, 0, table, sizeof table, got);
  // Closed before the result is judged, since a failure ends the program; a read error takes
  // precedence over a close error.
  int closeRc = fs.Close(h);
  if (rc == 0) rc = closeRc;
  if (rc != 0) EndProgram(rc);
  // A partial entry is dropped: 209 bytes give 29 whole entries and a cutAt of 30.
  const size_t whole = got / 7;
  // The file is always written whole: a shorter one lost the entries it lacks.
  if (damage && whole < kReservedDates) damage->cutAt = static_cast<int>(whole) + 1;
  for (size_t i = 0; i < whole; ++i) {
    const uint8_t* entry = table + 7 * i;
    // A length byte above 6 yields an empty view, so the text stays inside its entry; the length
    // test below still reports it.
    const std::string_view text(reinterpret_cast<const char*>(entry + 1),
                                entry[0] <= 6 ? entry[0] : 0);
    if (entry[0] == 0) continue;
    // Damage, not a date: it must never match one.
    if (entry[0] != 6 || !IsCalendarDate(text)) {
      if (damage) damage->notDates.push_back(static_cast<int>(i) + 1);
      continue;
    }
    dates[i] = text;
  }
  return true;
}

std::vector<std::string> ReservedDatesDamageText(const ReservedDatesDamage& damage) {
  std::vector<std::string> lines;
  const std::string file = kReservedDatesFile;
  const size_t n = damage.notDates.size();
  if (n == 1) {
    lines.push_back(file + ": entry " + std::to_string(damage.notDates[0]) +
                    " is no date, so it counts as none.");
  } else if (n > 1 && n <= 4) {
    // Two to four numbers are listed, as in 3, 7 and 12; beyond that only their count is given.
    std::string list;
    for (size_t i = 0; i < n; ++i)
      list += (i == 0 ? "" : i + 1 == n ? " and " : ", ") + std::to_string(damage.notDates[i]);
    lines.push_back(file + ": entries " + list + " are no dates, so they count as none.");
  } else if (n > 4) {
    lines.push_back(file + ": " + std::to_string(n) +
                    " entries are no dates, so they count as none.");
  }
  if (damage.cutAt == kReservedDates) {
    lines.push_back(file + " is cut short: entry 30 counts as none.");
  } else if (damage.cutAt != 0) {
    lines.push_back(file + " is cut short: entries " + std::to_string(damage.cutAt) +
                    " to 30 count as none.");
  }
  return lines;
}

int WriteReservedDates(const ReservedDateTable& dates) {
  uint8_t table[kReservedRecordBytes] = {};
  for (size_t i = 0; i < dates.size(); ++i) dates[i].Encode(table + 7 * i);
  Files& fs = TheFiles();
  Files::Handle h;
  if (int rc = fs.Open(kReservedDatesFile, OpenMode::Create, h)) return rc;
  int rc = fs.Write(h, 0, table, sizeof table);
  int closeRc = fs.Close(h);
  // The first failure wins, so a close error shows only after a good write.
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
