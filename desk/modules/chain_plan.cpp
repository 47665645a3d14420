/*
 * Takes the steps of a chain from a rule or a typed date to stored docket entries. PlanStep works
 * out a step's dates and ticks it if they are valid, PreviewSteps lets the user tick steps or give
 * them other dates, and StoreChain stores the ticked ones under one chain number. The steps
 * themselves carry the state: Computed keeps the calculated result, while Due is the date that
 * will be stored. PlanStep has to run before the other two, because they read the Due and Ticked
 * it sets.
 */
#include "desk/modules/chain_plan.h"

#include <algorithm>

#include "desk/entry/entry_ops.h"
#include "desk/modules/chain_screens.h"
#include "shared/calendar/date_moves.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/docket_chains.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"

namespace {
constexpr int kFirstRow = 8;
// These are screen columns. The preview line starts in column 2, so 2 is taken off to find the
// place in the text: the note, column 57, begins at 55 and its 23 characters just fill the 78.
constexpr int kTickCol = 2, kStepCol = 4, kActionCol = 6, kCountCol = 33, kRawCol = 39,
              kDueCol = 48, kNoteCol = 57;

std::string Note(const PlannedStep& s) {
  std::string note;
  auto add = [&note](std::string_view part) {
    if (!note.empty()) note += "; ";
    note += part;
  };
  if (s.Due.empty()) add("no date: press D");
  // Tested on the date to be stored, so a date typed by the user is marked as well, as in
  // "RESERVED; by hand".
  if (!s.Due.empty() && IsReservedDate(s.Due.view())) add("RESERVED");
  // The closed day belongs to the calculated date. Once the user has put another date in its
  // place, the reason for the move no longer applies and isn't shown.
  if (s.ByHand) {
    add("by hand");
  } else if (s.Computed.Moved) {
    add(std::string(s.Computed.ClosedName.view()) +
        (s.Computed.BackAgainstSetting ? ", back" : ""));
  }
  return note;
}

void DrawPreview(const std::string& title, const std::string& heading,
                 const std::vector<PlannedStep>& steps, int bar) {
  DrawChainTitle(title);
  SetColors(Color::kLightCyan, Color::kBlack);
  Crt::WriteAt(3, 6, heading.substr(0, 76));
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(2, kFirstRow - 1, "  # Action                     Count Counted  Due      Note");
  bool backAgainst = false;
  for (size_t i = 0; i < steps.size(); ++i) {
    const PlannedStep& s = steps[i];
    const int row = kFirstRow + static_cast<int>(i);
    // Collected over the rows so that the explanation of "back" is printed only when some note
    // uses the word. A date set by hand doesn't show it and doesn't count.
    backAgainst |= s.Computed.BackAgainstSetting && !s.ByHand;
    if (static_cast<int>(i) == bar)
      SetReverseColors(Color::kLightCyan, Color::kBlue);
    else
      SetColors(Color::kLightCyan, Color::kBlack);
    std::string line(78, ' ');
    auto put = [&line](int col, std::string_view text, size_t width) {
      // The text is cut or padded to exactly `width`. "-30D" in the 5 wide count column gets one
      // blank; without it the replacement would be shorter and pull the later columns to the left.
      line.replace(static_cast<size_t>(col - 2), width,
                   std::string(text.substr(0, width)) +
                       std::string(width - std::min(width, text.size()), ' '));
    };
    put(kTickCol, s.Ticked ? std::string(1, kTick) : " ", 1);
    put(kStepCol, std::to_string(s.Step), 1);
    put(kActionCol, s.Action.view(), 26);
    put(kCountCol, s.Counted ? StepCountText(s.Rule.Amount, s.Rule.Unit, s.Rule.Direction) : "date",
        5);
    put(kRawCol, ShortDateText(s.Computed.Raw.view()).view(), 8);
    put(kDueCol, ShortDateText(s.Due.view()).view(), 8);
    put(kNoteCol, Note(s), 23);
    Crt::WriteAt(2, row, line);
  }
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(3, 18, "Counted: the trigger plus or minus the step.  Due: off weekends and");
  Crt::WriteAt(3, 19, "holidays, and what will be stored.  Only ticked steps are stored.");
  if (backAgainst) {
    SetColors(Color::kYellow, Color::kBlack);
    Crt::WriteAt(3, 20, "\"back\": counted back, so moved back off a closed day although dates");
    Crt::WriteAt(3, 21, "are otherwise moved forward; moving it forward would leave less time.");
  }
  DrawChainKeys({{std::string{'\x18', '\x19'}, " Move"},
                 {"Space", " Tick"},
                 {"D", " Date"},
                 {"F10", " Store"},
                 {"F1", " Help"},
                 {"Esc", " Quit"}});
}
}  // namespace

void PlanStep(PlannedStep& s, const DateText& trigger) {
  if (s.Counted) {
    // A counted step is calculated from the trigger, so its earlier Computed is replaced entirely.
    s.Computed = ComputeStepDate(trigger, s.Rule, MoveDirection);
  } else {
    StepDate d;
    // Only the raw date is carried over from the old Computed, and the rest starts blank. The
    // caller must have put the typed date there. It isn't counted from the trigger, but it is
    // still moved off closed days in the direction of the setting, forward for F and back
    // otherwise.
    d.Raw = s.Computed.Raw;
    d.Due = d.Raw;
    d.Moved = MoveOffClosedDays(d.Due, MoveDirection == 'F' ? 1 : -1, &d.ClosedName);
    d.Ok = IsCalendarDate(d.Raw.view());
    s.Computed = d;
  }
  // A date that couldn't be worked out leaves Due empty and the step unticked, and the preview
  // then asks for a date. Planning a step again also discards a date set by hand.
  s.Due = s.Computed.Ok ? s.Computed.Due : DateText();
  s.ByHand = false;
  s.Ticked = s.Computed.Ok;
}

bool PreviewSteps(const std::string& title, const std::string& heading,
                  std::vector<PlannedStep>& steps) {
  const CharSet keys = CharSet::Of(" DHQ")
                           .Add(KeyCode::F1)
                           .Add(KeyCode::F10)
                           .Add(KeyCode::Esc)
                           .Add(KeyCode::Up)
                           .Add(KeyCode::Down)
                           .Add(KeyCode::Home)
                           .Add(KeyCode::End);
  // `steps` must hold at least one step, as the one under the bar is looked up after each key.
  int bar = 0;
  const int count = static_cast<int>(steps.size());
  while (true) {
    DrawPreview(title, heading, steps, bar);
    uint8_t key = 0;
    ReadChoice(keys, key);
    PlannedStep& s = steps[static_cast<size_t>(bar)];
    if (key == KeyCode::Esc || key == 'Q') {
      if (AskChainYes("Leave without storing any of these? (Y/N)")) return false;
    } else if (key == KeyCode::F1 || key == 'H') {
      CallHelp(HelpPage::kChainPreview);
    } else if (MoveBar(key, count, count, bar)) {
    } else if (key == ' ') {
      // A step without a date can't be ticked, because there would be nothing to store it under.
      if (s.Due.empty()) {
        MessageBox("This step has no date yet.  Press D to give it one.");
      } else {
        s.Ticked = !s.Ticked;
      }
    } else if (key == 'D') {
      // Without the bar, so that the date field shows in its row.
      DrawPreview(title, heading, steps, -1);
      DateText date = s.Due;
      uint8_t exitKey = 0;
      EnterDate(date, kDueCol, kFirstRow + bar, Color::kLightCyan, Color::kBlue, "DDT", exitKey);
      // Esc, an empty field or the same date again leaves the step as it was, its tick included.
      if (exitKey != KeyCode::Esc && !date.empty() && !(date == s.Due)) {
        s.Due = date;
        // By hand means different from the calculated date, not merely typed. Changing 10/14 to
        // 10/15 sets the mark and typing 10/14 again removes it. If no date could be calculated,
        // whatever is typed counts as by hand.
        s.ByHand = !(date == s.Computed.Due) || !s.Computed.Ok;
        s.Ticked = true;
      }
    } else if (key == KeyCode::F10) {
      // Storing needs at least one tick, so a true result means that StoreChain has a step to
      // store.
      if (std::none_of(steps.begin(), steps.end(), [](const PlannedStep& p) { return p.Ticked; })) {
        MessageBox("No step is ticked.  Tick one with the Space bar, or press Esc.");
        continue;
      }
      return true;
    }
  }
}

void StoreChain(const DocketEntry& base, const DocketEntry* trigger,
                const std::vector<PlannedStep>& steps) {
  const uint32_t chain = NewChainNumber();
  std::vector<DocketEntry> entries;
  if (trigger != nullptr) {
    // The trigger is linked as step 0 with no count, which tells it from the steps, numbered from
    // 1. The link goes into a copy, so the caller's entry stays as it is.
    DocketEntry t = *trigger;
    WriteChainLink(t, ChainLink{chain, 0, false, 0, 0, 0});
    entries.push_back(t);
  }
  for (const PlannedStep& s : steps) {
    if (!s.Ticked || s.Due.empty()) continue;
    // Each step starts from a blank entry and takes only the client, matter, reference number and
    // attorneys from `base`. Its date and action lines are its own.
    DocketEntry e;
    e.Client = base.Client;
    e.Matter = base.Matter;
    e.RefNo = base.RefNo;
    for (int i = 0; i < 3; ++i) e.Attorneys[i] = base.Attorneys[i];
    e.DueDate = s.Due;
    e.Action[0] = s.Action;
    e.Action[1] = s.Line2;
    ChainLink link{chain, s.Step, s.ByHand, 0, 0, 0};
    // The rule is kept in the link even when the date was changed by hand, which the link marks
    // separately. A step with its own date keeps zeros here.
    if (s.Counted) {
      link.Amount = static_cast<uint16_t>(s.Rule.Amount);
      link.Unit = s.Rule.Unit;
      link.Direction = s.Rule.Direction;
    }
    WriteChainLink(e, link);
    entries.push_back(e);
  }
  PendingChain note;
  note.Chain = chain;
  note.Client = base.Client;
  for (const DocketEntry& e : entries) {
    // The link can be read back without a test because each entry in the list was given one above.
    note.Steps.push_back({ReadChainLink(e)->Step, e.DueDate, e.Action[0]});
  }
  // The plan must be on disk before the first entry is added: if storing is cut short, the file
  // still tells which entries belong to the chain. When it can't be written, the function returns
  // before AddEntry has been called.
  if (int rc = WritePendingChain(note)) {
    MessageBox("Couldn't write WXBCHAIN.PND (error " + std::to_string(rc) +
               ").  Nothing was stored.");
    return;
  }
  SetColors(Color::kYellow, Color::kBlack);
  for (size_t i = 0; i < entries.size(); ++i) {
    Crt::GotoXY(3, 21);
    Crt::ClrEol();
    Crt::WriteAt(3, 21,
                 "Storing " + std::to_string(i + 1) + " of " + std::to_string(entries.size()));
    int32_t record = 0;
    AddEntry(entries[i], record);
  }
  // Erased only after the last AddEntry, since until then the note describes a chain that is not
  // yet complete.
  ErasePendingChain();
  MessageBox(std::to_string(entries.size()) +
             (entries.size() == 1 ? " entry stored." : " entries stored."));
}
