/*
 * Builds the printer's control texts from configuration items and sends the set-up text.
 * BuildPrinterTexts reads the items into strings, ByteText handling decimal byte codes and
 * EscapedCode the typed codes. PrinterSetup has it fill the shared FormFeedText and PageEndCode
 * and prints the set-up only when every item was good.
 */
#include "shared/listing/printer_setup.h"

#include <optional>

#include "shared/listing/lister_state.h"
#include "shared/screen/menus.h"

namespace {

constexpr char kEsc = 27;

// The escape flags of the page end and the first three set-up codes count by their first
// character; the other two must be "Y" exactly.
bool EscapeFlag(const ConfigRecord& cfg, int item) {
  bool firstCharOnly = item == Cfg::PageEndEscape || item == Cfg::SetupEscape1 ||
                       item == Cfg::SetupEscape2 || item == Cfg::SetupEscape3;
  return ConfigFlag(cfg.Item(item), firstCharOnly);
}

// A code item sent as typed, with ESC in front when its flag is set.
std::string EscapedCode(const ConfigRecord& cfg, int flagItem, int codeItem) {
  std::string s = EscapeFlag(cfg, flagItem) ? std::string(1, kEsc) : std::string();
  return s + cfg.Item(codeItem).str();
}

// An item without a byte gives an empty text and still counts as good, so it adds nothing to the
// set-up; on false, out is untouched.
bool ByteText(const ConfigRecord& cfg, int item, std::string& out) {
  std::optional<uint8_t> byte;
  if (!ConfigByteCode(cfg.Item(item), byte)) return false;
  out = byte ? std::string(1, static_cast<char>(*byte)) : std::string();
  return true;
}

}  // namespace

int BuildPrinterTexts(const ConfigRecord& cfg, std::string& formFeed, std::string& pageEnd,
                      std::string& setup) {
  setup.clear();
  std::string ff;
  if (!ByteText(cfg, Cfg::FormFeedCode, ff)) return kFaultyConfigValue;
  formFeed = ff;
  pageEnd = EscapedCode(cfg, Cfg::PageEndEscape, Cfg::PageEndCode);
  std::string b, c, e, g, j;
  // By now formFeed and pageEnd hold their new values, so a faulty byte here still leaves those
  // two changed.
  if (!ByteText(cfg, Cfg::SetupByte1a, b) || !ByteText(cfg, Cfg::SetupByte1b, c) ||
      !ByteText(cfg, Cfg::SetupByte2, e) || !ByteText(cfg, Cfg::SetupByte3, g) ||
      !ByteText(cfg, Cfg::SetupByte5, j))
    return kFaultyConfigValue;
  // The order is what the printer receives: two bytes follow the first code, and codes 4 and 5
  // stand together before the last byte.
  setup = EscapedCode(cfg, Cfg::SetupEscape1, Cfg::SetupCode1) + b + c +
          EscapedCode(cfg, Cfg::SetupEscape2, Cfg::SetupCode2) + e +
          EscapedCode(cfg, Cfg::SetupEscape3, Cfg::SetupCode3) + g +
          EscapedCode(cfg, Cfg::SetupEscape4, Cfg::SetupCode4) +
          EscapedCode(cfg, Cfg::SetupEscape5, Cfg::SetupCode5) + j;
  return 0;
}

void PrinterSetup(int& status) {
  std::string setup;
  if (BuildPrinterTexts(ListerConfig, FormFeedText, PageEndCode, setup) != 0) {
    MessageBox("Faulty value in Configuration Table");
    status = kFaultyConfigValue;
    return;
  }
  PrintText(setup);
}
