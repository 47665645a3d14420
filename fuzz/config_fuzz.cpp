// The configuration and reserved-dates readers over arbitrary file contents: no read
// outside a buffer, every item within its capacity, and a record read and written back
// unchanged in its first 780 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/dates/date_entry.h"
#include "shared/dates/date_text.h"
#include "shared/docket/config.h"
#include "shared/platform/files.h"

namespace {
// Files held in memory, so that each input costs no disk work.
class MemoryFiles : public Files {
 public:
  std::map<std::string, std::vector<uint8_t>> files;
  std::map<Handle, std::string> open;
  Handle next = 1;

  int Open(const std::string& name, OpenMode mode, Handle& h) override {
    if (mode == OpenMode::Create)
      files[name].clear();
    else if (!files.count(name))
      return 2;
    h = next++;
    open[h] = name;
    return 0;
  }
  int Close(Handle h) override { return open.erase(h) ? 0 : 6; }
  int Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) override {
    const auto& f = files[open.at(h)];
    got = 0;
    if (offset < static_cast<int64_t>(f.size()))
      got = std::min(n, f.size() - static_cast<size_t>(offset));
    if (got) std::memcpy(buf, f.data() + offset, got);
    return 0;
  }
  int Write(Handle h, int64_t offset, const void* buf, size_t n) override {
    auto& f = files[open.at(h)];
    if (f.size() < static_cast<size_t>(offset) + n) f.resize(static_cast<size_t>(offset) + n);
    std::memcpy(f.data() + offset, buf, n);
    return 0;
  }
  int Size(Handle h, int64_t& size) override {
    size = static_cast<int64_t>(files[open.at(h)].size());
    return 0;
  }
  int Truncate(Handle h, int64_t size) override {
    files[open.at(h)].resize(static_cast<size_t>(size));
    return 0;
  }
  int Sync(Handle) override { return 0; }
  int Rename(const std::string&, const std::string&) override { return 5; }
  int Erase(const std::string& name) override { return files.erase(name) ? 0 : 2; }
  bool Exists(const std::string& name) override { return files.count(name) != 0; }
  int FileSize(const std::string& name, int64_t& size) override {
    if (!files.count(name)) return 2;
    size = static_cast<int64_t>(files[name].size());
    return 0;
  }
  std::vector<std::string> List() override { return {}; }
};
}  // namespace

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

  // Reserved dates: the dates the file holds and one it may not.
  const auto& res = mem.files[kReservedDatesFile];
  for (size_t i = 0; i + 7 <= std::min<size_t>(res.size(), kReservedRecordBytes); i += 7) {
    if (res[i] == 6 &&
        !IsReservedDate(std::string_view(reinterpret_cast<const char*>(&res[i + 1]), 6)))
      __builtin_trap();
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
