// Docket Clean-Up: the entries due before a cut-off date taken off the docket, each with
// its keys in all four orders, after the user has seen how many there are; they go into
// the archive, whose size the Clean-Up screen shows, and from where the list of removed
// entries puts one back.
#include <algorithm>
#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "desk/forms/docket_open.h"
#include "desk/forms/form_pieces.h"
#include "desk/forms/progress.h"
#include "desk/modules/modules.h"
#include "desk/modules/rebuild.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/docket_archive.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kRemoveStep = 25;  // entries between two updates of the count
// Fifteen rows from row 7 end at row 21, clear of the key bar on row 23.
constexpr int kFirstRow = 7;
constexpr int kRows = 15;
constexpr int kKeyBarRow = 23;

std::string Entries(int64_t n) {
  return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

// Puts a comma before a digit when the digits still to come are a multiple of three: in 12345 that
// happens at the 3, giving "12,345". The test for i > 0 keeps 123456 from starting with a comma.
// Meant for numbers that aren't negative.
std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// What the archive holds, for the Clean-Up screen and its messages.
std::string ArchiveSizeText() {
  const ArchiveSize size = ArchiveSizeOnDisk();
  if (size.entries == 0) return "The archive of removed entries is empty.";
  // Rounded up to whole KB, so 1 byte shows as 1 KB and 1025 bytes as 2 KB.
  const int64_t kb = (size.bytes + 1023) / 1024;
  return "The archive holds " + Grouped(size.entries) +
         (size.entries == 1 ? " entry" : " entries") + " (" + Grouped(kb) + " KB).";
}

// T, R, or 27 when the user leaves.
uint8_t AskWhatToDo() {
  const CharSet accepted = CharSet::Of("HQRT").Add(KeyCode::F1).Add(KeyCode::Esc);
  while (true) {
    DefineWindow(WindowSlot::kCleanUpMenu, 15, 5, 65, 17, kDoubleFrame, Color::kBlue,
                 Color::kYellow);
    OpenWindow(WindowSlot::kCleanUpMenu);
    SetColors(Color::kWhite, Color::kBlue);
    Crt::WriteAt(18, 1, "Docket Clean-Up");
    SetColors(Color::kLightGrey, Color::kBlue);
    // The size is read again each time the menu opens, so it takes in what the last job added or
    // put back.
    Crt::WriteAt(3, 3, ArchiveSizeText());
    DrawMenuItem(5, 5, Color::kWhite, Color::kLightGrey, "Take off the entries due before a date");
    DrawMenuItem(5, 7, Color::kWhite, Color::kLightGrey, "Removed entries: see them, put one back");
    DrawMenuItem(5, 10, Color::kWhite, Color::kLightGrey, "Quit");
    DrawMenuItem(30, 10, Color::kWhite, Color::kLightGrey, "Help");
    uint8_t key = 0;
    ReadChoice(accepted, key);
    // Closed before help or any job starts; after help the loop defines and opens the window
    // again.
    CloseWindow();
    if (key == KeyCode::F1 || key == 'H') {
      CallHelp(HelpPage::kCleanUp);
      continue;
    }
    // Q is turned into Esc, so the caller has one value to test for leaving.
    return key == 'Q' ? KeyCode::Esc : key;
  }
}

// The cut-off date, or false when the user leaves with Esc.
bool AskCutOff(DateText& cutOff) {
  DefineWindow(WindowSlot::kCleanUpCutOff, 15, 6, 65, 12, kDoubleFrame, Color::kBlue,
               Color::kYellow);
  OpenWindow(WindowSlot::kCleanUpCutOff);
  SetColors(Color::kWhite, Color::kBlue);
  Crt::WriteAt(17, 1, "Docket Clean-Up");
  SetColors(Color::kLightGrey, Color::kBlue);
  Crt::WriteAt(3, 3, "Take off the entries due before:");
  Crt::WriteAt(3, 5, "Esc goes back, F1 help");
  // The help topic is global, so the caller's is saved here and put back after the prompt, also
  // when the user leaves with Esc.
  const uint8_t savedContext = HelpContext;
  HelpContext = HelpTopic::kCleanUpDates;
  uint8_t key = 0;
  SetCursor(true);
  do {
    // The cut-off lies behind: a month and day still to come this year mean last year's,
    // never entries not yet due.
    EnterDate(cutOff, 37, 3, Color::kLightCyan, Color::kBlue, "CDT", key,
              {YearGuess::OnOrBefore, {}});
  } while (key != FieldKey::Esc && cutOff.empty());
  SetCursor(false);
  HelpContext = savedContext;
  CloseWindow();
  return key != FieldKey::Esc;
}

// Live entries with a real due date before the cut-off, in file order. Entries whose date
// is no date at all are left for the scrub.
std::vector<int32_t> EntriesDueBefore(const DateText& cutOff) {
  std::vector<int32_t> found;
  const int32_t count = FileRecordCount(DocketFile);
  DocketEntry entry;
  // Record 0 is never looked at, and the count includes it: a count of 4 means records 1 to 3.
  for (int32_t r = 1; r < count; ++r) {
    // Free records are skipped before reading, as what they hold is no live entry.
    if (RecordIsFree(DocketFile, r)) continue;
    GetEntry(r, entry);
    // The date is checked first, so DateBefore compares only real dates. An entry due on the
    // cut-off date itself stays on the docket.
    if (IsCalendarDate(entry.DueDate.view()) && DateBefore(entry.DueDate.view(), cutOff.view()))
      found.push_back(r);
  }
  return found;
}

// Asks for the date, finds the entries, asks once more with their number, and only then removes
// them. The docket files are opened after the date is given, and each way out from there closes
// them before returning.
void TakeOffOldEntries() {
  DateText cutOff;
  if (!AskCutOff(cutOff)) return;
  // Lives until the function returns, so it spans the search, the question and the removal alike.
  DocketJob job("Clean-Up");
  OpenDocketFilesStep();
  // These record numbers are what DeleteEntries gets later, so the number the user agrees to is
  // the number handed over.
  const std::vector<int32_t> due = EntriesDueBefore(cutOff);
  const std::string when(LongDateText(cutOff.view()).view());
  if (due.empty()) {
    CloseDocket();
    MessageBox("Nothing on the docket is due before " + when + ".");
    return;
  }
  uint8_t key = 0;
  PromptBar(
      Entries(static_cast<int64_t>(due.size())) + " due before " + when + ". Take them off? (Y/N)",
      CharSet::Of("YN").Add(KeyCode::Esc), key);
  // N and Esc both leave the docket as it was.
  if (key != 'Y') {
    CloseDocket();
    return;
  }
  OpenProgress("Cleaning up the docket");
  ShowProgress(2, "Keeping them in the archive");
  DeleteEntries(due, [&due](size_t removed) {
    // Of the counts passed in, only multiples of kRemoveStep and the last are shown: 25, 50 and 60
    // for 60 entries. The test for the total makes the display end on the full number.
    if (removed % kRemoveStep == 0 || removed == due.size())
      ShowProgress(2, "Removed " + std::to_string(removed) + " of " + std::to_string(due.size()));
  });
  CloseProgress();
  CloseDocket();
  MessageBox(Entries(static_cast<int64_t>(due.size())) +
             " taken off the docket and kept in the archive.");
}

// One line of the list: removed, due date, time, client, matter, first attorney and the
// first action line, 78 columns.
std::string Cell(std::string_view text, size_t width) {
  // Cut to width first, then padded one further, so a blank always parts two columns: "AB" at
  // width 3 becomes four characters.
  std::string s(text.substr(0, width));
  s.resize(width + 1, ' ');
  return s;
}

// What the list needs of an archived entry, so that drawing doesn't read the archive again. record
// is the entry's number in the archive, not in the docket; client and dueDate are kept apart from
// the cut text for the messages in PutBack.
struct ArchiveLine {
  int32_t record = 0;
  int32_t removedDay = 0;
  std::string text;
  std::string client;
  DateText dueDate;
};

std::string LineText(const ArchivedEntry& a) {
  const DocketEntry& e = a.entry;
  PString<8> time;
  TimeText(e.DueTime, time);
  // The cells take 9 + 9 + 9 + 18 + 13 + 4 = 62 columns, which leaves 16 for the action. The
  // heading in Draw follows the same widths.
  std::string text = Cell(PaddedDateText(a.removed.view()).view(), 8) +
                     Cell(PaddedDateText(e.DueDate.view()).view(), 8) + Cell(time.view(), 8) +
                     Cell(e.Client.view(), 17) + Cell(e.Matter.view(), 12) +
                     Cell(e.Attorneys[0].view(), 3) + std::string(e.Action[0].view());
  // Cuts a long action as well as padding a short one, so each line fills the bar exactly.
  text.resize(78, ' ');
  return text;
}

// The archive's entries, the latest removed first (equal days: the later record first).
std::vector<ArchiveLine> ReadArchive() {
  std::vector<ArchiveLine> lines;
  ArchivedEntry a;
  for (int32_t r : ArchivedRecords()) {
    GetArchivedEntry(r, a);
    // An entry without a removal date counts as day 0 instead of having an empty date converted.
    const int32_t day = a.removed.empty() ? 0 : DateToDayNumber(a.removed.view());
    lines.push_back({r, day, LineText(a), a.entry.Client.str(), a.entry.DueDate});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const ArchiveLine& x, const ArchiveLine& y) {
    // Records 3 and 9 removed on day 500 and record 12 on day 480 come out as 9, 3, 12.
    return x.removedDay != y.removedDay ? x.removedDay > y.removedDay : x.record > y.record;
  });
  return lines;
}

// The list on screen with its bar. bar_ is the index of the chosen line and top_ that of the first
// line shown; Move keeps bar_ within the kRows lines from top_. The lines are a copy in memory, so
// PutBack must take its line out itself.
class ArchiveList {
 public:
  explicit ArchiveList(std::vector<ArchiveLine> lines) : lines_(std::move(lines)) {}

  bool Empty() const { return lines_.empty(); }

  // False when the user leaves.
  bool Answer() {
    // One call draws the list, reads one key and carries it out. There must be at least one line,
    // since Enter uses lines_[bar_] without a further test.
    Draw();
    uint8_t key = 0;
    ReadChoice(kKeys, key);
    const int last = static_cast<int>(lines_.size()) - 1;
    switch (key) {
      case KeyCode::Esc:
      case 'Q':
        return false;
      case KeyCode::F1:
      case 'H':
        CallHelp(HelpPage::kRemovedEntries);
        break;
      case KeyCode::Down:
        // At an end the bar's own place is passed on, which Move answers with a beep; this list
        // doesn't wrap round.
        Move(bar_ < last ? bar_ + 1 : bar_);
        break;
      case KeyCode::Up:
        Move(bar_ > 0 ? bar_ - 1 : bar_);
        break;
      case KeyCode::PgDn:
        // A page stops at the end: from index 10 with last at 19, it goes to 19 rather than 25.
        Move(std::min(bar_ + kRows, last));
        break;
      case KeyCode::PgUp:
        Move(std::max(bar_ - kRows, 0));
        break;
      case KeyCode::Home:
        Move(0);
        break;
      case KeyCode::End:
        Move(last);
        break;
      default:  // Enter
        PutBack();
        break;
    }
    // Also false once the last entry has been put back, which ends the caller's loop.
    return !lines_.empty();
  }

 private:
  static inline const CharSet kKeys =
      CharSet::Of("HQ") + CharSet{KeyCode::F1, KeyCode::Esc, KeyCode::Enter} + kListMoveKeys;

  // `to` must already lie within the list; Move checks only whether it is a change.
  void Move(int to) {
    if (to == bar_) {
      Beep();
      return;
    }
    bar_ = to;
    // The window shifts only as far as needed: with top_ at 0, a bar moved to 15 makes top_ 1.
    if (bar_ < top_) top_ = bar_;
    if (bar_ >= top_ + kRows) top_ = bar_ - kRows + 1;
  }

  void PutBack() {
    // A copy, not a reference, because the line is erased below while the closing message still
    // needs its client and date.
    const ArchiveLine chosen = lines_[static_cast<size_t>(bar_)];
    uint8_t key = 0;
    PromptBar("Put " + chosen.client.substr(0, 30) + " back on the docket? (Y/N)",
              CharSet::Of("YN").Add(KeyCode::Esc), key);
    if (key != 'Y') return;
    // The docket is opened only after a Y and closed again at once, so it isn't held while the
    // user looks through the list.
    OpenDocketFilesStep();
    int32_t record = 0;
    PutBackArchivedEntry(chosen.record, record);
    CloseDocket();
    lines_.erase(lines_.begin() + bar_);
    // The bar then rests on the line after the erased one, or on the new last line: of five lines
    // with the bar at 4, four remain and it goes to 3. An emptied list leaves it at 0.
    if (bar_ >= static_cast<int>(lines_.size())) bar_ = std::max(0, bar_ - 1);
    top_ = std::min(top_, bar_);
    const std::string due(LongDateText(chosen.dueDate.view()).view());
    MessageBox("Back on the docket: " + chosen.client.substr(0, 30) + ", due " + due + ".");
  }

  void Draw() const {
    DrawScreenTitle("Removed Entries (" + Entries(static_cast<int64_t>(lines_.size())) + ")");
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, 6, "Removed  Date     Time     Client            Matter       Att Action");
    for (int i = 0; i < kRows && top_ + i < static_cast<int>(lines_.size()); ++i) {
      const int n = top_ + i;
      if (n == bar_)
        SetReverseColors(Color::kLightCyan, Color::kBlue);
      else
        SetColors(Color::kLightCyan, Color::kBlack);
      Crt::WriteAt(2, kFirstRow + i, lines_[static_cast<size_t>(n)].text);
    }
    // The columns are fixed by hand, so that "PgUp/PgDn Page" and "Home/End Ends" each read as one
    // item made of two keys; a longer name or word means moving those after it.
    const struct {
      int col;
      std::string name;
      const char* word;
    } items[] = {{2, std::string{'\x18', '\x19'}, " Move"},
                 {11, "PgUp", "/"},
                 {16, "PgDn", " Page"},
                 {26, "Home", "/"},
                 {31, "End", " Ends"},
                 {40, std::string{'\x11', static_cast<char>(217)}, " Put back"},
                 {54, "F1", " Help"},
                 {72, "Esc", " Quit"}};
    for (const auto& item : items) DrawKeyItem(item.col, kKeyBarRow, item.name, item.word);
  }

  std::vector<ArchiveLine> lines_;
  int bar_ = 0;
  int top_ = 0;
};

void ShowRemovedEntries() {
  // Checked before the archive is opened, so an empty one gives a message instead of an empty
  // list.
  if (ArchiveSizeOnDisk().entries == 0) {
    MessageBox("Nothing has been taken off the docket yet.");
    return;
  }
  OpenArchive();
  ArchiveList list(ReadArchive());
  // Empty is tested first because Answer needs a line to work on. The archive stays open for the
  // whole loop, as PutBack takes entries from it.
  while (!list.Empty() && list.Answer()) {
  }
  CloseArchive();
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
}
}  // namespace

// Returns to the menu after each job until the user leaves. AskWhatToDo deals with help and Q
// itself, so only T, R and Esc arrive here and the else branch means R.
void DocketCleanUpModule() {
  while (true) {
    const uint8_t key = AskWhatToDo();
    if (key == KeyCode::Esc) return;
    if (key == 'T')
      TakeOffOldEntries();
    else
      ShowRemovedEntries();
  }
}
