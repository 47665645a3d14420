/*
 * Converts the closed days between their file records and a list in memory. ReadClosedDays loads
 * the file into a fixed table and decodes just the bytes it got; WriteClosedDays encodes the list
 * first and then replaces the file's contents. Both answer 0 or the first error code met, and
 * close the file once it is open.
 */
#include "shared/calendar/closed_days.h"

#include <string_view>

#include "shared/calendar/date_text.h"
#include "shared/platform/files.h"

namespace {
constexpr size_t kDateAt = 0, kNameAt = 7, kDateRoom = 6, kNameRoom = 30;
}  // namespace

std::vector<ExtraClosedDay> DecodeClosedDays(const uint8_t* bytes, size_t size) {
  std::vector<ExtraClosedDay> days;
  // A remainder shorter than one record is not decoded: 80 bytes give two records, and the last 4
  // are passed over.
  for (size_t at = 0; at + kClosedDayRecordBytes <= size && days.size() < kClosedDays;
       at += kClosedDayRecordBytes) {
    const uint8_t* rec = bytes + at;
    const size_t dateLength = rec[kDateAt], nameLength = rec[kNameAt];
    if (dateLength == 0 || dateLength > kDateRoom || nameLength > kNameRoom) continue;
    const std::string_view date(reinterpret_cast<const char*>(rec + kDateAt + 1), dateLength);
    if (WeekdayName(date).empty()) continue;
    ExtraClosedDay day;
    day.date = date;
    day.name = std::string_view(reinterpret_cast<const char*>(rec + kNameAt + 1), nameLength);
    days.push_back(day);
  }
  return days;
}

std::vector<uint8_t> EncodeClosedDays(const std::vector<ExtraClosedDay>& days) {
  std::vector<uint8_t> out;
  for (const ExtraClosedDay& day : days) {
    if (day.date.empty()) continue;
    // Counted from the bytes written, so entries skipped for an empty date take up none of the 20
    // places.
    if (out.size() / kClosedDayRecordBytes >= kClosedDays) break;
    uint8_t rec[kClosedDayRecordBytes];
    for (uint8_t& b : rec) b = ' ';
    day.date.Encode(rec + kDateAt);
    day.name.Encode(rec + kNameAt);
    // Encode writes the whole capacity; the unused room is blanks, as in the other files.
    for (size_t i = 1 + day.date.size(); i <= kDateRoom; ++i) rec[kDateAt + i] = ' ';
    for (size_t i = 1 + day.name.size(); i <= kNameRoom; ++i) rec[kNameAt + i] = ' ';
    out.insert(out.end(), rec, rec + kClosedDayRecordBytes);
  }
  return out;
}

int ReadClosedDays(std::vector<ExtraClosedDay>& days) {
  days.clear();
  Files& fs = TheFiles();
  // Missing: no closed days; something else under the name is no file to read them from.
  if (!fs.Exists(kClosedDaysFile)) return fs.NotAFile(kClosedDaysFile) ? kDosNotAFile : 0;
  Files::Handle h;
  if (int rc = fs.Open(kClosedDaysFile, OpenMode::ReadOnly, h)) return rc;
  uint8_t table[kClosedDays * kClosedDayRecordBytes] = {};
  size_t got = 0;
  int rc = fs.Read(h, 0, table, sizeof table, got);
  const int closeRc = fs.Close(h);
  // The first failure is the one reported; a close that fails after a good read still counts as a
  // failure and leaves days empty.
  if (rc == 0) rc = closeRc;
  if (rc != 0) return rc;
  days = DecodeClosedDays(table, got);
  return 0;
}

int WriteClosedDays(const std::vector<ExtraClosedDay>& days) {
  const std::vector<uint8_t> bytes = EncodeClosedDays(days);
  Files& fs = TheFiles();
  Files::Handle h;
  if (int rc = fs.Open(kClosedDaysFile, OpenMode::Create, h)) return rc;
  // An empty list writes nothing, and the file stays at zero bytes, which reads back as no closed
  // days.
  int rc = bytes.empty() ? 0 : fs.Write(h, 0, bytes.data(), bytes.size());
  if (rc == 0) rc = fs.Sync(h);
  const int closeRc = fs.Close(h);
  return rc ? rc : closeRc;
}
