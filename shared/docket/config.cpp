/*
 * Keeps the desk program's settings as a record of short text items and turns them into flags,
 * counts, colours and date settings. ReadConfigFile only fills the record it is given; UseConfig
 * makes a record current and passes its date items on to the shared date settings, which
 * CheckDueDate and the date parser use. Items stay text until a converter reads them, and each
 * converter decides what a bad or empty item means.
 */
#include "shared/docket/config.h"

#include <vector>

#include "shared/calendar/date_settings.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/files.h"

ConfigRecord CurrentConfig = DeskBuiltInConfig();

void ConfigRecord::Encode(uint8_t* out) const {
  for (int k = 0; k < kConfigItems; ++k)
    items[static_cast<size_t>(k)].Encode(out + k * kConfigItemBytes);
}

// Only whole items are taken: a file that ends in the middle of item 2 gives items 0 and 1, and
// the rest become blank, not the defaults.
void ConfigRecord::Decode(const uint8_t* in, size_t size) {
  size_t whole = std::min<size_t>(size / kConfigItemBytes, kConfigItems);
  for (size_t k = 0; k < static_cast<size_t>(kConfigItems); ++k) {
    if (k < whole)
      items[k].Decode(in + k * kConfigItemBytes);
    else
      items[k] = ConfigItem();
  }
}

ConfigRecord BlankConfig() {
  return ConfigRecord();
}

ConfigRecord DefaultConfig() {
  ConfigRecord r;
  auto set = [&](int k, const char* v) { r.Item(k) = v; };
  set(Cfg::PageEndEscape, "N");
  set(Cfg::FormFeedCode, "12");
  set(Cfg::RuleSetName1, "Fed");
  set(Cfg::RuleSetNumber1, "3");
  set(Cfg::RuleSetName2, "PTO");
  set(Cfg::RuleSetNumber2, "5");
  set(Cfg::RuleSetName3, "NY");
  set(Cfg::RuleSetNumber3, "3");
  set(Cfg::RuleSetName4, "Cal");
  set(Cfg::RuleSetNumber4, "5");
  // Two groups of seven items: a name, then two steps of unit, amount and flag.
  const char* special[] = {"FCC Hearing", "D", "2",  "N", "D", "20", "Y",
                           "ITC Review",  "D", "30", "N", "Y", "1",  "Y"};
  for (int i = 0; i < 14; ++i) set(Cfg::SpecialResponseFirst + i, special[i]);
  set(Cfg::UseTimeField, "Y");
  set(Cfg::UseDefaultAttorney, "N");
  set(Cfg::AttorneyFields, "3");
  // Each colour stands for itself here, which packs into the bytes 01 23 45 67 89 AB CD EF.
  uint8_t identity[16];
  for (int i = 0; i < 16; ++i) identity[i] = static_cast<uint8_t>(i);
  r.Item(Cfg::ColorMap) = ColorTableToMap(identity);
  set(Cfg::ActionLines, "3");
  set(Cfg::MoveDirection, "B");
  set(Cfg::DateSeparator, "/");
  const char* texas[] = {"Texas", "D", "20", "Y", "1"};
  for (int i = 0; i < 5; ++i) set(Cfg::TexasResponseFirst + i, texas[i]);
  return r;
}

// Starts from DefaultConfig and overrides some items, so a default changed there shows up here too
// unless it is set again below.
ConfigRecord DeskBuiltInConfig() {
  ConfigRecord r = DefaultConfig();
  for (int k : {Cfg::SetupEscape1, Cfg::SetupEscape2, Cfg::SetupEscape3, Cfg::SetupEscape4,
                Cfg::SetupEscape5})
    r.Item(k) = "N";
  // Today's mail days: none for the trademark board since 2017, five within New York.
  r.Item(Cfg::RuleSetNumber2) = "0";
  r.Item(Cfg::RuleSetNumber3) = "5";
  r.Item(32) = "15";
  r.Item(37) = "Y";
  r.Item(40) = "N";
  return r;
}

// On failure rec and unitsInFile are left as they were. The unit count comes from the file's size,
// so it can exceed the number of items decoded.
int ReadConfigFile(ConfigRecord& rec, int64_t* unitsInFile) {
  Files& fs = TheFiles();
  Files::Handle h;
  if (int rc = fs.Open(kConfigFileName, OpenMode::ReadOnly, h)) return rc;
  int64_t size = 0;
  int rc = fs.Size(h, size);
  std::vector<uint8_t> buf(kConfigRecordBytes, 0);
  size_t got = 0;
  if (rc == 0) rc = fs.Read(h, 0, buf.data(), buf.size(), got);
  int closeRc = fs.Close(h);
  if (rc == 0) rc = closeRc;
  if (rc != 0) return rc;
  rec.Decode(buf.data(), got);
  if (unitsInFile) *unitsInFile = size / kConfigItemBytes;
  return 0;
}

int WriteConfigFile(const ConfigRecord& rec) {
  DocketChange change;  // one change among the other programs' ones
  Files& fs = TheFiles();
  Files::Handle h;
  if (int rc = fs.Open(kConfigFileName, OpenMode::Create, h)) return rc;
  uint8_t buf[kConfigRecordBytes];
  rec.Encode(buf);
  int rc = fs.Write(h, 0, buf, sizeof buf);
  int closeRc = fs.Close(h);
  return rc ? rc : closeRc;
}

// Only a capital Y counts. "Yes" is true with firstCharOnly and false without it.
bool ConfigFlag(const ConfigItem& item, bool firstCharOnly) {
  if (firstCharOnly) return !item.empty() && item[0] == 'Y';
  return item.view() == "Y";
}

// An empty item is valid and gives no byte, so callers must check both the answer and the
// optional. "300" gives 300 % 256 = 44.
bool ConfigByteCode(const ConfigItem& item, std::optional<uint8_t>& byte) {
  byte.reset();
  if (item.empty()) return true;
  unsigned value = 0;
  for (char c : item.view()) {
    if (c < '0' || c > '9') return false;
    // Reducing as we go keeps twelve digits from overflowing; the result is the same.
    value = (value * 10 + static_cast<unsigned>(c - '0')) % 256;
  }
  byte = static_cast<uint8_t>(value);
  return true;
}

int16_t ConfigCount(const ConfigItem& item, int16_t fallback) {
  std::string_view s = item.view();
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return fallback;
  long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + (c - '0');
    // Stopping here keeps a long row of digits from overflowing. 32768 itself may pass, because
    // with a minus sign it is the lowest int16_t; without one the check after the loop refuses it.
    if (value > 32768) return fallback;
  }
  if (negative) value = -value;
  if (value > 32767) return fallback;
  return static_cast<int16_t>(value);
}

// Each byte holds two colours, the even one in the high half. A map of three bytes sets colours 0
// to 5, and the others keep their own number.
void ColorMapToTable(const ConfigItem& map, uint8_t table[16]) {
  for (size_t i = 0; i < 16; ++i) {
    table[i] = static_cast<uint8_t>(i);
    if (i / 2 < map.size()) {
      uint8_t b = map[i / 2];
      table[i] = static_cast<uint8_t>(i % 2 == 0 ? b >> 4 : b & 0x0F);
    }
  }
}

ConfigItem ColorTableToMap(const uint8_t table[16]) {
  ConfigItem map;
  for (int k = 0; k < 8; ++k)
    map.push_back(static_cast<char>(((table[2 * k] & 0x0F) << 4) | (table[2 * k + 1] & 0x0F)));
  return map;
}

EntryFormOptions EntryFormOptionsFrom(const ConfigRecord& rec) {
  EntryFormOptions o;
  o.UseTimeField = ConfigFlag(rec.Item(Cfg::UseTimeField));
  o.UseDefaultAttorney = ConfigFlag(rec.Item(Cfg::UseDefaultAttorney));
  o.DefaultAttorney = rec.Item(Cfg::DefaultAttorney).view();
  // Text that is no number gives 3, while a number out of range goes to the nearest limit: "7"
  // becomes 3. Action lines have a lower limit of 1, so "0" still leaves one.
  o.AttorneyFields = std::clamp<int16_t>(ConfigCount(rec.Item(Cfg::AttorneyFields), 3), 0, 3);
  o.ActionLines = std::clamp<int16_t>(ConfigCount(rec.Item(Cfg::ActionLines), 3), 1, 3);
  return o;
}

void ApplyDateSettings(const ConfigRecord& rec) {
  const ConfigItem& dir = rec.Item(Cfg::MoveDirection);
  // An empty item becomes a space, which CheckDueDate treats as backward, like anything but F.
  MoveDirection = dir.empty() ? ' ' : static_cast<char>(dir[0]);
  // One character at most, since the date parser looks for a single separator. With none, it
  // accepts only six digits in a row.
  DateSeparator = rec.Item(Cfg::DateSeparator).view().substr(0, 1);
  const std::string_view calendar = rec.Item(Cfg::HolidayCalendar).view();
  CourtCalendar = calendar == "F"   ? HolidayCalendar::Federal
                  : calendar == "D" ? HolidayCalendar::FederalWithDC
                                    : HolidayCalendar::FixedTen;
}

// Sets the record and the date settings together; assigning CurrentConfig alone would leave the
// dates working by the old ones.
void UseConfig(const ConfigRecord& rec) {
  CurrentConfig = rec;
  ApplyDateSettings(rec);
}

void ResetConfigState() {
  CurrentConfig = DeskBuiltInConfig();
  ResetDateSettings();
}
