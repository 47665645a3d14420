// A stored chain: all its entries in date order, its trigger moved and its steps counted
// again, the rest deleted with the trigger, and a store that was stopped half way.
#include <algorithm>
#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "desk/modules/autochain.h"
#include "desk/modules/chain_screens.h"
#include "shared/calendar/chain_steps.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/docket_chains.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"

namespace {
// The column headings stand on the row above kFirstRow. kRows is the height of the scrolling list
// in DrawChain.
constexpr int kFirstRow = 8, kRows = 12;

// The trigger is the member with step 0. The pointer goes into the caller's vector and lasts no
// longer than that vector; it is nullptr when the chain has lost its trigger.
const ChainMember* TriggerOf(const std::vector<ChainMember>& members) {
  for (const ChainMember& m : members) {
    if (m.Link.Step == 0) return &m;
  }
  return nullptr;
}

std::string StepLabel(const ChainLink& link) {
  return link.Step == 0 ? "T" : std::to_string(link.Step);
}

// Draws one window of the list, from index top for at most kRows rows, with the row at index bar
// reversed. `from` is the record number the user came from, and its row is marked "here".
void DrawChain(const std::vector<ChainMember>& members, int top, int bar, int32_t from) {
  DrawChainTitle("AutoChain: the Whole Chain");
  SetColors(Color::kLightCyan, Color::kBlack);
  if (!members.empty()) {
    // Client and matter are taken from the first member and stand for the whole chain.
    const DocketEntry& e = members.front().Entry;
    Crt::WriteAt(3, 5,
                 "Client: " + std::string(e.Client.view().substr(0, 40)) +
                     "  Matter: " + std::string(e.Matter.view().substr(0, 20)));
  }
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(2, kFirstRow - 1,
               "  # Due      Time     Action                              Count Note");
  for (int i = 0; i < kRows && top + i < static_cast<int>(members.size()); ++i) {
    const ChainMember& m = members[static_cast<size_t>(top + i)];
    PString<8> time;
    TimeText(m.Entry.DueTime, time);
    std::string note = m.Link.Step == 0 ? "trigger" : m.Link.ByHand ? "by hand" : "";
    // The mark joins a note already there: "trigger, here", but "<- here" alone for a counted
    // step.
    if (m.Record == from) note += note.empty() ? "<- here" : ", here";
    std::string line = "  " + StepLabel(m.Link);
    // Each resize fixes where the next column starts, cutting or padding what came before: the
    // date at 4, time at 13, action at 22, count at 58, note at 64. They must agree with the
    // heading line above.
    line.resize(4, ' ');
    line += PaddedDateText(m.Entry.DueDate.view()).str();
    line.resize(13, ' ');
    line += time.str();
    line.resize(22, ' ');
    line += std::string(m.Entry.Action[0].view().substr(0, 35));
    line.resize(58, ' ');
    line += m.Link.Step == 0 ? "" : StepCountText(m.Link.Amount, m.Link.Unit, m.Link.Direction);
    line.resize(64, ' ');
    line += note;
    // Padding to the full 78 columns makes the reversed bar run across the whole row.
    line.resize(78, ' ');
    if (top + i == bar)
      SetReverseColors(Color::kLightCyan, Color::kBlue);
    else
      SetColors(Color::kLightCyan, Color::kBlack);
    Crt::WriteAt(2, kFirstRow + i, line);
  }
  std::vector<ChainKeyItem> keys = {{std::string{'\x18', '\x19'}, " Move"}};
  // The key is shown only when there is a trigger to move; ShowChainOf still accepts M and answers
  // with a message.
  if (TriggerOf(members) != nullptr) keys.push_back({"M", " Move trigger"});
  keys.push_back({"F1", " Help"});
  keys.push_back({"Esc", " Back"});
  DrawChainKeys(keys);
}

// One step in the recount list: the member as it was read, the date counted from the moved
// trigger, and whether F10 is to store that date. Nothing in the docket changes while the list is
// on screen.
struct Recount {
  ChainMember Member;
  StepDate New;
  bool Ticked = false;
};

void DrawRecount(const std::vector<Recount>& rows, int bar, const DateText& oldDate,
                 const DateText& newDate) {
  DrawChainTitle("AutoChain: Count the Chain Again");
  SetColors(Color::kLightCyan, Color::kBlack);
  Crt::WriteAt(3, 5,
               "Trigger moved from " + LongDateText(oldDate.view()).str() + " to " +
                   LongDateText(newDate.view()).str());
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(2, kFirstRow - 1, "    # Action                       Count Old      New      Note");
  for (size_t i = 0; i < rows.size(); ++i) {
    const Recount& r = rows[i];
    // The first reason that fits wins: a typed date is "own date" even if it was also changed by
    // hand, and the name of a closed day shows only for a counted step that nobody changed.
    std::string note = r.Member.Link.Unit == 0 ? "own date"
                       : r.Member.Link.ByHand  ? "by hand: kept"
                       : !r.New.Ok             ? "no date"
                       : r.New.Moved           ? std::string(r.New.ClosedName.view())
                                               : "";
    // A reserved date is only pointed out; it doesn't stop the step from being ticked or stored.
    if (r.New.Ok && IsReservedDate(r.New.Due.view()))
      note += note.empty() ? "RESERVED" : "; RESERVED";
    std::string line = std::string(1, r.Ticked ? kTick : ' ') + "   " + StepLabel(r.Member.Link);
    line.resize(6, ' ');
    line += std::string(r.Member.Entry.Action[0].view().substr(0, 28));
    line.resize(35, ' ');
    line += StepCountText(r.Member.Link.Amount, r.Member.Link.Unit, r.Member.Link.Direction);
    line.resize(41, ' ');
    line += ShortDateText(r.Member.Entry.DueDate.view()).str();
    line.resize(50, ' ');
    // A step without a computed date leaves the New column blank.
    line += r.New.Ok ? ShortDateText(r.New.Due.view()).str() : "";
    line.resize(59, ' ');
    line += note;
    line.resize(78, ' ');
    if (static_cast<int>(i) == bar)
      SetReverseColors(Color::kLightCyan, Color::kBlue);
    else
      SetColors(Color::kLightCyan, Color::kBlack);
    Crt::WriteAt(2, kFirstRow + static_cast<int>(i), line);
  }
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(3, 19, "Ticked steps move to their new dates; the others keep the dates they have.");
  DrawChainKeys({{std::string{'\x18', '\x19'}, " Move"},
                 {"Space", " Tick"},
                 {"F10", " Store"},
                 {"F1", " Help"},
                 {"Esc", " Keep all"}});
}

// The trigger to a new date, asked for on the prompt row; true when it moved.
bool MoveTrigger(const ChainMember& trigger, DateText& oldDate, DateText& newDate) {
  SetColors(Color::kYellow, Color::kBlack);
  Crt::GotoXY(1, 21);
  Crt::ClrEol();
  Crt::WriteAt(3, 21, "New trigger date:");
  // The prompt starts from the present date, so leaving it as it stands counts as no move.
  DateText date = trigger.Entry.DueDate;
  uint8_t key = 0;
  EnterDate(date, 21, 21, Color::kLightCyan, Color::kBlue, "DDT", key);
  // Esc, an empty date or the same date stores nothing, and the false result keeps the caller from
  // offering a recount.
  if (key == KeyCode::Esc || date.empty() || date == trigger.Entry.DueDate) return false;
  oldDate = trigger.Entry.DueDate;
  newDate = date;
  // UpdateEntry is given the entry both as it will be and as it was, so a separate copy is kept
  // before the date is changed.
  DocketEntry moved = trigger.Entry, old = trigger.Entry;
  moved.DueDate = date;
  // The trigger's own second action line may name its date, so it is changed along with the due
  // date.
  FollowTriggerInLine(moved, oldDate, newDate);
  UpdateEntry(trigger.Record, moved, old);
  return true;
}
}  // namespace

// Replaces the old trigger date in the second action line with the new one. The blanks on both
// sides are part of the search, so the date is found only as a separate word inside the line, and
// only its first occurrence is changed. A line without it stays as it is.
void FollowTriggerInLine(DocketEntry& e, const DateText& oldDate, const DateText& newDate) {
  const std::string from = " " + ShortDateText(oldDate.view()).str() + " ";
  const std::string to = " " + ShortDateText(newDate.view()).str() + " ";
  std::string line(e.Action[1].view());
  const size_t at = line.find(from);
  if (at == std::string::npos) return;
  line.replace(at, from.size(), to);
  // A line that would grow past 50 characters isn't stored; the entry then keeps its old text.
  if (line.size() <= 50) e.Action[1] = line;
}

// Counts the steps again from newDate and lets the user choose which of them move. The trigger
// must already be stored on its new date, since it is left out here. Only F10 writes to the
// docket; leaving with Esc or Q keeps all steps as they are.
void OfferChainRecount(uint32_t chain, const DateText& oldDate, const DateText& newDate) {
  std::vector<Recount> rows;
  for (const ChainMember& m : ChainMembers(chain)) {
    if (m.Link.Step == 0) continue;
    Recount r;
    r.Member = m;
    // Unit 0 marks a typed date, which has no count to apply to the new trigger.
    if (m.Link.Unit != 0) {
      r.New =
          ComputeStepDate(newDate, {m.Link.Amount, m.Link.Unit, m.Link.Direction}, MoveDirection);
    }
    // Ticked at the start only when the count gave a date, the step wasn't changed by hand and the
    // date differs. A plain +10D step due on the 20th whose trigger moves from the 10th to the
    // 15th now falls on the 25th and is ticked, if no closed day shifts it.
    r.Ticked = r.New.Ok && !m.Link.ByHand && !(r.New.Due == m.Entry.DueDate);
    rows.push_back(r);
  }
  if (rows.empty()) return;
  // The list runs by step number, whatever order ChainMembers gives and wherever the new dates
  // fall.
  std::sort(rows.begin(), rows.end(), [](const Recount& a, const Recount& b) {
    return a.Member.Link.Step < b.Member.Link.Step;
  });
  const CharSet keys = CharSet::Of(" HQ")
                           .Add(KeyCode::F1)
                           .Add(KeyCode::F10)
                           .Add(KeyCode::Esc)
                           .Add(KeyCode::Up)
                           .Add(KeyCode::Down)
                           .Add(KeyCode::Home)
                           .Add(KeyCode::End);
  int bar = 0;
  const int count = static_cast<int>(rows.size());
  while (true) {
    DrawRecount(rows, bar, oldDate, newDate);
    uint8_t key = 0;
    ReadChoice(keys, key);
    // Bound before MoveBar can change the bar, so r is the row that was highlighted when the key
    // was pressed. MoveBar does its work inside the condition, which is why its branch below is
    // empty.
    Recount& r = rows[static_cast<size_t>(bar)];
    if (key == KeyCode::Esc || key == 'Q') {
      // Any answer but Y goes back to the list with the ticks as they were.
      if (AskChainYes("Keep every step on the date it has? (Y/N)")) return;
    } else if (key == KeyCode::F1 || key == 'H') {
      CallHelp(HelpPage::kChainRecount);
    } else if (MoveBar(key, count, count, bar)) {
    } else if (key == ' ') {
      // Space can also tick a step changed by hand, which starts unticked. A step with no new
      // date, or with the date it already has, only beeps, because storing it would change
      // nothing.
      if (r.New.Ok && !(r.New.Due == r.Member.Entry.DueDate))
        r.Ticked = !r.Ticked;
      else
        Beep();
    } else if (key == KeyCode::F10) {
      int moved = 0;
      for (const Recount& row : rows) {
        // Unticked steps are passed over entirely: date, action line and link stay as stored.
        if (!row.Ticked) continue;
        DocketEntry updated = row.Member.Entry, old = row.Member.Entry;
        updated.DueDate = row.New.Due;
        FollowTriggerInLine(updated, oldDate, newDate);
        // Counted again from the trigger, the date is the chain's own once more.
        ChainLink link = row.Member.Link;
        link.ByHand = false;
        // The link is written into the entry before UpdateEntry, so date, action line and link are
        // stored together.
        WriteChainLink(updated, link);
        UpdateEntry(row.Member.Record, updated, old);
        ++moved;
      }
      // With nothing ticked F10 still ends the list, and the message reads "0 steps moved."
      MessageBox(std::to_string(moved) + (moved == 1 ? " step moved." : " steps moved."));
      return;
    }
  }
}

// Shows the chain that the entry in recordNumber belongs to and lets its trigger be moved. Only
// the chain's number is kept from that entry; the members are looked up again for each drawing.
void ShowChainOf(int32_t recordNumber) {
  DocketEntry entry;
  GetEntry(recordNumber, entry);
  const std::optional<ChainLink> link = ReadChainLink(entry);
  if (!link) {
    MessageBox("This entry isn't part of an AutoChain.");
    return;
  }
  const CharSet keys = CharSet::Of("HMQ") + CharSet{KeyCode::F1, KeyCode::Esc} + kListMoveKeys;
  int bar = 0, top = 0;
  while (true) {
    // Read afresh on every pass, so dates just moved by MoveTrigger and OfferChainRecount show at
    // once.
    const std::vector<ChainMember> members = ChainMembers(link->Chain);
    const int count = static_cast<int>(members.size());
    if (count == 0) return;
    // The bar is brought back inside the list, then top follows it by as little as needed: with 12
    // rows and top 0, a bar at 12 makes top 1.
    if (bar >= count) bar = count - 1;
    if (bar < top) top = bar;
    if (bar >= top + kRows) top = bar - kRows + 1;
    DrawChain(members, top, bar, recordNumber);
    uint8_t key = 0;
    ReadChoice(keys, key);
    if (key == KeyCode::Esc || key == 'Q') return;
    if (key == KeyCode::F1 || key == 'H') {
      CallHelp(HelpPage::kChainView);
    } else if (MoveBar(key, count, kRows, bar)) {
    } else if (key == 'M') {
      const ChainMember* trigger = TriggerOf(members);
      if (trigger == nullptr) {
        MessageBox("This chain has no trigger entry to move.");
        continue;
      }
      DateText oldDate, newDate;
      // The recount comes only after the trigger is stored on its new date. The trigger pointer
      // goes into this pass's members and isn't used after it.
      if (MoveTrigger(*trigger, oldDate, newDate)) OfferChainRecount(link->Chain, oldDate, newDate);
    }
  }
}

// Offers to delete the other entries of a chain when its trigger is deleted. It does nothing for
// an entry outside a chain or for a later step, and it never deletes the trigger itself, which is
// left to the caller.
void AskToDeleteChainRest(const DocketEntry& trigger, int32_t triggerRecord) {
  const std::optional<ChainLink> link = ReadChainLink(trigger);
  if (!link || link->Step != 0) return;
  std::vector<ChainMember> rest;
  for (const ChainMember& m : ChainMembers(link->Chain)) {
    // Left out by record number rather than by step, so exactly the entry the caller is dealing
    // with is spared.
    if (m.Record != triggerRecord) rest.push_back(m);
  }
  if (rest.empty()) return;
  const std::string n = std::to_string(rest.size());
  if (!AskChainYes("This is a chain's trigger.  Delete its other " + n +
                   (rest.size() == 1 ? " entry" : " entries") + " too? (Y/N)")) {
    return;
  }
  for (ChainMember& m : rest) DeleteEntry(m.Entry, m.Record);
}

// Compares the note of a store that didn't finish with the entries now in the docket, shows which
// steps are there, and then erases the note. It adds and deletes no entries.
void ReportUnfinishedChainStore() {
  // With the docket closed the members can't be looked up, so the note is left for a later call.
  if (!DocketFile.open) return;
  const std::optional<PendingChain> note = ReadPendingChain();
  if (!note) {
    ErasePendingChain();  // none, or one that cannot be read: nothing to tell
    return;
  }
  const std::vector<ChainMember> members = ChainMembers(note->Chain);
  DrawChainTitle("AutoChain: a Store Was Interrupted");
  SetColors(Color::kLightCyan, Color::kBlack);
  Crt::WriteAt(3, 5,
               "The program stopped while it stored a chain for " +
                   std::string(note->Client.view().substr(0, 24)) + ".");
  Crt::WriteAt(3, 6, "The steps stored are complete; those missing were never stored.");
  SetColors(Color::kLightGrey, Color::kBlack);
  Crt::WriteAt(2, kFirstRow - 1,
               "  # Due      Action                                        In the docket");
  // row goes on counting past the loop: five steps fill rows 8 to 12 and leave it at 13, so the
  // summary starts on row 14 with a blank row above it.
  int row = kFirstRow, missing = 0;
  for (const PendingStep& s : note->Steps) {
    // Matched by step number alone, so a step whose date or action was changed after the store
    // still counts as stored.
    const bool stored = std::any_of(members.begin(), members.end(),
                                    [&s](const ChainMember& m) { return m.Link.Step == s.Step; });
    missing += stored ? 0 : 1;
    SetColors(stored ? 11 : 12, Color::kBlack);
    std::string line = "  " + (s.Step == 0 ? std::string("T") : std::to_string(s.Step));
    line.resize(4, ' ');
    line += PaddedDateText(s.Due.view()).str();
    line.resize(13, ' ');
    line += std::string(s.Action.view().substr(0, 44));
    line.resize(60, ' ');
    line += stored ? "stored" : "MISSING";
    Crt::WriteAt(2, row++, line);
  }
  SetColors(Color::kYellow, Color::kBlack);
  if (missing == 0) {
    Crt::WriteAt(3, row + 1, "Every step was stored.");
  } else {
    Crt::WriteAt(
        3, row + 1,
        std::to_string(missing) + " missing: add them with Add Single Entry, or delete the");
    Crt::WriteAt(3, row + 2, "chain's trigger and its other entries and add the chain again.");
  }
  DrawChainKeys({{"F1", " Help"}, {"Any other key", " Go on"}});
  CharSet any;
  // All codes from 0 to 255 are accepted, so that any key but F1 goes on.
  any.AddRange(0, 255);
  uint8_t key = 0;
  do {
    ReadChoice(any, key);
    if (key == KeyCode::F1) CallHelp(HelpPage::kChainUnfinished);
  } while (key == KeyCode::F1);
  // Erased only after the user has gone on from the screen; if the program stops while it is
  // showing, the note is still there to be reported again.
  ErasePendingChain();
}
