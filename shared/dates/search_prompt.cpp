/*
 * Opens a small window, reads a text or a date in it, and brings the result to one upper-case
 * form, never empty, unless Esc ends the entry.
 */
#include "shared/dates/search_prompt.h"

#include "shared/dates/date_entry.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/menus.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

void SearchPrompt(PString<255>& text, char kind, std::string_view prompt, uint8_t& key) {
  const int length = SearchFieldLength(kind);
  // Half the field length, rounded up, widens the window on both sides: a length of 15 gives 8, so
  // columns 20 to 60.
  const int h = (length + 1) / 2;
  DefineWindow(WindowSlot::kSearchPrompt, 28 - h, 4, 52 + h, 9, kSingleFrame, Color::kBlue,
               Color::kLightGrey);
  OpenWindow(WindowSlot::kSearchPrompt);
  Crt::WriteAt(3, 2, prompt);
  text = "";
  SetReverseColors(Color::kRed, Color::kCyan);
  if (kind == 'D') {
    SetReverseColors(Color::kBrown, Color::kBlue);
    Crt::WriteAt(6, 3, "\x11\xD9 for today's date");
    DateText date;
    EnterDate(date, 21, 2, Color::kRed, Color::kCyan, "LDT", key);
    if (!date.empty()) text = std::string(1, CenturyDigit(date.view())) + date.str();
  } else {
    EditField(text, length, 21, 2, {13, 26, 27}, key);
  }
  // Esc returns before the steps below, so a caller must test key before it uses text.
  if (key == FieldKey::Esc) {
    CloseWindow();
    return;
  }
  if (kind == 'C') text = text.view().substr(0, 15);
  if (text.empty()) text = " ";
  CloseWindow();
  text = UpperCaseText(text.view()).view();
}
