// The configuration and reserved-dates readers over arbitrary file contents: no read
// outside a buffer, every item within its capacity, and a record read and written back
// unchanged in its first 780 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/config.h"
#include "shared/platform/files.h"
#include "shared/platform/memory_files.h"

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes tell how much of the rest is the configuration file.
  size_t split = std::min<size_t>(size - 2, (data[0] | data[1] << 8) % 1200);
  const uint8_t* body = data + 2;
  MemoryFiles mem;
  mem.files[kConfigFileName].assign(body, body + split);
  mem.files[kReservedDatesFile].assign(body + split, data + size);
  SetFiles(&mem);

  ConfigRecord rec;
  int64_t units = 0;
  if (ReadConfigFile(rec, &units) != 0) __builtin_trap();
  for (const ConfigItem& item : rec.items)
    if (item.size() > 12) __builtin_trap();
  std::optional<uint8_t> byte;
  for (int k = 1; k <= 18; ++k) ConfigByteCode(rec.Item(k), byte);
  uint8_t table[16];
  ColorMapToTable(rec.Item(Cfg::ColorMap), table);
  for (uint8_t c : table)
    if (c > 15) __builtin_trap();
  EntryFormOptions o = EntryFormOptionsFrom(rec);
  if (o.AttorneyFields < 0 || o.AttorneyFields > 3 || o.ActionLines < 1 || o.ActionLines > 3)
    __builtin_trap();
  ApplyDateSettings(rec);

  // Read back what was written: the first 780 bytes survive, length bytes clamped.
  if (WriteConfigFile(rec) != 0) __builtin_trap();
  const auto& written = mem.files[kConfigFileName];
  if (written.size() != static_cast<size_t>(kConfigRecordBytes)) __builtin_trap();
  for (size_t i = 0; i < std::min<size_t>(split, kConfigRecordBytes); ++i) {
    bool lengthByte = i % kConfigItemBytes == 0;
    uint8_t want = lengthByte ? std::min<uint8_t>(body[i], 12) : body[i];
    if (i >= split / kConfigItemBytes * kConfigItemBytes) want = 0;  // a part item is dropped
    if (written[i] != want) __builtin_trap();
  }

  // Reserved dates: the dates the file holds and one it may not; an entry that is no date
  // matches nothing.
  const auto& res = mem.files[kReservedDatesFile];
  for (size_t i = 0; i + 7 <= std::min<size_t>(res.size(), kReservedRecordBytes); i += 7) {
    const std::string_view text(reinterpret_cast<const char*>(&res[i + 1]),
                                res[i] <= 6 ? res[i] : 0);
    const bool isDate = res[i] == 6 && IsCalendarDate(text);
    if (isDate != (!text.empty() && IsReservedDate(text))) __builtin_trap();
  }
  IsReservedDate("900716");

  // The typed-date parser and the arithmetic over the same bytes as text.
  std::string_view text(reinterpret_cast<const char*>(body), std::min<size_t>(size - 2, 8));
  DateText date;
  if (ParseDateText(text, date) == 0) {
    DateText d = date;
    AddDays(d, 400);
    AddMonths(d, 13);
    SubtractMonths(d, -13);
    AddYears(d, -7);
    ShortDateText(d.view());
    LongDateText(d.view());
  }
  SetFiles(nullptr);
  return 0;
}
