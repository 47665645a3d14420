/*
 * Runs keyboard entry for one field at a time. EditText reads a key, folds extended keys into the
 * one-byte FieldKey codes, changes the string and redraws from the cursor on, until an exit key
 * ends the loop. EditNumberText wraps it and repeats the edit until the text is a number or Esc is
 * pressed. The caller's string is edited in place, so Esc does not bring back the old value.
 */
#include "shared/screen/field_editor.h"

#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/keys.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
// The results share one byte with typed characters, so the editing branches and exitKeys treat
// both alike. An unlisted scan code becomes 255, which is outside the text range and is never
// inserted.
uint8_t TranslateExtended(uint8_t scan) {
  switch (scan) {
    case Scan::Home:
      return FieldKey::Home;
    case Scan::Right:
      return FieldKey::Right;
    case Scan::ShiftTab:
      return FieldKey::ShiftTab;
    case Scan::End:
      return FieldKey::End;
    case Scan::Del:
      return FieldKey::Del;
    case Scan::F9:
      return FieldKey::F9;
    case Scan::Left:
      return FieldKey::Left;
    case Scan::F2:
      return FieldKey::F2;
    case Scan::F10:
      return FieldKey::F10;
    default:
      return FieldKey::Other;
  }
}

void WriteFrom(int col, int row, std::string_view s) {
  Crt::WriteAt(col, row, s);
}
}  // namespace

// A context without a case of its own gets the general page on typing in a field.
int HelpPageFor(uint8_t context) {
  using namespace HelpTopic;
  switch (context) {
    case kAddTime:
      return HelpPage::kAddTime;
    case kCodes:
      return HelpPage::kClientMatterCodes;
    case kEntryForm:
      return HelpPage::kDocketEntryForm;
    case kTime:
      return HelpPage::kTimesOfDay;
    case kEditingEntry:
      return HelpPage::kEditingAnEntry;
    case kDateSettings:
      return HelpPage::kDateSettings;
    case kFormSettings:
      return HelpPage::kEntryFormSettings;
    case kReservedDates:
      return HelpPage::kReservedDates;
    case kCleanUpDates:
      return HelpPage::kCleanUpDates;
    case kMultipleLines:
      return HelpPage::kMultipleEntries;
    case kDatesOnly:
    case kPlainDates:
    case kDatesOnlyShifted:
      return HelpPage::kDatesOnly;
    case kDate:
      return HelpPage::kTypingADate;
    case kClosedDays:
      return HelpPage::kClosedDays;
    case kCalculateCount:
      return HelpPage::kCalculateDate;
    case kPrinterCodes:
      return HelpPage::kPrinterCodes;
    case kRuleSets:
      return HelpPage::kRuleSets;
    case kSpecialSettings:
      return HelpPage::kSpecialAndTexasSettings;
    case kChainForm:
      return HelpPage::kChainFormEditor;
    case kServed:
      return HelpPage::kRespondingToService;
    case kSpecialServed:
      return HelpPage::kSpecialResponses;
    case kTexasServed:
      return HelpPage::kTexasStyle;
    default:
      return HelpPage::kTypingInAField;
  }
}

void EditText(std::string& text, int maxLen, int col, int row, const CharSet& exitKeys,
              uint8_t& key) {
  maxLen = std::clamp(maxLen, 0, 255);
  // Must come before the padding below: the count there is unsigned and would wrap if text were
  // longer than maxLen.
  if (static_cast<int>(text.size()) > maxLen) text.resize(static_cast<size_t>(maxLen));
  SetCursor(true);
  WriteFrom(col, row, text + std::string(static_cast<size_t>(maxLen) - text.size(), ' '));
  int pos = 0;
  uint8_t k = 0;
  for (;;) {
    Crt::GotoXY(col + pos, row);
    k = Con().ReadKey();
    if (k == 0) {
      uint8_t scan = Con().ReadKey();
      if (scan == Scan::F1) {
        SetCursor(false);
        CallHelp(HelpPageFor(HelpContext));
        SetCursor(true);
        // F1 is used up here; as Other it edits nothing.
        k = FieldKey::Other;
      } else {
        k = TranslateExtended(scan);
      }
    }
    int len = static_cast<int>(text.size());
    // The PC character set's letters and signs above 127 are text too (the terminal
    // refuses what the set lacks); 255 stands for keys the field does not know.
    if ((k >= 32 && k <= 126) || (k >= 128 && k <= 254)) {
      // Position 0 counts as a fresh start even after Home or Left: with "125" in the field,
      // typing 7 there leaves "7". The old characters are blanked on screen first, while len still
      // tells how many there were.
      if (maxLen > 0 && pos == 0) {
        WriteFrom(col, row, std::string(static_cast<size_t>(len), ' '));
        text.clear();
      }
      if (pos < maxLen) {
        // Makes room so the insert cannot pass maxLen: with maxLen 5 and "ABCDE", typing X at
        // position 2 gives "ABXCD".
        if (static_cast<int>(text.size()) == maxLen) text.pop_back();
        text.insert(static_cast<size_t>(pos), 1, static_cast<char>(k));
        WriteFrom(col + pos, row, std::string_view(text).substr(static_cast<size_t>(pos)));
        ++pos;
      } else {
        Beep();
      }
    } else if (k == FieldKey::Left) {
      if (pos > 0)
        --pos;
      else
        Beep();
    } else if (k == FieldKey::Right) {
      if (pos < len)
        ++pos;
      else
        Beep();
    } else if (k == FieldKey::Home) {
      pos = 0;
    } else if (k == FieldKey::End) {
      pos = len;
    } else if (k == FieldKey::Del) {
      if (pos < len) {
        text.erase(static_cast<size_t>(pos), 1);
        // The added blank wipes the cell the last character left when the rest moved one place
        // left.
        WriteFrom(col + pos, row, text.substr(static_cast<size_t>(pos)) + " ");
      }
    } else if (k == FieldKey::Backspace || k == FieldKey::CtrlBackspace) {
      if (pos <= 0) {
        Beep();
      } else {
        --pos;
        text.erase(static_cast<size_t>(pos), 1);
        WriteFrom(col + pos, row, text.substr(static_cast<size_t>(pos)) + " ");
      }
    } else if (k == FieldKey::F2) {
      // Cuts from the cursor to the end; blanked before the resize.
      WriteFrom(col + pos, row, std::string(static_cast<size_t>(len - pos), ' '));
      text.resize(static_cast<size_t>(pos));
    } else if (!exitKeys.Has(k)) {
      Beep();
    }
    // Tested after the editing branches, so an exit key that also edits does its edit first.
    if (exitKeys.Has(k)) break;
  }
  int len = static_cast<int>(text.size());
  Crt::GotoXY(col + len, row);
  if (maxLen > len) WriteFrom(col + len, row, std::string(static_cast<size_t>(maxLen - len), ' '));
  Crt::GotoXY(col + len, row);
  key = k;
  SetCursor(false);
}

void EditNumberText(std::string& text, int maxLen, int col, int row, int fg, int bg,
                    const CharSet& exitKeys, uint8_t& key) {
  for (;;) {
    SetReverseColors(fg, bg);
    if (text == "0") text.clear();
    EditText(text, maxLen, col, row, exitKeys, key);
    // Leaves before the check, so the text may be empty or no number; look at key before
    // converting it.
    if (key == FieldKey::Esc) return;
    if (text.empty()) text = "0";
    // The check walks a copy because text is cleared at a wrong character while the loop goes on.
    const std::string typed = text;
    bool wrong = false;
    for (size_t i = 0; i < typed.size(); ++i) {
      char c = typed[i];
      // A sign passes only in front of something else: "-5" is accepted, "-" and "5-" are not.
      bool ok = (c >= '0' && c <= '9') || (i == 0 && (c == '+' || c == '-') && typed.size() > 1);
      if (!ok) {
        MessageBox("Let's use numbers, please");
        text.clear();
        wrong = true;
      }
    }
    if (!wrong) break;
  }
  // Safe to index, as empty text became "0" above; "+12" becomes "12" and a minus stays.
  if (text[0] == '+') text.erase(0, 1);
}

// Characters outside a-z, those above 127 included, stay as they are.
PString<80> UpperCaseText(std::string_view text) {
  PString<80> out(text);
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<uint8_t>(out[i] - 'a' + 'A');
  return out;
}

PString<80> RepeatChar(char ch, int n) {
  // Clamped before the cast, since a negative n would turn into a huge length.
  return PString<80>(std::string(static_cast<size_t>(std::clamp(n, 0, 80)), ch));
}
