/*
 * Starts from either the defaults or the old record, as the release code decides, and overwrites
 * chosen items with the other's. The caller gets that code from the number of whole items read,
 * then passes it on with the decoded record. No state is kept between calls, and files are left to
 * the caller.
 */
#include "convert/config_convert.h"

namespace {
void TakeDefaults(ConfigRecord& rec, const ConfigRecord& defaults, int first, int last) {
  for (int k = first; k <= last; ++k) rec.Item(k) = defaults.Item(k);
}

// Before release 2.2 the form-feed code could stand in the page-end item.
void ApplyFormFeedRule(ConfigRecord& rec) {
  // The code moves only into an empty form-feed item; one already set is kept, and the page-end
  // item then keeps its 12.
  if (rec.Item(Cfg::PageEndCode) == std::string_view("12") && rec.Item(Cfg::FormFeedCode).empty()) {
    rec.Item(Cfg::FormFeedCode) = "12";
    rec.Item(Cfg::PageEndCode) = "";
  }
}

std::string_view Cut(const ConfigItem& item, size_t n) {
  return item.view().substr(0, n);
}
}  // namespace

char ConfigReleaseForItemCount(int items) {
  if (items == 60) return '4';
  if (items == 45) return '3';
  if (items == 40) return '2';
  if (items >= 0 && items < 40) return '1';
  // Counts between the known sizes, such as 42 or 50, end here, and the conversion then drops the
  // old record for the defaults.
  return '0';
}

std::string_view ConfigVersionText(char code) {
  switch (code) {
    case '4':
      return "2.2";
    case '3':
      return "2.x";
    case '2':
      return "1.3";
    case '1':
      return "1.2";
    default:
      return "";
  }
}

int OversizedConfigItems(const uint8_t* bytes, size_t size) {
  int count = 0;
  // A partial item at the end is not looked at: 30 bytes give two 13-byte items, and the last 4
  // bytes are skipped.
  for (size_t i = 0; i < static_cast<size_t>(kConfigItems) && (i + 1) * kConfigItemBytes <= size;
       ++i) {
    if (bytes[i * kConfigItemBytes] > ConfigItem::kCapacity) ++count;
  }
  return count;
}

ConfigRecord ConvertConfigRecord(char code, const ConfigRecord& old) {
  const ConfigRecord defaults = DefaultConfig();
  ConfigRecord rec;
  switch (code) {
    case '1':
      // Release 1.2: printer items in place, then the default attorney and two rule sets.
      rec = defaults;
      for (int k = 1; k <= Cfg::SetupByte5; ++k) rec.Item(k) = old.Item(k);
      for (int k : {Cfg::PageEndEscape, Cfg::SetupEscape1, Cfg::SetupEscape2, Cfg::SetupEscape3})
        rec.Item(k) = Cut(old.Item(k), 1);
      // Items 19 to 23 are numbered by the old layout, so they are moved, not copied in place.
      rec.Item(Cfg::DefaultAttorney) = Cut(old.Item(19), 3);
      rec.Item(Cfg::RuleSetName1) = Cut(old.Item(20), 3);
      rec.Item(Cfg::RuleSetNumber1) = Cut(old.Item(21), 1);
      rec.Item(Cfg::RuleSetName2) = Cut(old.Item(22), 3);
      rec.Item(Cfg::RuleSetNumber2) = Cut(old.Item(23), 1);
      ApplyFormFeedRule(rec);
      break;
    case '2':
      rec = old;
      ApplyFormFeedRule(rec);
      TakeDefaults(rec, defaults, Cfg::UseTimeField, Cfg::TexasResponseLast);
      break;
    case '3':
      // The 2.x attorney-field count and colour map are not carried over.
      rec = old;
      ApplyFormFeedRule(rec);
      TakeDefaults(rec, defaults, Cfg::AttorneyFields, Cfg::TexasResponseLast);
      break;
    case '4':
      rec = old;
      // When this item is filled, the whole record is kept; when empty, only the items before it
      // are.
      if (rec.Item(Cfg::ActionLines).empty())
        TakeDefaults(rec, defaults, Cfg::ActionLines, Cfg::TexasResponseLast);
      break;
    default:
      rec = defaults;
      break;
  }
  // Bytes beyond each length are written as zero, whatever the old file held there.
  for (auto& item : rec.items) item = ConfigItem(item.view());
  return rec;
}
