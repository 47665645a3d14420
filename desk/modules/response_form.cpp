/*
 * Runs a docket entry form whose date field holds the date served, and turns it into an entry due
 * on the computed date. The caller supplies the extra fields, their check and the computation as
 * callbacks; RunResponseForm loops through editing, checking, computing, showing the result and
 * storing. The entry being edited and the entry to store are separate copies, so going back loses
 * nothing. HelpContext, MenuKey and DateLabel are shared with the rest of the desk and are put
 * back at the end.
 */
#include "desk/modules/response_form.h"

#include <algorithm>
#include <string>
#include <vector>

#include "desk/entry/entry_form.h"
#include "desk/entry/entry_ops.h"
#include "desk/forms/menu_key.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/config.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kStepCol = 3, kDateCol = 40;

// Store still has to pass ConfirmDueDate; Back returns to the form with its values kept; Leave
// ends the form without a further question.
enum class BoxAnswer { Store, Back, Leave };

// An entry still equal to the one the form started with has nothing to lose, so Esc then leaves
// without asking.
bool LeaveUnstored(const DocketEntry& entry, const DocketEntry& start) {
  if (SameEntryValues(entry, start)) return true;
  uint8_t key = 0;
  PromptBar("Leave without storing this entry? (Y/N)", CharSet::Of("NY"), key);
  return key == 'Y';
}

// The first action line, when the user left it empty, gets the response's name; the
// computation goes into the action lines still free, when it fits there. Answers the
// lines (1-based) it went into.
std::vector<int> KeepComputation(DocketEntry& e, const ResponseComputation& c,
                                 const std::string& name) {
  if (e.Action[0].empty()) e.Action[0] = "Response due (" + name + ")";
  std::vector<int> free;
  for (int i = 1; i < 3; ++i)
    if (e.Action[i].empty()) free.push_back(i);
  const std::vector<std::string> note = ComputationNote(c, 50, free.size());
  std::vector<int> used;
  for (size_t i = 0; i < note.size(); ++i) {
    e.Action[free[i]] = note[i];
    used.push_back(free[i] + 1);
  }
  return used;
}

std::string KeptWhere(const std::vector<int>& lines) {
  if (lines.empty()) return "No free action line: the computation is not kept.";
  if (lines.size() == 1) return "Kept on action line " + std::to_string(lines[0]) + ":";
  return "Kept on action lines 2 and 3:";
}

BoxAnswer ShowComputation(const ResponseComputation& c, const DocketEntry& stored,
                          const std::vector<int>& kept) {
  DefineWindow(WindowSlot::kDueDateComputation, 8, 4, 73, 21, kDoubleFrame, Color::kBlue,
               Color::kYellow);
  OpenWindow(WindowSlot::kDueDateComputation);
  Crt::ClrScr();
  SetLetterColor(Color::kYellow, false);
  Crt::WriteAt(19, 1, "How the due date comes about");
  int row = 3;
  for (const ComputationStep& s : c.steps) {
    SetLetterColor(Color::kLightGrey, false);
    Crt::WriteAt(kStepCol, row, StepLabel(s));
    SetLetterColor(Color::kLightCyan, false);
    Crt::WriteAt(kDateCol, row, DayAndDate(s.date));
    ++row;
  }
  // Five steps at most (rows 3-7); the kept lines end on row 14, a row above the keys.
  row = 9;
  SetLetterColor(Color::kWhite, false);
  Crt::WriteAt(kStepCol, row, "Due:");
  SetColors(Color::kRed, Color::kCyan);
  std::string due = " " + LongDateText(stored.DueDate.view()).str() + " ";
  if (!stored.DueTime.empty()) {
    PString<8> time;
    TimeText(stored.DueTime, time);
    due += " " + time.str() + " ";
  }
  Crt::WriteAt(kStepCol + 8, row, due);
  SetLetterColor(Color::kLightGrey, false);
  Crt::WriteAt(kStepCol, row + 2, "Action:");
  SetLetterColor(Color::kLightCyan, false);
  Crt::WriteAt(kStepCol + 8, row + 2, stored.Action[0].view());
  SetLetterColor(Color::kLightGrey, false);
  Crt::WriteAt(kStepCol, row + 3, KeptWhere(kept));
  SetLetterColor(Color::kLightCyan, false);
  for (size_t i = 0; i < kept.size(); ++i)
    Crt::WriteAt(kStepCol + 2, row + 4 + static_cast<int>(i), stored.Action[kept[i] - 1].view());
  SetColors(Color::kYellow, Color::kBlue);
  Crt::WriteAt(3, 16, "Y or F10 Store    B Back to the form    Esc Leave    F1 Help");

  const CharSet keys = CharSet::Of("YBNH").Add(KeyCode::F10).Add(KeyCode::Esc).Add(KeyCode::F1);
  BoxAnswer answer = BoxAnswer::Back;
  for (;;) {
    uint8_t key = 0;
    ReadChoice(keys, key);
    if (key == KeyCode::F1 || key == 'H') {
      CallHelp(HelpPage::kDueDateComputation);
      continue;
    }
    // B and N both mean back to the form.
    answer = key == 'Y' || key == KeyCode::F10 ? BoxAnswer::Store
             : key == KeyCode::Esc             ? BoxAnswer::Leave
                                               : BoxAnswer::Back;
    break;
  }
  CloseWindow();
  return answer;
}

void DrawForm(const ResponseForm& form, const DocketEntry& entry) {
  DrawEntryForm();
  SetColors(Color::kYellow, Color::kBlack);
  // Centres the subtitle on the 80 columns: one of 32 characters starts at 41 - 16 = 25 and ends
  // at 56.
  Crt::WriteAt(41 - static_cast<int>(form.subtitle.size() / 2), 6, form.subtitle);
  ShowEntry(entry);
  if (form.drawExtras) form.drawExtras();
}

DocketEntry StartingEntry() {
  DocketEntry e;
  PString<6> today;
  TodayText(today);
  e.DueDate = today.view();  // the date served: today unless the user says otherwise
  return e;
}
}  // namespace

void WriteResponseLabel(int row, std::string_view text) {
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(13, row, text);
}

// Clears the rest of the row as well, so a note beside the value must be written after this call,
// as the callers' draw functions do.
void WriteResponseValue(int row, std::string_view text) {
  SetColors(Color::kLightCyan, Color::kBlack);
  Crt::GotoXY(kResponseValueCol, row);
  Crt::ClrEol();
  Crt::Write(text);
}

void EditLetterField(char& value, std::string_view letters, int col, int row,
                     std::string_view problem, uint8_t& key) {
  for (;;) {
    // Each try starts from the old value again, so a refused letter is gone when the field comes
    // back after the message.
    PString<1> text(std::string(1, value));
    SetReverseColors(Color::kLightCyan, Color::kBlue);
    EditField(text, 1, col, row, kFormFieldExits, key);
    // An emptied field counts as a blank, which is refused unless letters contains one.
    const char typed = text.empty() ? ' ' : static_cast<char>(UpperCaseText(text.view())[0]);
    SetColors(Color::kLightCyan, Color::kBlack);
    if (key == KeyCode::Esc || letters.find(typed) != std::string_view::npos) {
      if (key != KeyCode::Esc) value = typed;
      // After Esc this puts the old value back over whatever was typed.
      Crt::WriteAt(col, row, std::string(1, value));
      return;
    }
    MessageBox(problem);
  }
}

void EditCountField(int32_t& value, int width, int col, int row, uint8_t& key) {
  std::string text = std::to_string(value);
  EditNumberText(text, width, col, row, Color::kLightCyan, Color::kBlue, kFormFieldExits, key);
  // An emptied field becomes 0; refusing that is left to the form's check.
  if (key != KeyCode::Esc) value = std::atoi(text.c_str());
  SetColors(Color::kLightCyan, Color::kBlack);
  std::string shown = std::to_string(value);
  // The blanks wipe digits left from a longer text: in a field of width 3, "007" is redrawn as "7"
  // and two blanks.
  Crt::WriteAt(
      col, row,
      shown + std::string(static_cast<size_t>(width) - std::min<size_t>(width, shown.size()), ' '));
}

void RunResponseForm(ResponseForm& form) {
  const uint8_t savedContext = HelpContext;
  const uint8_t savedMenuKey = MenuKey;
  const PString<14> savedLabel = DateLabel;
  HelpContext = form.helpContext;
  // While the form is edited, DueDate holds the date served, so its label must say so.
  DateLabel = "Served on";
  DocketEntry start = StartingEntry();
  DocketEntry entry = start;
  DrawForm(form, entry);
  // Leave this loop only by break: a return would skip the restoring of the shared settings below.
  for (;;) {
    uint8_t key = 0;
    EditEntry(entry, key, &form.extras);
    if (key == KeyCode::Esc) {
      if (LeaveUnstored(entry, start)) break;
      continue;
    }
    bool ok = false;
    CheckEntry(entry, ok);
    if (!ok) continue;
    if (form.check) {
      const std::string problem = form.check();
      if (!problem.empty()) {
        MessageBox(problem);
        continue;
      }
    }
    const ResponseComputation c = form.compute(entry.DueDate);
    if (!c.ok) {
      MessageBox("I can't count that period: the due date lies beyond 2083.");
      continue;
    }
    // Work on a copy: entry keeps the date served and the action lines as typed. After Back, the
    // next computation then starts from the served date, not from the due date, and finds no old
    // note filling the free lines.
    DocketEntry stored = entry;
    stored.DueDate = c.Due();
    // This replaces a time the user typed, too.
    if (form.answerAtTen && EntryFormOptionsFrom(CurrentConfig).UseTimeField)
      stored.DueTime = "A10:00";
    const std::vector<int> kept = KeepComputation(stored, c, form.name());
    const BoxAnswer answer = ShowComputation(c, stored, kept);
    if (answer == BoxAnswer::Leave) break;
    // The computation showed every move already; the questions a typed due date gets
    // are still asked.
    if (answer == BoxAnswer::Back || !ConfirmDueDate(stored.DueDate.view())) continue;
    int32_t recordNumber = 0;
    AddEntry(stored, recordNumber);
    uint8_t again = 0;
    PromptBar("Entry stored.  Another response? (Y/N)", CharSet::Of("NY").Add(KeyCode::Esc), again);
    if (again != 'Y') break;
    // Renewed together, so that Esc on the untouched new form leaves without a question. The extra
    // fields belong to the caller and are not reset here: the next response begins with the same
    // period.
    start = StartingEntry();
    entry = start;
    DrawForm(form, entry);
  }
  // The menu that called draws itself over what is left: a clear screen, as it found it.
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
  HelpContext = savedContext;
  MenuKey = savedMenuKey;
  DateLabel = savedLabel;
}
