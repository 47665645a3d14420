// Adding entries by a chain (mode A) and several entries at once (mode M), and the
// AutoChain module the menus call.
#include <string>
#include <vector>

#include "desk/entry/entry_form.h"
#include "desk/forms/menu_key.h"
#include "desk/modules/autochain.h"
#include "desk/modules/chain_plan.h"
#include "desk/modules/chain_screens.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
// "Trial 9/14/27 -30D": the form's name cut so that the trigger and count fit in 50.
PString<50> SecondLine(std::string_view name, const DateText& trigger, const std::string& count) {
  // The date and count are kept whole and the name gives way. For " 9/14/27 -30D", 13 characters,
  // the name may take 37. The inner min keeps the unsigned subtraction from wrapping round should
  // the rest ever exceed 50.
  const std::string rest = " " + ShortDateText(trigger.view()).str() + " " + count;
  const size_t room = 50 - std::min<size_t>(50, rest.size());
  return PString<50>(std::string(name.substr(0, room)) + rest);
}

// The entry form until it passes the check (true) or the user quits (false).
bool FillSharedFields(DocketEntry& entry, const std::string& note) {
  // The blank form has to be drawn before ShowEntry fills it in and before the note goes on top.
  // The note is cut to 66 characters because from column 13 that ends at column 78.
  DrawEntryForm();
  ShowEntry(entry);
  SetColors(Color::kYellow, Color::kBlack);
  Crt::WriteAt(13, 20, note.substr(0, 66));
  // Answering No after Esc, or failing CheckEntry, leads back to the editor with the entry as
  // typed, so the user corrects it and doesn't start over. The entry is complete only when the
  // result is true.
  while (true) {
    uint8_t key = 0;
    EditEntry(entry, key);
    if (key == KeyCode::Esc) {
      if (AskChainYes("Leave without storing anything? (Y/N)")) return false;
      continue;
    }
    bool ok = false;
    CheckEntry(entry, ok);
    if (ok) return true;
  }
}

// A count typed on a line of multiple entries: [+|-]digits unit, e.g. +30D, -2w, 10d.
bool ParseCount(std::string_view text, StepRule& rule) {
  // A count without a sign runs forward. `rule` is written only at the very end, so a text that is
  // refused leaves it as it was.
  char direction = 'F';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    direction = text[0] == '-' ? 'B' : 'F';
    text.remove_prefix(1);
  }
  // With the sign gone, 2 to 4 characters mean one to three digits and a unit, which caps the
  // amount at 999. For "-2w" the direction is B, the unit becomes W and the amount 2. A date such
  // as 9/14/27 fails here or at the unit test, as it ends in a digit, and the caller can then try
  // it as a date.
  if (text.size() < 2 || text.size() > 4) return false;
  char unit = text.back();
  if (unit >= 'a' && unit <= 'z') unit = static_cast<char>(unit - 'a' + 'A');
  if (std::string_view("DWMY").find(unit) == std::string_view::npos) return false;
  int amount = 0;
  for (char c : text.substr(0, text.size() - 1)) {
    if (c < '0' || c > '9') return false;
    amount = amount * 10 + (c - '0');
  }
  rule = {amount, unit, direction};
  return true;
}

// One row as the user typed it. When stays plain text until F10, when LinesToSteps decides whether
// it is a count or a date.
struct Line {
  PString<50> Action;
  PString<8> When;
};

constexpr int kLineRow = 8, kWhenCol = 62;

void DrawLines(const std::vector<Line>& lines, const DateText& first) {
  DrawChainTitle("Multiple Entries");
  SetColors(Color::kLightCyan, Color::kBlack);
  Crt::WriteAt(3, 5, "First date: " + LongDateText(first.view()).str());
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(2, kLineRow - 1, "  # Action");
  Crt::WriteAt(kWhenCol - 2, kLineRow - 1, "Date or count");
  for (size_t i = 0; i < lines.size(); ++i) {
    const int row = kLineRow + static_cast<int>(i);
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(3, row, std::to_string(i + 1) + ".");
    SetColors(Color::kLightCyan, Color::kBlack);
    WriteCell(6, row, lines[i].Action.view(), 50);
    WriteCell(kWhenCol, row, lines[i].When.view(), 8);
  }
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(3, 18, "Each line with an action gets either its own date (9/14/27) or a count");
  Crt::WriteAt(3, 19,
               "from the first date: +30D, -2W, 3M, +1Y (D days, W weeks, M months, Y years).");
  DrawChainKeys({{"F1", " Help"},
                 {"F10", " Done"},
                 {std::string{'\x11', static_cast<char>(217)} + ", TAB", " Next"},
                 {"Shift-TAB", " Back"},
                 {"Esc", " Quit"}});
}

// The lines turned into steps; false (the reason shown) when a line is not understood.
bool LinesToSteps(const std::vector<Line>& lines, const DateText& first,
                  std::vector<PlannedStep>& steps) {
  // Cleared first because F10 can be pressed again after a refused line, and steps from the
  // earlier attempt would otherwise be doubled.
  steps.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Action.empty()) continue;
    PlannedStep s;
    s.Step = static_cast<uint8_t>(i + 1);
    s.Action = lines[i].Action;
    const std::string_view when = lines[i].When.view();
    DateText date;
    // The count is tried first and the date second. Only counted steps get a second line such as
    // "From 9/14/27 -30D", since a line with its own date doesn't depend on the first date.
    if (ParseCount(when, s.Rule)) {
      s.Counted = true;
      s.Line2 =
          SecondLine("From", first, StepCountText(s.Rule.Amount, s.Rule.Unit, s.Rule.Direction));
    } else if (!when.empty() && ParseDateText(when, date) == 0 && IsCalendarDate(date.view())) {
      s.Counted = false;
      // For a step that isn't counted, PlanStep takes the raw date from here, so it must be set
      // before that call.
      s.Computed.Raw = date;
    } else {
      MessageBox("Line " + std::to_string(i + 1) +
                 ": type a date, or a count such as +30D or -2W.");
      return false;
    }
    PlanStep(s, first);
    steps.push_back(s);
  }
  if (steps.empty()) {
    MessageBox("Type at least one line with an action.");
    return false;
  }
  return true;
}

bool EditLines(std::vector<Line>& lines, const DateText& first, std::vector<PlannedStep>& steps) {
  // Fields are numbered two to a line, even for the action and odd for the date or count: field 5
  // is the date or count of the third line. `lines` must not be empty, as the first line is edited
  // at once.
  int field = 0;
  const int fields = 2 * static_cast<int>(lines.size());
  DrawLines(lines, first);
  while (true) {
    Line& line = lines[static_cast<size_t>(field / 2)];
    const int row = kLineRow + field / 2;
    uint8_t key = 0;
    SetReverseColors(Color::kLightCyan, Color::kBlue);
    if (field % 2 == 0) {
      EditField(line.Action, 50, 6, row, kFormFieldExits, key);
      SetColors(Color::kLightCyan, Color::kBlack);
      WriteCell(6, row, line.Action.view(), 50);
    } else {
      EditField(line.When, 8, kWhenCol, row, kFormFieldExits, key);
      SetColors(Color::kLightCyan, Color::kBlack);
      WriteCell(kWhenCol, row, line.When.view(), 8);
    }
    if (key == FieldKey::F10) {
      // Lines that don't pass leave the user in the same field with everything typed still there.
      // The redraw clears away the message shown by LinesToSteps.
      if (LinesToSteps(lines, first, steps)) return true;
      DrawLines(lines, first);
    } else if (key == FieldKey::Esc) {
      if (AskChainYes("Leave without storing anything? (Y/N)")) return false;
      DrawLines(lines, first);
    } else if (key == FieldKey::ShiftTab) {
      // Going back from the first field wraps to the last line's date or count, and going on from
      // the last field wraps to the first action.
      field = field == 0 ? fields - 1 : field - 1;
    } else if (IsNextFieldKey(key)) {
      field = field + 1 == fields ? 0 : field + 1;
    }
  }
}

void OfferToSaveAsForm(const std::vector<PlannedStep>& steps) {
  ChainForm form;
  int n = 0;
  for (const PlannedStep& s : steps) {
    // A line with a fixed date has no rule that could be used again with another trigger, so it is
    // left out and the following steps close up. `n` is thus the next free place and at the end
    // the number of steps.
    if (!s.Counted) continue;
    form.StepAction[n] = s.Action;
    form.StepAmount[n] = std::to_string(s.Rule.Amount);
    form.StepUnit[n] = std::string(1, s.Rule.Unit);
    form.StepDirection[n] = std::string(1, s.Rule.Direction);
    ++n;
  }
  // When every line had its own date there is nothing to save and no question is asked.
  if (n == 0) return;
  if (!AskChainYes("Save the counted lines as a new AutoChain form? (Y/N)")) return;
  form.StepCount = static_cast<int16_t>(n);
  form.FormFlag = 1;
  // The form has no name yet; the editor insists on one before it returns true. AppendChainForm
  // shows its own error, so only success is reported here.
  if (EditChainFormFields(form, "New AutoChain Form") && AppendChainForm(form)) {
    MessageBox("Form saved.");
  }
}
}  // namespace

void AddEntriesByChain() {
  ChainForm form;
  if (!PickChainForm(form)) return;
  const uint8_t savedContext = HelpContext;
  HelpContext = HelpTopic::kEntryForm;
  DocketEntry trigger;
  // The form's name is offered as the first action line. If the user blanks it, it is filled in
  // again after the form, so the trigger entry doesn't go in without an action.
  trigger.Action[0] = form.FormName.view();
  const bool filled = FillSharedFields(trigger, "AutoChain " + std::string(form.FormName.view()) +
                                                    ": the Due Date is the trigger date.");
  HelpContext = savedContext;
  if (!filled) return;
  if (trigger.Action[0].empty()) trigger.Action[0] = form.FormName.view();
  if (trigger.Action[1].empty())
    trigger.Action[1] = SecondLine(form.FormName.view(), trigger.DueDate, "trigger");
  std::vector<PlannedStep> steps;
  // Both limits are needed: StepCount comes from the stored form, and the step arrays are read no
  // further than kChainSteps.
  for (int i = 0; i < form.StepCount && i < kChainSteps; ++i) {
    PlannedStep s;
    s.Step = static_cast<uint8_t>(i + 1);
    s.Action = form.StepAction[i];
    // Characters other than digits are passed over and an empty amount counts as 0.
    int amount = 0;
    for (char c : form.StepAmount[i].view()) {
      if (c >= '0' && c <= '9') amount = amount * 10 + (c - '0');
    }
    const std::string_view unit = form.StepUnit[i].view(), dir = form.StepDirection[i].view();
    // The question mark stands in for a missing unit or direction, so the first character of an
    // empty text is never read.
    s.Rule = {amount, unit.empty() ? '?' : unit[0], dir.empty() ? '?' : dir[0]};
    s.Line2 = SecondLine(form.FormName.view(), trigger.DueDate,
                         StepCountText(s.Rule.Amount, s.Rule.Unit, s.Rule.Direction));
    PlanStep(s, trigger.DueDate);
    steps.push_back(s);
  }
  const std::string heading = "Trigger: " + LongDateText(trigger.DueDate.view()).str() + "  " +
                              std::string(trigger.Action[0].view());
  if (!PreviewSteps("AutoChain " + std::string(form.FormName.view()), heading, steps)) return;
  // The trigger is passed twice: once for the client, matter and attorneys that the steps share,
  // and once as an entry to be stored itself. AddMultipleEntries passes nullptr instead, because
  // its first date is only a starting point.
  StoreChain(trigger, &trigger, steps);
}

void AddMultipleEntries() {
  const uint8_t savedContext = HelpContext;
  const PString<14> savedLabel = DateLabel;
  HelpContext = HelpTopic::kDatesOnly;
  // The entry form is borrowed with another label on its date. The label is put back straight
  // after the form, before the test for Esc, so that ordinary entries don't show "First Date".
  DateLabel = "First Date";
  DocketEntry base;
  const bool filled = FillSharedFields(base, "Counts on the lines start from the First Date.");
  DateLabel = savedLabel;
  if (!filled) {
    HelpContext = savedContext;
    return;
  }
  // The user gets kChainSteps blank lines, which keeps the steps within what a form can hold if
  // they are saved as one afterwards.
  std::vector<Line> lines(kChainSteps);
  std::vector<PlannedStep> steps;
  HelpContext = HelpTopic::kMultipleLines;
  const bool typed = EditLines(lines, base.DueDate, steps);
  HelpContext = savedContext;
  if (!typed) return;
  const std::string heading = "First date: " + LongDateText(base.DueDate.view()).str();
  if (!PreviewSteps("Multiple Entries", heading, steps)) return;
  StoreChain(base, nullptr, steps);
  OfferToSaveAsForm(steps);
}

void AutoChainModule(char mode) {
  // The Add Time window leaves its last key in MenuKey; an Esc there must not end the
  // menu that called this module.
  const uint8_t savedMenuKey = MenuKey;
  // A mode other than E, A or M does nothing.
  switch (mode) {
    case 'E':
      EditChainForms();
      break;
    case 'A':
      SayReservedDatesDamage();  // the plan marks the reserved steps
      AddEntriesByChain();
      break;
    case 'M':
      AddMultipleEntries();
      break;
    default:
      break;
  }
  MenuKey = savedMenuKey;
}
