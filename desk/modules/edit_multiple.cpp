// Edit E: pick a range of one order, tick the entries, and replace an attorney, shift the
// due dates, set client, matter or reference, set or clear the time, or delete them. Each
// operation shows every change it would make and asks once.
#include "desk/modules/edit_multiple.h"

#include <algorithm>
#include <set>
#include <string>

#include "desk/entry/entry_conflict.h"
#include "desk/entry/entry_form.h"
#include "desk/entry/entry_ops.h"
#include "desk/entry/time_entry.h"
#include "desk/forms/form_pieces.h"
#include "desk/forms/progress.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_moves.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/date_text.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_keys.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kListFirstRow = 6;
constexpr int kListRows = 15;
constexpr int kKeyBarRow = 23;
const CharSet kFieldExits{FieldKey::Tab, FieldKey::Enter, FieldKey::Esc};
// The same keys as above plus F9, which AskNames offers in the client field alone.
const CharSet kClientExits{FieldKey::Tab, FieldKey::Enter, FieldKey::F9, FieldKey::Esc};

// Returns exactly width characters, cut or filled with blanks. That keeps the columns in line and
// overwrites whatever longer text stood there before.
std::string Cut(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

std::string Upper(std::string_view text) {
  return UpperCaseText(text).str();
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The letters are those of the search order question. An unknown one gives nullptr, which
// CollectRecords answers with an empty list.
IndexFile* IndexOf(char order) {
  switch (order) {
    case 'C':
      return &ClientIndex;
    case 'D':
      return &DueDateIndex;
    case 'A':
      return &AttorneyIndex;
    case 'R':
      return &RefNoIndex;
    default:
      return nullptr;
  }
}

// Shows all three places, empty ones as dashes, so a change of position can be seen too:
// "AB/--/CD".
std::string Attorneys(const DocketEntry& e) {
  std::string s;
  for (int i = 0; i < 3; ++i)
    s += (i ? "/" : "") + (e.Attorneys[i].empty() ? std::string("--") : e.Attorneys[i].str());
  return s;
}

std::string TimeShown(const PString<6>& stored) {
  if (stored.empty()) return "no time";
  PString<8> t;
  TimeText(stored, t);
  // The blanks at the end go first, then those in front, so the time can stand in the middle of a
  // preview line.
  std::string s = Trimmed(t.str());
  return s.substr(s.find_first_not_of(' '));
}

// Writes the key bar from two lists read side by side. cols needs at least as many columns as
// there are items, because its iterator is not checked against the end.
void DrawKeyItems(int row, std::initializer_list<std::pair<std::string, const char*>> items,
                  std::initializer_list<int> cols) {
  SetColors(Color::kYellow, Color::kBlack);
  Crt::GotoXY(2, row);
  // Clears the line first, so nothing of a longer key bar remains between the items.
  Crt::ClrEol();
  auto col = cols.begin();
  for (const auto& [name, word] : items) {
    DrawKeyItem(*col++, row, name, word);
  }
}

bool AskYes(std::string_view question) {
  uint8_t key = 0;
  PromptBar(question, CharSet::Of("NY").Add(KeyCode::Esc), key);
  return key == 'Y';
}

// Every number but 1 takes the plural, 0 included: "0 entries".
std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// ---- The range: a window of fields for the order chosen ----

void OpenAskWindow(const char* title) {
  // Both the range questions and the operations use this one slot, so an asking window has to be
  // closed before the next is opened. Whoever calls this closes it with CloseWindow.
  DefineWindow(WindowSlot::kEditMultipleAsk, 6, 6, 75, 17, kDoubleFrame, Color::kBlue,
               Color::kYellow);
  OpenWindow(WindowSlot::kEditMultipleAsk);
  SetColors(Color::kWhite, Color::kBlue);
  Crt::WriteAt(3, 2, title);
  SetColors(Color::kLightGrey, Color::kBlue);
}

// Edits the fields in turn (Tab and Enter go on, the last Enter ends); false on Esc.
struct Field {
  // Points at the caller's string, which supplies the first value and receives the typed one; it
  // must live until EditFields returns.
  std::string* text;
  int maxLen, col, row;
};
// Goes forward only. Fields finished before an Esc have already been written back, so after false
// the caller must not use the strings as a complete answer.
bool EditFields(std::vector<Field> fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    Field& f = fields[i];
    // The buffer holds 50 characters, the most a field's maxLen may ask for.
    PString<50> value(*f.text);
    uint8_t key = 0;
    SetReverseColors(Color::kRed, Color::kCyan);
    Crt::WriteAt(f.col, f.row, Cut(value.view(), static_cast<size_t>(f.maxLen)));
    EditField(value, f.maxLen, f.col, f.row, kFieldExits, key);
    if (key == KeyCode::Esc) return false;
    *f.text = value.str();
  }
  return true;
}

// Asks for the ends of the range in the fields that suit the order, and turns them into key ranges
// and a title for the list. Both are set only on success, and each way out of the switch passes
// CloseWindow at the end.
bool AskRange(char order, std::vector<KeyRange>& ranges, std::string& title) {
  OpenAskWindow("Which entries?  (empty: from the first, to the last)");
  bool ok = false;
  switch (order) {
    case 'C': {
      std::string fc, fm, tc, tm;
      Crt::WriteAt(3, 4, "From client:");
      Crt::WriteAt(40, 4, "matter:");
      Crt::WriteAt(3, 6, "To client:");
      Crt::WriteAt(40, 6, "matter:");
      ok = EditFields({{&fc, 20, 16, 4}, {&fm, 20, 48, 4}, {&tc, 20, 16, 6}, {&tm, 20, 48, 6}});
      if (ok) {
        ranges = ClientRanges(fc, fm, tc, tm);
        title = "Clients " + (fc.empty() ? std::string("from the first") : fc) + " to " +
                (tc.empty() ? std::string("the last") : tc);
      }
      break;
    }
    case 'D': {
      Crt::WriteAt(3, 4, "Due from:");
      Crt::WriteAt(3, 6, "Due to:");
      DateText from, to;
      uint8_t key = 0;
      EnterDate(from, 16, 4, Color::kRed, Color::kCyan, "RDT", key);
      if (key == KeyCode::Esc) break;
      EnterDate(to, 16, 6, Color::kRed, Color::kCyan, "RDT", key);
      if (key == KeyCode::Esc) break;
      // Tested only when both ends were typed, since an empty end means no limit. The same date
      // twice is fine and gives a single day.
      if (!from.empty() && !to.empty() && DateBefore(to.view(), from.view())) {
        MessageBox("The end comes before the start.  Try again.");
        break;
      }
      ok = true;
      ranges = DateRanges(from.view(), to.view());
      title = "Due " +
              (from.empty() ? std::string("from the first") : ShortDateText(from.view()).str()) +
              " to " + (to.empty() ? std::string("the last") : ShortDateText(to.view()).str());
      break;
    }
    case 'A': {
      std::string initials;
      Crt::WriteAt(3, 4, "Attorney:");
      ok = EditFields({{&initials, 3, 16, 4}});
      // Put in capitals and trimmed before the test, so a field of nothing but blanks counts as
      // empty.
      initials = Trimmed(Upper(initials));
      if (ok && initials.empty()) {
        MessageBox("Whose entries?  Type the initials.");
        ok = false;
      }
      if (ok) {
        ranges = AttorneyRanges(initials);
        title = "Entries of " + initials;
      }
      break;
    }
    default: {  // R
      std::string from, to;
      Crt::WriteAt(3, 4, "Ref. from:");
      Crt::WriteAt(3, 6, "Ref. to:");
      ok = EditFields({{&from, 15, 16, 4}, {&to, 15, 16, 6}});
      if (ok) {
        ranges = RefNoRanges(from, to);
        title = "References " + (from.empty() ? std::string("from the first") : from) + " to " +
                (to.empty() ? std::string("the last") : to);
      }
      break;
    }
  }
  // The one place where the window is closed. A return inside the switch would leave it open.
  CloseWindow();
  return ok;
}

// ---- The preview: every change, old -> new, and one question ----

// Lines that only show why an entry stays as it is change nothing.
bool Changes(const PlannedChange& c) {
  // A removal counts although before and after are equal in it. Spare is compared as well, so a
  // difference in that field alone is not taken for no change.
  return c.remove || !SameEntryValues(c.before, c.after) || c.before.Spare != c.after.Spare;
}

std::string PreviewLine(const PlannedChange& c) {
  // 16 + 1 + 10 + 1 + 8 + 1 = 37 characters stand before the change text. The heading in
  // ConfirmChanges is spaced to match, so change both together.
  return Cut(c.before.Client.view(), 16) + " " + Cut(c.before.Matter.view(), 10) + " " +
         Cut(ShortDateText(c.before.DueDate.view()).view(), 8) + " " + c.text;
}

// Shows the plan in pages and returns true for Y alone. It changes nothing itself; Carry acts on
// the answer.
bool ConfirmChanges(const std::string& title, const std::vector<PlannedChange>& changes,
                    const std::string& question) {
  const CharSet keys = CharSet::Of("HNY") + CharSet{KeyCode::F1, KeyCode::Esc} + kListMoveKeys;
  const int n = static_cast<int>(changes.size());
  int top = 0;
  while (true) {
    DrawScreenTitle(title);
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, kListFirstRow - 1, "Client           Matter     Due      Change");
    for (int i = top; i < n && i < top + kListRows; ++i) {
      SetColors(Color::kLightCyan, Color::kBlack);
      Crt::WriteAt(2, kListFirstRow + i - top,
                   Cut(PreviewLine(changes[static_cast<size_t>(i)]), 78));
    }
    SetColors(Color::kLightGrey, Color::kBlack);
    std::string shown = n > kListRows ? "  (lines " + std::to_string(top + 1) + "-" +
                                            std::to_string(std::min(n, top + kListRows)) + ")"
                                      : "";
    // Counts real changes, so the number can be lower than the lines listed, which include entries
    // that stay as they are.
    Crt::WriteAt(2, kListFirstRow + kListRows,
                 Plural(static_cast<size_t>(std::count_if(changes.begin(), changes.end(), Changes)),
                        "entry", "entries") +
                     " to change" + shown);
    DrawKeyItems(kKeyBarRow,
                 {{std::string{'\x18', '\x19'}, " Scroll"},
                  {"PgUp/Dn", " Page"},
                  {"Y", " Make the changes"},
                  {"N", " Leave them"},
                  {"F1", " Help"}},
                 {2, 13, 27, 48, 63});
    SetColors(Color::kYellow, Color::kBlack);
    Crt::WriteAt(2, kKeyBarRow - 1, question);
    uint8_t key = 0;
    ReadChoice(keys, key);
    // The highest top that still fills the page: 40 lines give 25. A plan of 15 lines or fewer
    // gives 0 and does not scroll.
    const int last = std::max(0, n - kListRows);
    switch (key) {
      case 'Y':
        return true;
      case 'N':
      case KeyCode::Esc:
        return false;
      case KeyCode::F1:
      case 'H':
        CallHelp(HelpPage::kEditingMultipleEntries);
        break;
      case KeyCode::Up:
        top = std::max(0, top - 1);
        break;
      case KeyCode::Down:
        top = std::min(last, top + 1);
        break;
      case KeyCode::PgUp:
        top = std::max(0, top - kListRows);
        break;
      case KeyCode::PgDn:
        top = std::min(last, top + kListRows);
        break;
      case KeyCode::Home:
        top = 0;
        break;
      default:  // End
        top = last;
        break;
    }
  }
}

// ---- The operations ----

struct Ticked {
  // An entry as it was read for the list, with its record number. The plans take it as their
  // "before", and StoreChange later compares that with what is stored.
  int32_t record;
  DocketEntry entry;
};

bool AskAttorneys(std::string& from, std::string& to) {
  OpenAskWindow("Replace an attorney in every attorney field");
  Crt::WriteAt(3, 4, "Replace:");
  Crt::WriteAt(3, 6, "by:");
  const bool ok = EditFields({{&from, 3, 16, 4}, {&to, 3, 16, 6}});
  CloseWindow();
  // Capitals first and blanks off the end, so "ab " and "AB" are the same attorney in the test
  // below and in ReplaceAttorney.
  from = Trimmed(Upper(from));
  to = Trimmed(Upper(to));
  if (!ok) return false;
  // An empty "from" must not get through: ReplaceAttorney would match it with the free attorney
  // places and fill them.
  if (from.empty() || to.empty()) {
    MessageBox("Both sets of initials, please.");
    return false;
  }
  if (from == to) {
    MessageBox("That's the same attorney.");
    return false;
  }
  return true;
}

// Tries the replacement on a copy of each entry. Entries that do not name the attorney are left
// out of the plan, so an empty plan means that none did.
std::vector<PlannedChange> PlanAttorneys(const std::vector<Ticked>& ticked, const std::string& from,
                                         const std::string& to) {
  std::vector<PlannedChange> plan;
  for (const Ticked& t : ticked) {
    PlannedChange c{t.record, t.entry, t.entry, "", false};
    if (!ReplaceAttorney(c.after, from, to)) continue;
    c.text = Attorneys(c.before) + " -> " + Attorneys(c.after);
    plan.push_back(c);
  }
  return plan;
}

bool AskShift(char& unit, int32_t& amount) {
  OpenAskWindow("Shift the due dates");
  Crt::WriteAt(3, 4, "By how much (- for earlier):");
  PString<6> text;
  uint8_t key = 0;
  EditNumber(text, 6, 33, 4, Color::kRed, Color::kCyan, kFieldExits, key);
  CloseWindow();
  if (key == KeyCode::Esc) return false;
  // The digits are gathered by hand and the sign applied afterwards: "-14" gives 14, then -14.
  // With six characters at most the number can't overflow.
  amount = 0;
  for (char ch : text.view())
    if (ch >= '0' && ch <= '9') amount = amount * 10 + (ch - '0');
  if (!text.empty() && text.view()[0] == '-') amount = -amount;
  // Covers an empty field, a lone minus sign and a typed zero alike.
  if (amount == 0) {
    MessageBox("Nothing to shift by.");
    return false;
  }
  PromptBar("Days, Weeks, Months or Years? (D/W/M/Y)", CharSet::Of("DMWY").Add(KeyCode::Esc), key);
  if (key == KeyCode::Esc) return false;
  unit = static_cast<char>(key);
  return true;
}

// Plans a line for every ticked entry, including those that can't be shifted, so the preview tells
// why they stay. refused tells a shift that is impossible as such from an ordinary plan.
std::vector<PlannedChange> PlanShift(const std::vector<Ticked>& ticked, char unit, int32_t amount,
                                     bool& refused) {
  std::vector<PlannedChange> plan;
  refused = false;
  // Tries the amount once on 1 January 1991. If AddTimeUnits turns it down there, the operation
  // ends with one message and not with a refusal on each line.
  DateText probe = "910101";
  if (!AddTimeUnits(probe, unit, amount)) {
    refused = true;
    return plan;
  }
  PString<6> today;
  TodayText(today);
  for (const Ticked& t : ticked) {
    PlannedChange c{t.record, t.entry, t.entry, "", false};
    std::string note;
    const bool shifted = ShiftDueDate(c.after, unit, amount, note);
    c.text = ShortDateText(c.before.DueDate.view()).str() + " -> ";
    if (!shifted) {
      // Before and after are made equal, which is how Changes, and through it Carry, knows that
      // this line is for show.
      c.after = c.before;
      c.text += "stays: " + note;
      plan.push_back(c);
      continue;
    }
    c.text += ShortDateText(c.after.DueDate.view()).str() + " " +
              WeekdayName(c.after.DueDate.view()).str();
    if (!note.empty()) c.text += "  off " + note;
    // A small shift can end where it began: one day on from a Friday, with moves going back and
    // Saturday closed, is that Friday again. The line stays in the preview, and Carry drops it if
    // nothing else differs.
    if (c.after.DueDate == c.before.DueDate) c.text += "  same day: stays";
    if (DateBefore(c.after.DueDate.view(), today.view())) c.text += "  past";
    if (IsReservedDate(c.after.DueDate.view())) c.text += "  reserved";
    plan.push_back(c);
  }
  return plan;
}

// Asks for the three names, by hand or from a code, and starts over after each visit to the code
// list. fromCode tells PlanNames that empty values were chosen by the code and not just left
// blank.
bool AskNames(DocketEntry& values, bool& fromCode) {
  fromCode = false;
  std::string client, matter, ref;
  while (true) {
    OpenAskWindow("Set client, matter or reference  (empty: left as it is)");
    Crt::WriteAt(3, 4, "Client:");
    Crt::WriteAt(3, 6, "Matter:");
    Crt::WriteAt(3, 8, "Ref. No.:");
    if (fromCode) Crt::WriteAt(3, 9, "Attorneys:  " + Attorneys(values) + "  (from the code)");
    SetColors(Color::kYellow, Color::kBlue);
    Crt::WriteAt(3, 10, "F9 in the client field: all four from a client/matter code");
    SetReverseColors(Color::kRed, Color::kCyan);
    // Matter and reference are drawn before the client field is opened, so the values a code
    // brought in can be seen at once.
    Crt::WriteAt(14, 6, Cut(matter, 50));
    Crt::WriteAt(14, 8, Cut(ref, 15));
    PString<50> c(client);
    uint8_t key = 0;
    Crt::WriteAt(14, 4, Cut(c.view(), 50));
    EditField(c, 50, 14, 4, kClientExits, key);
    // Stored before F9 is looked at, so a client typed so far is still there if the code list is
    // left without a choice.
    client = c.str();
    if (key == FieldKey::F9) {
      CloseWindow();
      DocketEntry picked;
      RunCodePick(picked, key);
      // Without a usable choice the values stay as they were, even those from a code picked
      // earlier.
      if (key != KeyCode::Esc && key != 'N' && !picked.Client.empty()) {
        values = picked;
        client = picked.Client.str();
        matter = picked.Matter.str();
        ref = picked.RefNo.str();
        fromCode = true;
      }
      continue;
    }
    // Esc in the client field skips the other two. The window is closed on the next line in either
    // case.
    bool ok = key != KeyCode::Esc && EditFields({{&matter, 50, 14, 6}, {&ref, 15, 14, 8}});
    CloseWindow();
    if (!ok) return false;
    // The typed texts replace the ones from the code, so they can be corrected after F9. The
    // attorneys in values are not touched here and remain those of the code.
    values.Client = client;
    values.Matter = matter;
    values.RefNo = ref;
    if (client.empty() && matter.empty() && ref.empty()) {
      MessageBox("Nothing to set.");
      return false;
    }
    return true;
  }
}

std::vector<PlannedChange> PlanNames(const std::vector<Ticked>& ticked, const DocketEntry& values,
                                     bool fromCode) {
  std::vector<PlannedChange> plan;
  // A code that names no attorney leaves the entries' attorneys alone. One that names at least one
  // replaces all three places, empty ones included.
  const bool codeAttorneys =
      fromCode && (!values.Attorneys[0].empty() || !values.Attorneys[1].empty() ||
                   !values.Attorneys[2].empty());
  for (const Ticked& t : ticked) {
    PlannedChange c{t.record, t.entry, t.entry, "", false};
    DocketEntry& a = c.after;
    if (!values.Client.empty()) a.Client = values.Client;
    // Typed by hand, an empty matter or reference leaves the old one. From a code it is copied as
    // it is, so a code without a matter clears the matter of the old client.
    if (!values.Matter.empty() || fromCode) a.Matter = values.Matter;
    if (!values.RefNo.empty() || fromCode) a.RefNo = values.RefNo;
    if (codeAttorneys)
      for (int i = 0; i < 3; ++i) a.Attorneys[i] = values.Attorneys[i];
    // Entries that already read this way are left out, so they are neither listed nor written.
    if (SameEntryValues(a, c.before)) continue;
    auto part = [](const DocketEntry& e, bool attys) {
      auto shown = [](std::string_view v) {
        return v.empty() ? std::string("--") : std::string(v);
      };
      std::string s =
          shown(e.Client.view()) + " / " + shown(e.Matter.view()) + " / " + shown(e.RefNo.view());
      if (attys) s += " / " + Attorneys(e);
      return s;
    };
    // The attorneys are shown on both sides only if the code sets them; otherwise they would fill
    // the line with things that don't change.
    c.text = part(c.before, codeAttorneys) + " -> " + part(a, codeAttorneys);
    plan.push_back(c);
  }
  return plan;
}

// An empty time together with true means "clear it". True with a time means "set it", and false
// means the question was dropped.
bool AskTime(PString<6>& time) {
  uint8_t key = 0;
  PromptBar("Set a time or Clear it? (S/C)", CharSet::Of("CS").Add(KeyCode::Esc), key);
  if (key == KeyCode::Esc) return false;
  time = "";
  if (key == 'C') return true;
  DefineWindow(WindowSlot::kEditMultipleAsk, 15, 6, 65, 14, kDoubleFrame, Color::kBlue,
               Color::kYellow);
  OpenWindow(WindowSlot::kEditMultipleAsk);
  SetColors(Color::kWhite, Color::kBlue);
  Crt::WriteAt(3, 2, "The time for every ticked entry");
  SetColors(Color::kLightGrey, Color::kBlue);
  Crt::WriteAt(26, 5, "New time:");
  EnterTime(time, key, TimePlacement::Window);
  CloseWindow();
  if (key == KeyCode::Esc) return false;
  // A field left empty is not taken as clearing, because the caller could not tell it from the
  // answer C.
  if (time.empty()) {
    MessageBox("No time typed.  Clear the time with C.");
    return false;
  }
  return true;
}

std::vector<PlannedChange> PlanTime(const std::vector<Ticked>& ticked, const PString<6>& time) {
  std::vector<PlannedChange> plan;
  for (const Ticked& t : ticked) {
    if (t.entry.DueTime == time) continue;
    PlannedChange c{t.record, t.entry, t.entry, "", false};
    c.after.DueTime = time;
    c.text = TimeShown(c.before.DueTime) + " -> " + TimeShown(time);
    plan.push_back(c);
  }
  return plan;
}

std::vector<PlannedChange> PlanDelete(const std::vector<Ticked>& ticked) {
  std::vector<PlannedChange> plan;
  // Before and after are the same entry here. The last value, remove, is what makes it a change.
  for (const Ticked& t : ticked) plan.push_back({t.record, t.entry, t.entry, "deleted", true});
  return plan;
}

// The common end of each operation: show the plan, ask, drop the lines that change nothing, ask
// again before deleting several entries, then store and report. none is the message for a plan
// without lines.
void Carry(const std::string& title, std::vector<PlannedChange> plan, const std::string& none,
           const std::string& question) {
  if (plan.empty()) {
    MessageBox(none);
    return;
  }
  if (!ConfirmChanges(title, plan, question)) return;
  // Entries that stay as they are (a shift beyond the calendar) were shown, not stored.
  plan.erase(
      std::remove_if(plan.begin(), plan.end(), [](const PlannedChange& c) { return !Changes(c); }),
      plan.end());
  if (plan.empty()) {
    MessageBox("Nothing changes.");
    return;
  }
  // Looking at the first change is enough, since a plan is either all deletions or has none. The
  // emptiness test above must come first for front() to be valid.
  if (plan.size() > 1 && plan.front().remove &&
      !AskYes("Really delete " + std::to_string(plan.size()) +
              " entries?  They go into the archive. (Y/N)"))
    return;
  // Can be lower than the size of the plan, because entries changed by someone else in the
  // meantime may be skipped or end the run.
  const int done = ApplyChanges(plan);
  MessageBox(Plural(static_cast<size_t>(done), "entry", "entries") +
             (plan.front().remove ? " deleted." : " changed."));
}

// ---- The tick list ----

class TickList {
 public:
  // Reads each entry once and starts with all of them ticked, so the usual case, the whole range,
  // needs no ticking.
  TickList(std::string title, const std::vector<int32_t>& records) : title_(std::move(title)) {
    for (int32_t r : records) {
      Line l{r, {}, true};
      GetEntry(r, l.entry);
      lines_.push_back(l);
    }
  }

  bool Empty() const { return lines_.empty(); }

  // False when the user leaves.
  bool Answer() {
    // One round: draw, read a key, act on it. The list must not be empty here, since the bar is
    // kept between 0 and n - 1.
    Draw();
    uint8_t key = 0;
    ReadChoice(kKeys, key);
    const int n = static_cast<int>(lines_.size());
    switch (key) {
      case KeyCode::Esc:
      case 'Q':
        return false;
      case KeyCode::F1:
      case 'H':
        CallHelp(HelpPage::kEditingMultipleEntries);
        break;
      case KeyCode::Up:
        bar_ = std::max(0, bar_ - 1);
        break;
      case KeyCode::Down:
        bar_ = std::min(n - 1, bar_ + 1);
        break;
      case KeyCode::PgUp:
        bar_ = std::max(0, bar_ - kListRows);
        break;
      case KeyCode::PgDn:
        bar_ = std::min(n - 1, bar_ + kListRows);
        break;
      case KeyCode::Home:
        bar_ = 0;
        break;
      case KeyCode::End:
        bar_ = n - 1;
        break;
      case ' ':
        lines_[static_cast<size_t>(bar_)].ticked = !lines_[static_cast<size_t>(bar_)].ticked;
        // The bar moves on after a tick, so a run of entries can be ticked by holding Space.
        bar_ = std::min(n - 1, bar_ + 1);
        break;
      case '+':
      case '-':
        for (Line& l : lines_) l.ticked = key == '+';
        break;
      default:  // Enter, F10
        Operate();
        break;
    }
    // Also false when an operation has emptied the list, which ends the loop in EditMultipleModule
    // before the next round would find no line for the bar.
    return !lines_.empty();
  }

 private:
  struct Line {
    int32_t record;
    DocketEntry entry;
    bool ticked;
  };
  static inline const CharSet kKeys =
      CharSet::Of("HQ +-") + CharSet{KeyCode::F1, KeyCode::F10, KeyCode::Esc, KeyCode::Enter} +
      kListMoveKeys;

  static std::string LineText(const Line& l) {
    const DocketEntry& e = l.entry;
    PString<8> time;
    TimeText(e.DueTime, time);
    // The widths add up to 77 characters and fit the heading in Draw; Draw cuts the line at 78. A
    // wider column must be taken from another one and the heading moved with it.
    return std::string(l.ticked ? "[x] " : "[ ] ") + Cut(e.Client.view(), 16) + " " +
           Cut(e.Matter.view(), 12) + " " + Cut(PaddedDateText(e.DueDate.view()).view(), 8) + " " +
           Cut(time.view(), 8) + " " + Cut(Attorneys(e), 11) + " " + Cut(e.Action[0].view(), 13);
  }

  size_t TickedCount() const {
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.ticked; }));
  }

  void Draw() {
    DrawScreenTitle("Edit Multiple Entries -- " + title_);
    const int n = static_cast<int>(lines_.size());
    top_ = std::clamp(top_, std::max(0, bar_ - kListRows + 1), bar_);
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, kListFirstRow - 1,
                 "    Client           Matter       Due      Time     Attorneys   Action");
    for (int i = top_; i < n && i < top_ + kListRows; ++i) {
      if (i == bar_)
        SetReverseColors(Color::kLightCyan, Color::kBlue);
      else
        SetColors(Color::kLightCyan, Color::kBlack);
      Crt::WriteAt(2, kListFirstRow + i - top_, Cut(LineText(lines_[static_cast<size_t>(i)]), 78));
    }
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, kListFirstRow + kListRows + 1,
                 std::to_string(TickedCount()) + " of " +
                     Plural(lines_.size(), "entry", "entries") + " ticked");
    DrawKeyItems(kKeyBarRow,
                 {{std::string{'\x18', '\x19'}, " Move"},
                  {"Space", " Tick"},
                  {"+/-", " All/None"},
                  {std::string{'\x11', static_cast<char>(217)}, " Change ticked"},
                  {"F1", " Help"},
                  {"Esc", " Quit"}},
                 {2, 10, 22, 36, 56, 72});
  }

  std::vector<Ticked> TickedEntries() const {
    std::vector<Ticked> out;
    for (const Line& l : lines_)
      if (l.ticked) out.push_back({l.record, l.entry});
    return out;
  }

  // Takes copies of the ticked entries, asks for the operation and its values, builds a plan and
  // hands it to Carry. The ask functions return false on Esc, and no plan is made then.
  void Operate() {
    const std::vector<Ticked> ticked = TickedEntries();
    if (ticked.empty()) {
      MessageBox("Tick some entries first (Space).");
      return;
    }
    const uint8_t choice = AskOperation(ticked.size());
    const std::string title = "Edit Multiple Entries -- " + title_;
    switch (choice) {
      case 'R': {
        std::string from, to;
        if (!AskAttorneys(from, to)) break;
        Carry(title, PlanAttorneys(ticked, from, to),
              "None of the ticked entries names " + from + ".",
              "Replace " + from + " by " + to + " in these entries?");
        break;
      }
      case 'S': {
        char unit = 'D';
        int32_t amount = 0;
        if (!AskShift(unit, amount)) break;
        bool refused = false;
        auto plan = PlanShift(ticked, unit, amount, refused);
        // Tested before Carry, because the plan is empty in this case and would bring up the wrong
        // message.
        if (refused) {
          MessageBox("You can't subtract that much time.");
          break;
        }
        Carry(title, plan, "Nothing to shift.", "Move these due dates?");
        break;
      }
      case 'C': {
        DocketEntry values;
        bool fromCode = false;
        if (!AskNames(values, fromCode)) break;
        Carry(title, PlanNames(ticked, values, fromCode), "The ticked entries say that already.",
              "Store these names in these entries?");
        break;
      }
      case 'T': {
        PString<6> time;
        if (!AskTime(time)) break;
        Carry(title, PlanTime(ticked, time), "The ticked entries have that time already.",
              "Give these entries the new time?");
        break;
      }
      case 'D':
        // The message can stay empty: PlanDelete gives a line for each ticked entry, and at least
        // one is ticked here.
        Carry(title, PlanDelete(ticked), "", "Delete these entries?");
        break;
      default:
        return;
    }
    // Reached after every operation, also an abandoned one, since a run stopped halfway may have
    // stored some changes. Quit returns above without reading anything again.
    Reload();
  }

  // Returns the letter of an operation, Q or Esc. Help is dealt with here and leads back to the
  // menu, so Operate has no case for it.
  uint8_t AskOperation(size_t count) {
    const CharSet accepted = CharSet::Of("CDHQRST").Add(KeyCode::F1).Add(KeyCode::Esc);
    while (true) {
      DefineWindow(WindowSlot::kEditMultipleMenu, 20, 5, 62, 20, kSingleFrame, Color::kBlue,
                   Color::kYellow);
      OpenWindow(WindowSlot::kEditMultipleMenu);
      SetColors(Color::kWhite, Color::kBlue);
      Crt::WriteAt(3, 2, "What shall I do with " + Plural(count, "entry?", "entries?"));
      const struct {
        int row;
        const char* text;
      } items[] = {{4, "Replace an attorney"},
                   {5, "Shift the due dates"},
                   {6, "Client, matter or ref. no."},
                   {7, "Time of day: set or clear"},
                   {8, "Delete them"},
                   {11, "Quit"},
                   {12, "Help"}};
      for (const auto& item : items)
        DrawMenuItem(8, item.row, Color::kLightRed, Color::kLightGrey, item.text);
      uint8_t key = 0;
      ReadChoice(accepted, key);
      CloseWindow();
      if (key == KeyCode::F1 || key == 'H') {
        CallHelp(HelpPage::kEditingMultipleEntries);
        continue;
      }
      return key;
    }
  }

  // The entries as they are now: deleted ones drop out, changed ones show their new values.
  void Reload() {
    std::vector<Line> kept;
    for (Line& l : lines_) {
      // The call fills in the entry from the file as well as telling whether the record is still
      // live. The ticks are kept, so another operation can follow on the same entries.
      if (IsLiveDocketRecord(l.record, l.entry)) kept.push_back(l);
    }
    lines_ = kept;
    // Puts the bar back inside a shorter list: with the bar on 9 and three entries left it goes to
    // 2, and to 0 when none are left. Draw brings top_ in line afterwards.
    bar_ = std::min(bar_, std::max(0, static_cast<int>(lines_.size()) - 1));
  }

  std::string title_;
  std::vector<Line> lines_;
  int bar_ = 0, top_ = 0;
};
}  // namespace

// Builds keys of ten places for the client and up to eight for the matter, in capitals: "Smith"
// and "Lease" give "SMITH", five blanks, "LEASE".
std::vector<KeyRange> ClientRanges(std::string_view fromClient, std::string_view fromMatter,
                                   std::string_view toClient, std::string_view toMatter) {
  auto key = [](std::string_view client, std::string_view matter) {
    std::string c = Upper(client.substr(0, 10));
    // Without a matter the name is not padded. As an end it then works as a beginning to compare
    // with, so "SMITH" takes in the keys of all of Smith's matters.
    if (matter.empty()) return c;
    return Padded(c, 10) + Upper(matter.substr(0, 8));
  };
  // An empty end means no limit. A matter typed without a client for the end is ignored.
  return {{key(fromClient, fromMatter), toClient.empty() ? "" : key(toClient, toMatter)}};
}

// Turns two dates, either of which may be empty, into one or two key ranges. Two are needed when
// the span crosses from 2079 into 2080, where the order of the keys breaks.
std::vector<KeyRange> DateRanges(std::string_view from, std::string_view to) {
  auto key = [](std::string_view date) {
    return std::string(1, CenturyDigit(date)) + std::string(date);
  };
  // In calendar order the keys climb from 1984 to 2079; 2080-2083 carry the century
  // digit of the 1980s and sort before 1984.
  const std::string lastBefore = "791231", firstAfter = "800101";
  const bool fromLate = !from.empty() && !DateBefore(from, firstAfter);
  // An open end counts as late, because it reaches to the end of 2083.
  const bool toLate = to.empty() || !DateBefore(to, firstAfter);
  const std::string start = key(from.empty() ? "840101" : from);
  if (fromLate) return {{start, to.empty() ? key("831231") : key(to)}};
  if (!toLate) return {{start, key(to)}};
  // From 1 December 2079 to 1 February 2080 gives one range up to 31 December 2079 and a second
  // from 1 January to 1 February 2080. CollectRecords walks them in this order, so the list stays
  // in calendar order.
  return {{start, key(lastBefore)}, {key(firstAfter), to.empty() ? key("831231") : key(to)}};
}

std::vector<KeyRange> AttorneyRanges(std::string_view initials) {
  // Padded to the full three places, so the range holds these initials alone: for "AB" the end is
  // "AB" and a blank, and the key of "ABC" already lies beyond it.
  const std::string key = Padded(Upper(initials.substr(0, 3)), 3);
  return {{key, key}};
}

std::vector<KeyRange> RefNoRanges(std::string_view from, std::string_view to) {
  // Both ends go in as typed, without capitals or padding. An empty end means no limit.
  return {{std::string(from), std::string(to)}};
}

// Walks the index from the start of each range and gathers record numbers in the order of the
// keys. AccessOk, which the index calls set, ends the walk when there is no further key.
std::vector<int32_t> CollectRecords(char order, const std::vector<KeyRange>& ranges) {
  std::vector<int32_t> records;
  IndexFile* ix = IndexOf(order);
  if (!ix) return records;
  // A record met a second time, in the same range or a later one, is kept once, at its first
  // place. Otherwise one entry would stand in the list twice and be changed twice.
  std::set<int32_t> seen;
  for (const KeyRange& range : ranges) {
    IndexKey key(range.from);
    int32_t record = 0;
    SearchKey(*ix, record, key);
    while (AccessOk) {
      // Just the first letters of the key are compared, as many as the end has. With the end
      // "SMITH" a key "SMITH     LEASE" still belongs, and "SMYTH" stops the walk.
      if (!range.to.empty() && key.view().substr(0, range.to.size()) > range.to) break;
      if (seen.insert(record).second) records.push_back(record);
      NextKey(*ix, record, key);
    }
  }
  return records;
}

// Replaces the attorney in each place that names him and returns false, with the entry untouched,
// if none does. from must not be empty, or free places would match.
bool ReplaceAttorney(DocketEntry& entry, std::string_view from, std::string_view to) {
  bool changed = false;
  for (auto& a : entry.Attorneys) {
    if (a.view() != from) continue;
    a = to;
    changed = true;
  }
  if (!changed) return false;
  // The new attorney may have been on the entry already. The first place keeps him and later ones
  // are emptied: replacing AB by CD in AB/CD/-- gives CD/CD/-- and then CD/--/--.
  bool seen = false;
  for (auto& a : entry.Attorneys) {
    if (a.view() != to) continue;
    if (seen) a = "";
    seen = true;
  }
  return true;
}

// Works on a copy of the date and writes to the entry only when the shift succeeded and the date
// differs. note gives the reason for a refusal, or on success what MoveOffClosedDays reported.
bool ShiftDueDate(DocketEntry& entry, char unit, int32_t amount, std::string& note) {
  note.clear();
  DateText date = entry.DueDate;
  if (!AddTimeUnits(date, unit, amount)) {
    note = "too far back";
    return false;
  }
  PString<255> closed;
  // Follows the office's setting for due dates and not the sign of the shift: an earlier date can
  // still be moved forward off a closed day.
  if (MoveOffClosedDays(date, MoveDirection == 'F' ? 1 : -1, &closed)) note = closed.str();
  // The window wraps a year step past 2083 into 1984: a date that went the wrong way left
  // the calendar.
  const std::string_view old = entry.DueDate.view();
  // One year on from 2083 comes out as 1984, before the old date, and is caught here. An unchanged
  // date passes, since DateBefore is false for equal dates.
  const bool wrongWay = amount > 0 ? DateBefore(date.view(), old) : DateBefore(old, date.view());
  if (wrongWay || !IsCalendarDate(date.view())) {
    note = "beyond the calendar";
    return false;
  }
  // Returns before the mark is set, so an entry whose date stays the same is not marked as changed
  // by hand.
  if (date == entry.DueDate) return true;
  entry.DueDate = date;
  MarkChainDateByHand(entry);
  return true;
}

namespace {
// Yes is counted, No passes on to the next entry, and StopHere ends the whole run.
enum class ChangeStored { Yes, No, StopHere };

// One planned change, stored only where its entry still reads as it did when the change
// was planned; otherwise the person is shown what stands there now and chooses.
ChangeStored StoreChange(const PlannedChange& c) {
  HeldEntry held;
  held.record = c.record;
  held.entry = c.before;
  // Set to zero before the bytes are made, because EncodeDocketEntry takes the entry as it stands
  // at that moment.
  held.entry.RecordLink = 0;
  held.bytes = EncodeDocketEntry(held.entry);
  while (true) {
    HeldEntry now;
    const HeldEntryState state =
        c.remove ? DeleteHeldEntry(held, now) : StoreHeldEntry(held, c.after, now);
    if (state == HeldEntryState::Unchanged) return ChangeStored::Yes;
    // An entry to be deleted that someone deleted already: nothing is left to do.
    if (c.remove && state != HeldEntryState::Changed) return ChangeStored::No;
    switch (AskAboutConflict(state, now.entry, c.remove)) {
      case ConflictChoice::KeepTheirs:
        return ChangeStored::No;
      case ConflictChoice::GoBack:
        return ChangeStored::StopHere;
      case ConflictChoice::StoreYours:
        // The entry is no longer there to be replaced, so it is added as a new one. Deletions
        // don't get this far, as they have returned above.
        if (state != HeldEntryState::Changed) {
          AddHeldEntryAnew(held, c.after);
          return ChangeStored::Yes;
        }
        // The next try compares with the entry the person has just been shown. If it changes once
        // more in between, the question comes again and nothing unseen is overwritten.
        held = now;
        break;
    }
  }
}
}  // namespace

// Stores the changes one after another and returns how many were stored. There is no way back:
// what was stored before a stop stays stored.
int ApplyChanges(const std::vector<PlannedChange>& changes) {
  int done = 0;
  OpenProgress("Changing entries");
  for (size_t i = 0; i < changes.size(); ++i) {
    const PlannedChange& c = changes[i];
    // Each entry is stored whole before the next is begun: a stop asked for now ends the
    // program between two entries.
    ServeStopRequest();
    ShowProgress(2, std::to_string(i + 1) + " of " + std::to_string(changes.size()));
    switch (StoreChange(c)) {
      case ChangeStored::Yes:
        ++done;
        break;
      case ChangeStored::No:
        break;
      case ChangeStored::StopHere:
        // The progress window has to be closed on this way out too, since the return skips the
        // call after the loop.
        CloseProgress();
        return done;
    }
  }
  CloseProgress();
  return done;
}

// Asks for an order and a range, collects the entries and hands them to a TickList until the user
// leaves it, then starts again with the order. Q or Esc at that first question ends the module.
void EditMultipleModule() {
  const uint8_t savedContext = HelpContext;
  SayReservedDatesDamage();  // the plan marks the reserved dates
  while (true) {
    SetColors(Color::kLightGreen, Color::kBlack);
    Crt::ClrScr();
    uint8_t letter = 0;
    AskSearchOrder(letter);
    if (letter == KeyCode::Esc || letter == 'Q') break;
    const char order = static_cast<char>(letter);
    std::vector<KeyRange> ranges;
    std::string title;
    if (!AskRange(order, ranges, title)) continue;
    const std::vector<int32_t> records = CollectRecords(order, ranges);
    // TickList relies on this test, because its bar needs at least one line to stand on.
    if (records.empty()) {
      MessageBox("No entries in that range.");
      continue;
    }
    TickList list(title, records);
    // The body is empty because Answer does a whole round itself: it draws, reads a key and runs
    // the operation.
    while (list.Answer()) {
    }
  }
  HelpContext = savedContext;
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
}
