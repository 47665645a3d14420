// What the Responses menu's modules share: the Docket Entry Form with the date served in
// place of the due date and the module's own fields below the action lines, the box that
// shows how the due date comes about, and the storing of the entry.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "desk/entry/entry_form.h"
#include "shared/calendar/responses.h"
#include "shared/platform/charset.h"
#include "shared/screen/help_pages.h"

// Rows of the module's own fields, below the action lines; labels at column 13 and values
// at column 25 as on the form.
inline constexpr int kResponseRows[3] = {20, 21, 22};
inline constexpr int kResponseValueCol = 25;

struct ResponseForm {
  uint8_t helpContext = HelpTopic::kServed;  // or kSpecialServed, kTexasServed
  std::string subtitle;                      // under the form's title
  FormExtras extras;                         // the module's own fields
  // Writes the labels and values of the module's fields.
  std::function<void()> drawExtras;
  // What is wrong with the module's fields (shown, and back to the form), or empty.
  std::function<std::string()> check;
  // The computation from the date served.
  std::function<ResponseComputation(const DateText& served)> compute;
  // The name that goes into the default first action line: "Response due (Fed)".
  std::function<std::string()> name;
  bool answerAtTen = false;  // the entry gets 10:00 AM where the form has a time field
};

// Forms and stores responses until the user leaves. HelpContext is put back on return;
// MenuKey is left as it came.
void RunResponseForm(ResponseForm& form);

// Edits a one-letter choice field at (col, row) among `letters` (upper-cased); the form's
// moving keys end it. A letter outside them is refused with `problem` and typed again.
void EditLetterField(char& value, std::string_view letters, int col, int row,
                     std::string_view problem, uint8_t& key);
// Edits a whole number of up to `width` digits at (col, row).
void EditCountField(int32_t& value, int width, int col, int row, uint8_t& key);

// The weekday and date, "Thu 6/4/26" (for the module's own fields).
void WriteResponseValue(int row, std::string_view text);
void WriteResponseLabel(int row, std::string_view text);
