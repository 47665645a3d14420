/*
 * Draws the parts shared by the desk's forms and list screens, writing through Crt at fixed
 * columns and rows. DrawScreenTitle and DrawFormHeading clear the whole screen, so they have to
 * come before the key bar and the values. Colours stay as the last step left them, so a caller
 * that goes on drawing sets its own.
 */
#include "desk/forms/form_pieces.h"

#include <string>

#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"

namespace {
struct KeyBarItem {
  int colPlain, colWithCode;  // 0: not in that bar
  const char* name;
  const char* word;
};
}  // namespace

std::string Padded(std::string_view text, size_t width) {
  std::string s(text);
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

void WriteLineValue(int col, int row, std::string_view text) {
  Crt::GotoXY(col, row);
  // Wipes from col to the right edge, so several values on one row have to be written from left to
  // right.
  Crt::ClrEol();
  Crt::Write(text);
}

void EditAttorneyField(PString<3>& initials, int slot, const EntryFormOptions& opt,
                       const CharSet& exits, uint8_t& key) {
  // Filled in before the edit, so the user can still change or clear the default; initials already
  // there are kept.
  if (slot == 0 && opt.UseDefaultAttorney && initials.empty()) initials = opt.DefaultAttorney;
  EditField(initials, 3, kAttorneyColumns[slot], 12, exits, key);
  initials = UpperCaseText(initials.view());
}

void DrawKeyItem(int col, int row, std::string_view name, std::string_view word) {
  SetReverseColors(Color::kLightGreen, Color::kBlack);
  Crt::WriteAt(col, row, name);
  SetColors(Color::kYellow, Color::kBlack);
  Crt::Write(word);
}

void DrawScreenTitle(std::string_view title) {
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
  SetReverseColors(Color::kLightGreen, Color::kBlack);
  Crt::WriteAt(33, 2, " Wexlarbourne ");
  SetColors(Color::kLightRed, Color::kBlack);
  // The cut keeps the centred title on the row: 76 characters start at column 41 - 38 = 3 and end
  // at 78.
  const std::string_view shown = title.substr(0, 76);
  Crt::WriteAt(static_cast<int>(41 - shown.size() / 2), 4, shown);
}

void DrawFormHeading(int titleCol, const char* title) {
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
  SetReverseColors(Color::kLightGreen, Color::kBlack);
  Crt::WriteAt(33, 2, " Wexlarbourne ");
  SetColors(Color::kLightRed, Color::kBlack);
  Crt::WriteAt(titleCol, 4, title);
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(13, 8, "Client:");
  Crt::WriteAt(13, 10, "Matter:");
  Crt::WriteAt(13, 12, "Attorneys:");
  Crt::WriteAt(50, 12, "Ref. No.:");
}

void ShowKeyBar(bool withCodeItem) {
  static const std::string enterNext = std::string{'\x11', static_cast<char>(217)} + ", TAB";
  // The first column is for the bar without F9, the second for the bar with it: F10 moves from 27
  // to 33 to make room.
  const KeyBarItem items[] = {{2, 2, "F1", " Help"},
                              {14, 12, "F2", " Clear"},
                              {0, 23, "F9", " Code"},
                              {27, 33, "F10", " Done"},
                              {40, 44, enterNext.c_str(), " Next"},
                              {56, 58, "Sh+TAB", " Prev"},
                              {72, 72, "Esc", " Quit"}};
  SetColors(Color::kYellow, Color::kBlack);
  // The two bars use different columns, so the old one is cleared or parts of it would show
  // between the new items.
  Crt::GotoXY(2, 23);
  Crt::ClrEol();
  for (const KeyBarItem& item : items) {
    int col = withCodeItem ? item.colWithCode : item.colPlain;
    if (col != 0) DrawKeyItem(col, 23, item.name, item.word);
  }
}
