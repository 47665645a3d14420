/*
 * Shows the docket entries of a date range on the screen, page by page, and then asks whether to
 * print them. ShowListing has FindRange set the two markers from the due-date index, then
 * alternates FillScreen and AnswerKeys until the user leaves. Both work on the position in
 * ListingState::current, which between screens rests on the last entry shown; FillScreen steps
 * forward before it reads, so a key that moves the list must leave the position one entry before
 * the first to be shown. StepForward and StepBack wrap round at the ends of the index, and the
 * markers depend on that.
 */
#include "shared/listing/listing.h"

#include <cstdio>

#include "shared/calendar/date_text.h"
#include "shared/docket/docket_files.h"
#include "shared/listing/lister_state.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {

// Four entries of five lines take 20 lines, which leaves room for one extra action line; with two
// extra lines (22) the fourth entry no longer fits.
constexpr int kScreenLines = 21;
constexpr int kEntriesPerScreen = 4;

// Key codes the list answers; Up and Down are left out so that they are refused quietly.
const CharSet kListKeys{KeyCode::F1,   KeyCode::Home, KeyCode::End, KeyCode::PgUp,
                        KeyCode::PgDn, KeyCode::Esc,  'H',          'Q'};

// The first seven characters of a key (century digit and date) lie beyond the range.
bool BeyondEnd(const IndexKey& key, const ListingState& st) {
  // EndKey is just these seven characters, so every entry of the end date itself still counts as
  // inside the range.
  return key.view().substr(0, 7) > st.EndKey.view();
}

void PositionOn(ListingState& st, const IndexMarker& m) {
  st.current.key = m.key;
  st.current.record = m.record;
  LocateKey(DueDateIndex, m.record, st.current.key);
  if (AccessOk) return;
  // Not where its key says: the walk from the first of its equal keys.
  st.current.key = m.key;
  // The key is set back first because the failed LocateKey was given st.current.key to work on.
  // Equal keys are told apart by the record number, which the comparison with the marker includes.
  SearchKey(DueDateIndex, st.current.record, st.current.key);
  while (AccessOk && !(st.current == m)) NextKey(DueDateIndex, st.current.record, st.current.key);
}

void WriteAtRow(int col, int row, std::string_view text) {
  Crt::GotoXY(col, row);
  Crt::Write(text);
}

void ShowEntry(const ListingState& st) {
  const DocketEntry& e = st.entry;
  SetColors(Color::kLightCyan, Color::kBlack);
  int r = Crt::WhereY();
  if (r > 18) r = 1;
  WriteAtRow(3, r, ShortDateText(e.DueDate.view()).view());
  WriteAtRow(17, r, e.Client.view());
  WriteAtRow(17, r + 1, e.Matter.view());
  PString<8> time;
  TimeText(e.DueTime, time);
  Crt::GotoXY(5, r + 2);
  // Both forms bring the first action to column 17, under client and matter: 5 + 12 blanks, or an
  // eight-character time and four blanks.
  Crt::Write(time.empty() ? std::string(12, ' ') : time.str() + "    ");
  Crt::Write(e.Action[0].view());
  int row = r + 3;
  // An empty second action leaves no gap, since row moves on only when something is written.
  // ExtraLines must count the same way, or FillScreen reckons with the wrong height.
  for (int i = 1; i < 3; ++i)
    if (!e.Action[i].empty()) WriteAtRow(17, row++, e.Action[i].view());
  if (!e.Attorneys[0].empty() || !e.RefNo.empty()) {
    WriteAtRow(17, row,
               "Attys:  " + e.Attorneys[0].str() + "   " + e.Attorneys[1].str() + "   " +
                   e.Attorneys[2].str());
    WriteAtRow(45, row, "Ref: " + e.RefNo.str());
  }
  char rec[16];
  std::snprintf(rec, sizeof rec, "%3d", static_cast<int>(st.current.record));
  WriteAtRow(68, row, std::string("Rec.:  ") + rec);
  // An empty line follows; the next entry starts below it.
  Crt::GotoXY(1, row + 2);
}

void FillScreen(ListingState& st) {
  st.shown = 0;
  st.linesLeft = kScreenLines;
  do {
    // The first step may have to wrap: when the range starts with the first entry of the index,
    // the position before it is the last entry of the index. Later steps use NextKey alone, so
    // that running off the end ends the list instead of starting it again.
    if (st.shown == 0) {
      StepForward(st);
    } else {
      NextKey(DueDateIndex, st.current.record, st.current.key);
      if (!AccessOk) {
        StepBack(st);
        st.MoreEntries = false;
        break;
      }
    }
    ReadCurrentEntry(st);
    int lines = EntryLines(st.entry);
    if (lines > st.linesLeft) {
      // It opens the next screen instead.
      StepBack(st);
      // Reading the entry that did not fit may have cleared MoreEntries, if it is the last of the
      // range. It is still to be shown, so the flag is set again.
      st.MoreEntries = true;
      break;
    }
    ShowEntry(st);
    ++st.shown;
    st.linesLeft -= lines;
  } while (st.MoreEntries && st.shown < kEntriesPerScreen);

  if (!st.MoreEntries) {
    // Row 21 is at most the empty line that closes the last entry, so the bar covers no text.
    Crt::GotoXY(2, 21);
    SetColors(Color::kMagenta, Color::kBlack);
    Crt::Write(std::string(32, '*'));
    SetColors(Color::kYellow, Color::kMagenta);
    Crt::Write(" End of List ");
    SetColors(Color::kMagenta, Color::kBlack);
    Crt::Write(std::string(33, '*'));
  }
  struct Piece {
    const char* text;
    int fg, bg;
  };
  static const Piece kLegend[] = {
      {" PgUp ", 1, 3}, {"    ", 1, 1},  {" PgDn ", 1, 3}, {"    ", 1, 1}, {" Home ", 1, 3},
      {"    ", 1, 1},   {" End ", 1, 3}, {"    ", 1, 1},   {" Q", 1, 3},   {"uit ", 7, 1},
      {"    ", 1, 1},   {" F1 ", 1, 3},  {" Help ", 7, 1}};
  Crt::GotoXY(11, 22);
  for (const Piece& p : kLegend) {
    SetReverseColors(p.fg, p.bg);
    Crt::Write(p.text);
  }
  SetColors(Color::kLightGreen, Color::kBlack);
}

// Steps back over the entries of the current screen. When the first of the range is
// reached the position is put back and the answer is true.
bool AtTop(ListingState& st) {
  // With four entries shown, four steps back lead from the last of them to the one before the
  // first. If that is not FirstMarker, the position stays there, on the last entry of the previous
  // screen, and PgUp goes on from it. The step comes before the comparison because both markers
  // are the same entry when the range covers the whole index.
  int steps = 0;
  bool reached = false;
  while (steps < st.shown) {
    StepBack(st);
    ++steps;
    if (st.current == st.FirstMarker) {
      reached = true;
      break;
    }
  }
  if (reached)
    for (int i = 0; i < steps; ++i) StepForward(st);
  return reached;
}

// Uses GetEntry and not ReadCurrentEntry, so MoreEntries is left alone; st.entry is overwritten.
int ExtraLinesAtPosition(ListingState& st) {
  GetEntry(st.current.record, st.entry);
  return ExtraLines(st.entry);
}

void ShowHelpPage() {
  DefineWindow(WindowSlot::kListingHelp, 2, 1, 78, 25, kDoubleFrame, Color::kYellow, Color::kRed);
  OpenWindow(WindowSlot::kListingHelp);
  Crt::TextBackground(Color::kBlue);
  Crt::ClrScr();
  Crt::GotoXY(30, 2);
  Crt::TextColor(Color::kLightGreen);
  Crt::Write("Listing Procedure");
  Crt::TextColor(Color::kLightCyan);
  Crt::NewLine();
  Crt::NewLine();
  static const char* const kLines[] = {
      "        For a list on the screen, entries will scroll up four at a",
      "     time.  Then, PgDn or PgUp will display the next or previous four",
      "     entries, Home or End will take you to the beginning or end of the",
      "     list, or Q or Esc will end the list.  At the end of the list,",
      "     Q or Esc ends it too.",
      nullptr,
      "        After a screen list, you will be given the chance to print",
      "     the same list without going back to the choice menus.",
      nullptr,
      "        If you choose a printed list, you will be prompted if your",
      "     printer isn't ready.  On hitting any key, the list will be ",
      "     printed, after which you are back where you started the list.",
      nullptr,
      "        A listing to disk proceeds like a printed report, except",
      "     that you are prompted for a filename to store the report.",
  };
  for (const char* line : kLines) {
    if (line) Crt::Write(line);
    Crt::NewLine();
  }
  Crt::GotoXY(28, 23);
  Crt::TextColor(Color::kLightCyan);
  Crt::Write("Press Any Key to Return");
  // A special key arrives as 0 followed by a second code. That code is read too, or it would be
  // taken as the next answer to the list.
  if (Con().ReadKey() == 0 && Con().KeyPressed()) Con().ReadKey();
  CloseWindow();
}

void RefusedMove(const char* message) {
  Beep();
  MessageBox(message);
}

// Answers the keys of one screen until one of them ends the wait; true when the list is
// to be left.
bool AnswerKeys(ListingState& st) {
  while (true) {
    uint8_t key = 0;
    ReadChoice(kListKeys, key);
    switch (key) {
      case KeyCode::F1:
      case 'H':
        ShowHelpPage();
        continue;
      case KeyCode::PgDn:
        if (!st.MoreEntries) {
          RefusedMove("You're already at the end of the list.");
          continue;
        }
        // Nothing to move: the position is already on the last entry shown, and FillScreen goes on
        // from there.
        break;
      case KeyCode::PgUp: {
        if (AtTop(st)) {
          RefusedMove("You're already at the top of the list.");
          continue;
        }
        int steps = 0, extra = 0;
        // Walks back over the previous screen, counting its extra lines. With entries 5 to 8
        // shown, AtTop has left the position on 4; the steps pass 4, 3, 2 and 1 and end on
        // FirstMarker, so 1 to 4 are shown next.
        while (steps < kEntriesPerScreen) {
          extra += ExtraLinesAtPosition(st);
          StepBack(st);
          ++steps;
          if (st.current == st.FirstMarker) break;
        }
        // Four entries with more than one extra line would not fit on one screen.
        if (steps == kEntriesPerScreen && extra > 1) StepForward(st);
        break;
      }
      case KeyCode::Home:
        if (AtTop(st)) {
          RefusedMove("You're already at the top of the list.");
          continue;
        }
        PositionOn(st, st.FirstMarker);
        break;
      case KeyCode::End: {
        if (!st.MoreEntries) {
          RefusedMove("You're already at the end of the list.");
          continue;
        }
        PositionOn(st, st.LastMarker);
        int extra = 0;
        // Needs no test for FirstMarker: MoreEntries is set here, and a screen holds at least
        // three entries (3 * 7 = 21 lines), so the range has at least four.
        for (int i = 0; i < kEntriesPerScreen; ++i) {
          extra += ExtraLinesAtPosition(st);
          StepBack(st);
        }
        // Leaves off the earliest of the four, so that the last entry of the range is sure to be
        // on the screen.
        if (extra > 1) StepForward(st);
        break;
      }
      default:  // Esc or Q
        break;
    }
    Crt::GotoXY(11, 21);
    Crt::Write(std::string(60, ' '));
    // Only moves and the end of the list get this far; help and refused moves have gone back to
    // waiting with the screen as it was.
    if (key == KeyCode::Esc || key == 'Q') return true;
    Crt::ClrScr();
    return false;
  }
}

void AskToPrint(ListingState& st) {
  Crt::ClrScr();
  DefineWindow(WindowSlot::kPrintQuestion, 23, 9, 58, 13, kDoubleFrame, Color::kMagenta,
               Color::kYellow);
  OpenWindow(WindowSlot::kPrintQuestion);
  Crt::GotoXY(3, 2);
  SetLetterColor(Color::kWhite, false);
  Crt::Write("Shall I print this List?  (");
  SetLetterColor(Color::kLightCyan, true);
  Crt::Write("Y/N");
  SetLetterColor(Color::kWhite, false);
  Crt::Write(")");
  uint8_t key = 0;
  ReadChoice(CharSet{KeyCode::Esc, 'N', 'Y'}, key);
  CloseWindow();
  // Esc counts as no.
  st.printWanted = key == 'Y';
}

}  // namespace

int ExtraLines(const DocketEntry& e) {
  return (e.Action[1].empty() ? 0 : 1) + (e.Action[2].empty() ? 0 : 1);
}

// The five lines are client, matter, time with first action, the attorney and record line, and the
// empty line after it. The result lies between 5 and 7, so an entry always fits on an empty
// screen.
int EntryLines(const DocketEntry& e) {
  return 5 + ExtraLines(e);
}

void SetRange(ListingState& st, std::string_view startDate, std::string_view endDate) {
  st.RangeTitle =
      (startDate.empty() ? std::string("First entry ") : ShortDateText(startDate).str()) + " to " +
      ShortDateText(endDate).str();
  st.StartKey = startDate.empty()
                    ? std::string()
                    : std::string(1, CenturyDigit(startDate)) + std::string(startDate);
  st.EndKey = std::string(1, CenturyDigit(endDate)) + std::string(endDate);
}

// The empty start makes the range reach back to the first entry of the index, so overdue entries
// are listed too. With DaysAhead at 14 it ends two weeks from today.
void SetRangeEnd(ListingState& st) {
  PString<6> today;
  TodayText(today);
  DateText end = today;
  AddDays(end, DaysAhead);
  SetRange(st, "", end.view());
}

// Stepping is repeated while it runs off an end; twice at most, since the second try
// starts at the other end of an index that is not empty.
void StepForward(ListingState& st) {
  for (int i = 0; i < 2; ++i) {
    NextKey(DueDateIndex, st.current.record, st.current.key);
    if (AccessOk) return;
  }
}

void StepBack(ListingState& st) {
  for (int i = 0; i < 2; ++i) {
    PrevKey(DueDateIndex, st.current.record, st.current.key);
    if (AccessOk) return;
  }
}

void ReadCurrentEntry(ListingState& st) {
  GetEntry(st.current.record, st.entry);
  st.MoreEntries = !(st.current == st.LastMarker);
}

// Sets FirstMarker to the entry before the range and LastMarker to the last entry in it, then
// leaves the position on FirstMarker, ready for FillScreen. False, with the markers untouched,
// when no entry lies in the range.
bool FindRange(ListingState& st) {
  // Two blanks sort before any digit, so without a start date the search finds the first dated
  // entry.
  st.current.key = st.StartKey.empty() ? std::string_view("  ") : st.StartKey.view();
  SearchKey(DueDateIndex, st.current.record, st.current.key);
  if (!AccessOk) return false;
  PrevKey(DueDateIndex, st.current.record, st.current.key);
  NextKey(DueDateIndex, st.current.record, st.current.key);
  if (BeyondEnd(st.current.key, st)) return false;

  StepBack(st);
  st.FirstMarker = st.current;

  st.current.key = st.EndKey.view();
  // Finds the first entry on or after the end date. The walk then passes all entries of that date
  // and stops on the first one beyond it, or off the end of the index; one step back from either
  // gives the last entry of the range.
  SearchKey(DueDateIndex, st.current.record, st.current.key);
  if (AccessOk) {
    PrevKey(DueDateIndex, st.current.record, st.current.key);
    // The range starts with an entry of the end date itself: the walk must begin there,
    // not wrap round to the end of the index.
    if (!AccessOk) NextKey(DueDateIndex, st.current.record, st.current.key);
    while (AccessOk && !BeyondEnd(st.current.key, st))
      NextKey(DueDateIndex, st.current.record, st.current.key);
  }
  StepBack(st);
  st.LastMarker = st.current;

  PositionOn(st, st.FirstMarker);
  return true;
}

void ShowListing(ListingState& st) {
  st.outputKind = 'S';
  // Cleared at the start, so that a caller finds false when the range is empty and the question is
  // never asked.
  st.printWanted = false;
  // The lister's range unless the caller chose one.
  if (st.RangeTitle.empty()) SetRangeEnd(st);
  Crt::ClrScr();
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::WriteAt(5, 2, "Docket Report, by Due Date:  ");
  Crt::WriteAt(35, 2, st.RangeTitle);
  DefineWindow(WindowSlot::kListArea, 1, 4, 79, 25, kNoFrame, Color::kBlack, Color::kLightCyan);
  if (!FindRange(st)) {
    MessageBox("No entries found.  Please try again.");
    return;
  }
  OpenWindow(WindowSlot::kListArea);
  do FillScreen(st);
  while (!AnswerKeys(st));
  CloseWindow();
  AskToPrint(st);
}
