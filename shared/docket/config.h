// The configuration record of WXBCFG.DAT: 60 text items of 13 bytes each (a length byte
// and 12 bytes), read and written whole as one 780-byte record. Every value is kept as
// text in the file; each program turns the items it uses into typed values at start.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "shared/platform/pstring.h"

using ConfigItem = PString<12>;

constexpr int kConfigItems = 60;
constexpr int kConfigItemBytes = 13;
constexpr int kConfigRecordBytes = kConfigItems * kConfigItemBytes;  // 780
inline const char* const kConfigFileName = "WXBCFG.DAT";

// Item numbers (1-based) of the named items.
namespace Cfg {
constexpr int PageEndEscape = 1, PageEndCode = 2, FormFeedCode = 3;
constexpr int SetupEscape1 = 4, SetupCode1 = 5, SetupByte1a = 6, SetupByte1b = 7;
constexpr int SetupEscape2 = 8, SetupCode2 = 9, SetupByte2 = 10;
constexpr int SetupEscape3 = 11, SetupCode3 = 12, SetupByte3 = 13;
constexpr int SetupEscape4 = 14, SetupCode4 = 15;
constexpr int SetupEscape5 = 16, SetupCode5 = 17, SetupByte5 = 18;
constexpr int RuleSetName1 = 19, RuleSetNumber1 = 20, RuleSetName2 = 21, RuleSetNumber2 = 22;
constexpr int RuleSetName3 = 23, RuleSetNumber3 = 24, RuleSetName4 = 25, RuleSetNumber4 = 26;
constexpr int SpecialResponseFirst = 27, SpecialResponseLast = 40;
constexpr int UseTimeField = 41, UseDefaultAttorney = 42, DefaultAttorney = 43;
constexpr int AttorneyFields = 44, ColorMap = 45, ActionLines = 46;
constexpr int MoveDirection = 47, DateSeparator = 48;
constexpr int TexasResponseFirst = 49, TexasResponseLast = 53;
// Empty or "T": the fixed ten holidays; "F": the federal courts' calendar; "D": the same
// with Inauguration Day (the District of Columbia's courts).
constexpr int HolidayCalendar = 54;
// Kept in the last spare item: the count of entries from which a day stands out on the
// workload calendar (empty: 5).
constexpr int WorkloadThreshold = 60;
constexpr int SpareFirst = 55, SpareLast = 59;
}  // namespace Cfg

struct ConfigRecord {
  std::array<ConfigItem, kConfigItems> items{};

  // Item k, 1-based as the items are numbered.
  ConfigItem& Item(int k) { return items[static_cast<size_t>(k - 1)]; }
  const ConfigItem& Item(int k) const { return items[static_cast<size_t>(k - 1)]; }

  // The stored form, byte for byte; bytes beyond an item's length are kept as they are.
  void Encode(uint8_t* out) const;
  // Decodes the whole 13-byte items among the first `size` bytes (at most 60 of them);
  // the items beyond are empty. A length byte above 12 is untrusted and clamped.
  void Decode(const uint8_t* in, size_t size);
};

// All 60 items empty, every byte zero: the file the lister creates on request.
ConfigRecord BlankConfig();
// The values the converter writes into a new file (bytes beyond each length zero).
ConfigRecord DefaultConfig();
// The desk program's built-in values, used until the file has been read.
ConfigRecord DeskBuiltInConfig();

// Reads record 0 of WXBCFG.DAT through TheFiles(). Answers 0, or the DOS code of the
// failure (2 when the file is missing). A file shorter than 780 bytes gives the items that
// are whole in it and empty ones after; a longer file counts only its first 780 bytes.
// `unitsInFile`, when given, receives how many whole 13-byte items the file holds, which
// tells an earlier release's layout.
int ReadConfigFile(ConfigRecord& rec, int64_t* unitsInFile = nullptr);
// Creates (or empties) WXBCFG.DAT and writes the record as its only record. Answers 0 or
// the DOS code of the failure.
int WriteConfigFile(const ConfigRecord& rec);

// Typed values of single items.
// A flag is set only by a capital "Y": the whole text must be "Y", or only its first
// character where a program keeps only that.
bool ConfigFlag(const ConfigItem& item, bool firstCharOnly = false);
// A byte code: empty gives no byte; a decimal number gives its value modulo 256; anything
// else is faulty and answers false.
bool ConfigByteCode(const ConfigItem& item, std::optional<uint8_t>& byte);
// A count: a decimal number (optionally signed) within 16 bits, else `fallback`.
int16_t ConfigCount(const ConfigItem& item, int16_t fallback);

// ColorMap to ColorTable: byte k holds entries 2k-2 (high half) and 2k-1 (low half). An
// empty map is the identity; entries whose byte lies beyond a shorter map stay identity.
void ColorMapToTable(const ConfigItem& map, uint8_t table[16]);
ConfigItem ColorTableToMap(const uint8_t table[16]);

// The entry form's options, as the desk program uses them.
struct EntryFormOptions {
  bool UseTimeField = true;
  bool UseDefaultAttorney = false;
  PString<3> DefaultAttorney;
  int16_t AttorneyFields = 3;  // 0..3
  int16_t ActionLines = 3;     // 1..3
};
// Counts outside their range are brought into it; a count that is not a number keeps the
// built-in value.
EntryFormOptions EntryFormOptionsFrom(const ConfigRecord& rec);

// Fills the date engine's MoveDirection and DateSeparator from the record.
void ApplyDateSettings(const ConfigRecord& rec);

// The configuration in force in this program: the desk's built-in values until a program
// takes over what it read with UseConfig.
extern ConfigRecord CurrentConfig;
void UseConfig(const ConfigRecord& rec);
// Back to the start-up state: built-in values, date settings included.
void ResetConfigState();
