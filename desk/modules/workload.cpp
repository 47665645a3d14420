// Add W: the workload calendar. A month as a grid of weeks (Monday to Sunday), each day
// with the count of entries due; a day's entries in a list, each opened as Edit S does;
// the month printed through the lister's printer path.
#include "desk/modules/workload.h"

#include <algorithm>
#include <string>

#include "desk/entry/entry_ops.h"
#include "desk/forms/form_pieces.h"
#include "desk/modules/edit_single.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_text.h"
#include "shared/calendar/holidays.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_keys.h"
#include "shared/listing/lister_state.h"
#include "shared/listing/printer_setup.h"
#include "shared/listing/report.h"
#include "shared/platform/charset.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/printer.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kDefaultThreshold = 5;
// Seven cells from column 2 start at 2, 13 and so on to 68. Text is cut to 10 columns, which
// leaves one blank between days.
constexpr int kCellWidth = 11;
constexpr int kFirstCol = 2;
constexpr int kHeaderRow = 5;
constexpr int kFirstWeekRow = 6;
// A month spans at most six weeks (6 leading blanks and 31 days make 37 cells), so the grid ends
// at row 6 + 18 - 1 = 23, just above the legend.
constexpr int kRowsPerWeek = 3;
constexpr int kLegendRow = 24;
constexpr int kKeyBarRow = 25;
constexpr int kListFirstRow = 6;
// The list fills rows 6 to 20; the total goes on row 22, above the key bar.
constexpr int kListRows = 15;
constexpr int kListKeyBarRow = 23;
constexpr int kPrintedLinesPerPage = 60;
// Months the two-digit year window holds: January 1984 to December 2083.
constexpr int kFirstMonth = 84 * 12, kLastMonth = (100 + 83) * 12 + 11;

// Indexed by WeekColumn's numbers, so Monday must stay first.
const char* const kWeekdays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Monday 0 ... Sunday 6 (day number 0 is a Saturday).
int WeekColumn(std::string_view date) {
  // Day number 0 gives 5, the Saturday column; day number 2, a Monday, gives 7 % 7 = 0.
  return (DateToDayNumber(date) + 5) % 7;
}

// Cuts or pads to exactly the width, so columns line up and a shorter text overwrites what stood
// there.
std::string Cut(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// The index walked and the text every key of the month (or day) begins with.
IndexFile& CountedIndex(std::string_view attorney) {
  // Must agree with KeyPrefix: an attorney's keys begin with the initials, the due date index's
  // don't.
  return attorney.empty() ? DueDateIndex : AttorneyIndex;
}
std::string KeyPrefix(std::string_view date, std::string_view attorney) {
  // Initials are padded to three places to match the key, "JB" becoming "JB ". The date may be a
  // whole YYMMDD for one day or just YYMM, which then matches all days of that month.
  std::string prefix;
  if (!attorney.empty()) prefix = Padded(attorney.substr(0, 3), 3);
  return prefix + CenturyDigit(date) + std::string(date);
}

// Calls visit(key, record) for every key beginning with the prefix; one range walk.
template <typename Visit>
void WalkPrefix(IndexFile& ix, const std::string& prefix, Visit visit) {
  // SearchKey moves to the first key at or after the prefix, and as keys are in order the walk can
  // end at the first one that doesn't begin with it. AccessOk is tested before the key, since it
  // tells whether a key was found at all.
  IndexKey key(prefix);
  int32_t record = 0;
  SearchKey(ix, record, key);
  while (AccessOk && key.view().substr(0, prefix.size()) == prefix) {
    visit(key.view(), record);
    NextKey(ix, record, key);
  }
}

// A two-digit year and a month from 1 to 12. Stepping goes through the serial number, so year ends
// need no special case.
struct Month {
  int yy = 0, month = 0;
  // Months counted from January of window year 0.
  int Serial() const { return WindowYear(yy) * 12 + month - 1; }
  // Undoes Serial: June 2026 is 126 * 12 + 5 = 1517, and 1517 / 12 % 100 gives 26, 1517 % 12 + 1
  // gives 6. The window is 100 years long, so the two digits are never ambiguous within it.
  static Month FromSerial(int serial) { return {serial / 12 % 100, serial % 12 + 1}; }
  DateText Day(int day) const { return MakeDate(yy, month, day); }
  int Days() const { return DaysInMonth(month, yy); }
  std::string Title() const {
    PString<10> name;
    MonthName(month, name);
    return name.str() + " " + std::to_string(WindowYear(yy) + 1900);
  }
};

std::string WhoseTitle(std::string_view attorney) {
  return attorney.empty() ? "All attorneys" : std::string(attorney);
}

// One entry on a line of the day's list (78 columns) or of the printed month.
std::string EntryLine(const DocketEntry& e) {
  // The columns take 8 + 1 + 18 + 1 + 14 + 1 + 22 + 1 + 11 = 77 places. DrawList's heading is
  // spaced to these widths, so change both together.
  PString<8> time;
  TimeText(e.DueTime, time);
  std::string attys;
  for (const auto& a : e.Attorneys)
    if (!a.empty()) attys += (attys.empty() ? "" : " ") + a.str();
  return Cut(time.view(), 8) + " " + Cut(e.Client.view(), 18) + " " + Cut(e.Matter.view(), 14) +
         " " + Cut(e.Action[0].view(), 22) + " " + Cut(attys, 11);
}

// What a day's cell says: marks after the number, and the name of a holiday.
struct DayLook {
  // Closed follows FindHoliday, busy the threshold; a day can be several of these at once.
  bool closed = false, reserved = false, today = false, busy = false;
  std::string closedName;
  int count = 0;
};

// The calendar on the screen. Answer draws, reads one key and acts on it; the month, day and
// attorney make up the position. The counts and reserved dates are kept from the last Recount, so
// whatever changes the month, the attorney or the entries themselves must call it before the next
// drawing.
class Calendar {
 public:
  Calendar() {
    PString<6> today;
    TodayText(today);
    today_ = today.view();
    int16_t yy = 0, month = 0, day = 0;
    // When today's date can't be split into a usable month, the calendar opens on 1 January 2000,
    // year 0 of the window.
    if (!SplitDate(today_.view(), yy, month, day) || month < 1 || month > 12) {
      yy = 0;
      month = 1;
      day = 1;
    }
    month_ = {yy, month};
    day_ = day;
    threshold_ = WorkloadThreshold();
    // Comes last, since it counts for the month set above.
    Recount();
  }

  // False when the user leaves.
  bool Answer() {
    Draw();
    uint8_t key = 0;
    // The keys in kKeys have their cases below, with Enter left to the default. A key added to the
    // set without a case would open the day's list.
    ReadChoice(kKeys, key);
    switch (key) {
      case KeyCode::Esc:
      case 'Q':
        return false;
      case KeyCode::F1:
      case 'H':
        CallHelp(HelpPage::kWorkloadCalendar);
        break;
      case KeyCode::Left:
        MoveDays(-1);
        break;
      case KeyCode::Right:
        MoveDays(1);
        break;
      case KeyCode::Up:
        // One row of the grid is a week, so up and down are seven days.
        MoveDays(-7);
        break;
      case KeyCode::Down:
        MoveDays(7);
        break;
      case KeyCode::PgUp:
        MoveMonths(-1);
        break;
      case KeyCode::PgDn:
        MoveMonths(1);
        break;
      case KeyCode::Home:
        GoToday();
        break;
      case 'A':
        AskAttorney();
        break;
      case 'P':
        Print();
        break;
      default:  // Enter
        ListDay();
        break;
    }
    return true;
  }

 private:
  static inline const CharSet kKeys = CharSet::Of("AHPQ")
                                          .Add(KeyCode::F1)
                                          .Add(KeyCode::Esc)
                                          .Add(KeyCode::Enter)
                                          .Add(KeyCode::Left)
                                          .Add(KeyCode::Right)
                                          .Add(KeyCode::Up)
                                          .Add(KeyCode::Down)
                                          .Add(KeyCode::PgUp)
                                          .Add(KeyCode::PgDn)
                                          .Add(KeyCode::Home);

  void Recount() {
    // Walks the index once for the whole month, which spares DrawCell a search for each day.
    counts_ = CountMonth(month_.yy, month_.month, attorney_);
    reserved_ = {};
    ReadReservedDates(reserved_);
  }

  // Expects a day from 1 to Days(), which is also its slot in the counts.
  DayLook Look(int day) const {
    DayLook look;
    const DateText date = month_.Day(day);
    PString<255> name;
    look.closed = FindHoliday(date.view(), name);
    if (look.closed) look.closedName = name.str();
    look.reserved = std::any_of(reserved_.begin(), reserved_.end(),
                                [&](const DateText& d) { return d == date; });
    look.today = date == today_;
    look.count = counts_[static_cast<size_t>(day)];
    // The threshold is at least 1, so an empty day is never busy.
    look.busy = look.count >= threshold_;
    return look;
  }

  void MoveDays(int n) {
    DateText date = month_.Day(day_);
    // Day numbers carry the move across month and year ends: 30 June plus 7 becomes 7 July. A
    // target outside the window beeps and leaves the position alone.
    const int target = DateToDayNumber(date.view()) + n;
    if (target < 1 || target > kWindowDays) {
      Beep();
      return;
    }
    date = DayNumberToDate(target);
    int16_t yy = 0, month = 0, day = 0;
    SplitDate(date.view(), yy, month, day);
    // Compared before month_ is overwritten; moves within the month keep the counts they have.
    const bool newMonth = yy != month_.yy || month != month_.month;
    month_ = {yy, month};
    day_ = day;
    if (newMonth) Recount();
  }

  void MoveMonths(int n) {
    const int serial = month_.Serial() + n;
    if (serial < kFirstMonth || serial > kLastMonth) {
      Beep();
      return;
    }
    month_ = Month::FromSerial(serial);
    // A shorter month pulls the day back: 31 January 2026 goes to 28 February, and the next PgDn
    // to 28 March, as the 31 isn't remembered.
    day_ = std::min(day_, month_.Days());
    Recount();
  }

  void GoToday() {
    int16_t yy = 0, month = 0, day = 0;
    // An unreadable date leaves the calendar where it is.
    if (!SplitDate(today_.view(), yy, month, day)) return;
    month_ = {yy, month};
    day_ = day;
    // Counted even when the month is the same, so Home also refreshes the figures.
    Recount();
  }

  void AskAttorney() {
    DefineWindow(WindowSlot::kWorkloadAsk, 20, 9, 60, 14, kDoubleFrame, Color::kBlue,
                 Color::kYellow);
    OpenWindow(WindowSlot::kWorkloadAsk);
    SetColors(Color::kWhite, Color::kBlue);
    Crt::WriteAt(3, 2, "Whose calendar?  Initials:");
    SetColors(Color::kLightGrey, Color::kBlue);
    Crt::WriteAt(3, 4, "(empty: all attorneys)");
    // A copy is edited, so that Esc leaves the attorney and the counts as they were.
    PString<3> initials(attorney_);
    uint8_t key = 0;
    SetReverseColors(Color::kRed, Color::kCyan);
    EditField(initials, 3, 30, 2, CharSet{FieldKey::Enter, FieldKey::Esc}, key);
    // Closed before the key is looked at, so the window goes away on Esc too.
    CloseWindow();
    if (key == KeyCode::Esc) return;
    // Trailing blanks are taken off so that an all-blank field becomes empty and means all
    // attorneys, as CountedIndex and KeyPrefix test for it.
    attorney_ = UpperCaseText(initials.view()).str();
    while (!attorney_.empty() && attorney_.back() == ' ') attorney_.pop_back();
    Recount();
  }

  void Draw() const {
    SetColors(Color::kLightGreen, Color::kBlack);
    Crt::ClrScr();
    SetReverseColors(Color::kLightGreen, Color::kBlack);
    Crt::WriteAt(33, 1, " Wexlarbourne ");
    const std::string title = "Workload Calendar -- " + WhoseTitle(attorney_);
    SetColors(Color::kLightRed, Color::kBlack);
    // Half the length is taken from column 41 to centre the line: a title of 20 characters starts
    // at 31 and ends at 50.
    Crt::WriteAt(static_cast<int>(41 - title.size() / 2), 2, title);
    const std::string month = month_.Title();
    SetColors(Color::kYellow, Color::kBlack);
    Crt::WriteAt(static_cast<int>(41 - month.size() / 2), 3, month);
    for (int c = 0; c < 7; ++c) {
      // Columns 5 and 6 are Saturday and Sunday, in the colour DrawCell gives closed days.
      SetColors(c >= 5 ? 13 : 7, Color::kBlack);
      Crt::WriteAt(kFirstCol + kCellWidth * c, kHeaderRow, kWeekdays[c]);
    }
    const int lead = WeekColumn(month_.Day(1).view());
    for (int day = 1; day <= month_.Days(); ++day) {
      // The slot counts cells from the grid's top left. May 2026 begins on a Friday, so lead is 4:
      // the 1st goes to column 2 + 44 = 46 on row 6, and the 4th, slot 7, to column 2 on row 9.
      const int slot = lead + day - 1;
      DrawCell(kFirstCol + kCellWidth * (slot % 7), kFirstWeekRow + kRowsPerWeek * (slot / 7), day);
    }
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, kLegendRow,
                 "* " + std::to_string(threshold_) +
                     " or more due   R reserved   weekends and holidays in violet");
    DrawKeyBar();
  }

  // A cell is three rows: number and marks, count, note. All are padded to ten places, so the
  // cursor shows as a solid block.
  void DrawCell(int col, int row, int day) const {
    const DayLook look = Look(day);
    const bool cursor = day == day_;
    auto colors = [cursor](int fg) {
      if (cursor)
        SetReverseColors(fg, Color::kBlue);
      else
        SetColors(fg, Color::kBlack);
    };
    // The longest case just fits the ten places: " 4 Today R".
    std::string top = (day < 10 ? " " : "") + std::to_string(day);
    if (look.today) top += " Today";
    if (look.reserved) top += " R";
    colors(look.closed ? 13 : 7);
    Crt::WriteAt(col, row, Cut(top, kCellWidth - 1));
    if (look.today) {
      // The number itself stands out too.
      SetReverseColors(Color::kYellow, Color::kGreen);
      // Written over the start of the row above, so it has to come after it.
      Crt::WriteAt(col, row, (day < 10 ? " " : "") + std::to_string(day));
    }
    // Counts right-aligned in three places, so a column of days reads as a column.
    std::string count;
    if (look.count > 0) {
      count = std::to_string(look.count);
      // The size test also keeps the unsigned subtraction from wrapping at four digits. A count of
      // 7 on a busy day reads "  7 due *".
      if (count.size() < 3) count.insert(0, 3 - count.size(), ' ');
      count += " due";
    }
    if (look.busy) count += " *";
    // Busy wins over the cursor here; on such a day the cursor shows in the other two rows.
    if (look.busy)
      SetReverseColors(Color::kWhite, Color::kRed);
    else
      colors(11);
    Crt::WriteAt(col, row + 1, Cut(count, kCellWidth - 1));
    // A closing name of three letters or fewer gets no note, just the closed colour. A longer one
    // takes the row from "Reserved", but the R in the top row still tells of the reservation.
    std::string note = look.closed && look.closedName.size() > 3 ? look.closedName : "";
    if (note.empty() && look.reserved) note = "Reserved";
    colors(look.closed ? 13 : 14);
    Crt::WriteAt(col, row + 2, Cut(note, kCellWidth - 1));
  }

  static void DrawKeyBar() {
    const struct {
      int col;
      std::string name;
      const char* word;
    } items[] = {{2, std::string{'\x1b', '\x1a', '\x18', '\x19'}, " Day"},
                 {11, "PgUp/Dn", " Month"},
                 {25, "Home", " Today"},
                 {36, std::string{'\x11', static_cast<char>(217)}, " List"},
                 {44, "A", " Attorney"},
                 {55, "P", " Print"},
                 {63, "F1", " Help"},
                 {71, "Esc", " Quit"}};
    for (const auto& item : items) DrawKeyItem(item.col, kKeyBarRow, item.name, item.word);
  }

  // The day's entries, a line each; Enter opens the one under the bar on the Edit S
  // screen. The list is read again afterwards: the entry may have moved or gone.
  void ListDay() {
    const DateText date = month_.Day(day_);
    int bar = 0, top = 0;
    while (true) {
      std::vector<int32_t> records = EntriesOfDay(date.view(), attorney_);
      if (records.empty()) {
        MessageBox("Nothing is due that day.");
        // The last entry may have been deleted or moved from this very list, so the grid's counts
        // are taken anew.
        Recount();
        return;
      }
      // Runs parallel to records: the bar's index serves for both.
      std::vector<DocketEntry> entries(records.size());
      for (size_t i = 0; i < records.size(); ++i) GetEntry(records[i], entries[i]);
      const int n = static_cast<int>(records.size());
      // There is at least one entry here, so the range is valid. The paging keys may overshoot
      // freely, since bar is brought back on the next pass.
      bar = std::clamp(bar, 0, n - 1);
      // Scrolls just enough to keep the bar in view, and needs bar already clamped. With bar 20
      // and top 0, top becomes 6 and the bar stands on the last of the 15 rows.
      top = std::clamp(top, std::max(0, bar - kListRows + 1), bar);
      DrawList(date, entries, bar, top);
      uint8_t key = 0;
      ReadChoice(kListKeys, key);
      switch (key) {
        case KeyCode::Esc:
        case 'Q':
          // Entries may have been changed from the list, and the grid draws from kept counts.
          Recount();
          return;
        case KeyCode::F1:
        case 'H':
          CallHelp(HelpPage::kWorkloadCalendar);
          break;
        case KeyCode::Up:
          if (bar > 0) --bar;
          break;
        case KeyCode::Down:
          if (bar + 1 < n) ++bar;
          break;
        case KeyCode::PgUp:
          bar -= kListRows;
          top -= kListRows;
          break;
        case KeyCode::PgDn:
          bar += kListRows;
          top += kListRows;
          break;
        case KeyCode::Home:
          bar = 0;
          break;
        case KeyCode::End:
          bar = n - 1;
          break;
        default: {  // Enter
          int32_t record = records[static_cast<size_t>(bar)];
          // The entry is located again before it is opened, and AccessOk tells whether that
          // worked; if not, the loop simply reads the list afresh.
          LocateEntry(entries[static_cast<size_t>(bar)], 'D', record);
          if (AccessOk) ShowFoundEntries('D', record);
          break;
        }
      }
    }
  }

  void DrawList(const DateText& date, const std::vector<DocketEntry>& entries, int bar,
                int top) const {
    DrawScreenTitle("Due " + LongDateText(date.view()).str() + " -- " + WhoseTitle(attorney_));
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, kListFirstRow - 1,
                 "Time     Client             Matter         Action                 Attorneys");
    const int n = static_cast<int>(entries.size());
    for (int i = top; i < n && i < top + kListRows; ++i) {
      if (i == bar)
        SetReverseColors(Color::kLightCyan, Color::kBlue);
      else
        SetColors(Color::kLightCyan, Color::kBlack);
      // Padded to 78 columns so the bar runs the full width.
      Crt::WriteAt(2, kListFirstRow + i - top, Cut(EntryLine(entries[static_cast<size_t>(i)]), 78));
    }
    SetColors(Color::kLightGrey, Color::kBlack);
    Crt::WriteAt(2, kListFirstRow + kListRows + 1,
                 std::to_string(n) + (n == 1 ? " entry" : " entries") + " due");
    const struct {
      int col;
      std::string name;
      const char* word;
    } items[] = {{2, std::string{'\x18', '\x19'}, " Move"},
                 {11, "PgUp/Dn", " Page"},
                 {24, "Home/End", " Ends"},
                 {38, std::string{'\x11', static_cast<char>(217)}, " Open"},
                 {50, "F1", " Help"},
                 {72, "Esc", " Back"}};
    for (const auto& item : items) DrawKeyItem(item.col, kListKeyBarRow, item.name, item.word);
  }

  // Enter is the key the switch leaves to its default, so a move key without a case of its own
  // would open the entry.
  static inline const CharSet kListKeys =
      CharSet::Of("HQ") + CharSet{KeyCode::F1, KeyCode::Esc, KeyCode::Enter} + kListMoveKeys;

  // The month on the printer: the lister's readiness check, set-up codes and page ends.
  void Print() const {
    // Set before the lister's printer routines are called below.
    ListerConfig = CurrentConfig;
    // The whole report is built first, so no index walk is under way while the printer is being
    // waited for.
    const std::vector<std::string> lines = WorkloadReportLines(month_.yy, month_.month, attorney_);
    Crt::ClrScr();
    if (!WaitForPrinter()) return;
    DefineWindow(WindowSlot::kPrinting, 23, 4, 58, 9, kDoubleFrame, Color::kBlue, Color::kLightRed);
    OpenWindow(WindowSlot::kPrinting);
    Crt::GotoXY(3, 2);
    Crt::TextColor(Color::kBlinkingYellow);
    Crt::Write("Printing now.  Please stand by.");
    int status = 0;
    PrinterSetup(status);
    // A failed set-up prints nothing, but the window is still closed and ClosePrinter still
    // called.
    if (status == 0) {
      int onPage = 0;
      for (const std::string& line : lines) {
        // The page is ended when a further line needs room, not straight after the 60th. A report
        // of exactly 60 lines thus gets one page end, from the closing lines below, and no blank
        // page after it.
        if (onPage == kPrintedLinesPerPage) {
          PrintLine(PageEndCode);
          PrintLine(FormFeedText);
          onPage = 0;
        }
        PrintLine(line);
        ++onPage;
      }
      PrintText(PageEndCode);
      PrintText(FormFeedText);
    }
    CloseWindow();
    if (int code = ClosePrinter())
      MessageBox("The printer didn't take the report (error " + std::to_string(code) + ").");
  }

  DateText today_;
  Month month_;
  // Stays within month_; MoveMonths clamps it when the month gets shorter.
  int day_ = 1;
  std::string attorney_;
  int threshold_ = kDefaultThreshold;
  // Slot 0 is unused, so that a day is its own index.
  std::array<int, 32> counts_{};
  ReservedDateTable reserved_{};
};
}  // namespace

std::array<int, 32> CountMonth(int yy, int month, std::string_view attorney) {
  // Counts from the index keys alone, without reading an entry.
  std::array<int, 32> counts{};
  const DateText first = MakeDate(yy, month, 1);
  // Keys hold the date right after the prefix: YYMM, then the day.
  const std::string prefix = KeyPrefix(first.view().substr(0, 4), attorney);
  WalkPrefix(CountedIndex(attorney), prefix, [&](std::string_view key, int32_t) {
    // Keys too short to hold a day are passed over, as reading past their end would be out of
    // bounds.
    if (key.size() < prefix.size() + 2) return;
    // For June 2026 the prefix ends in "2606"; a key going on with "04" adds one to slot 4. The
    // range test keeps characters that make no day from indexing outside the array.
    const int day = (key[prefix.size()] - '0') * 10 + (key[prefix.size() + 1] - '0');
    if (day >= 1 && day <= 31) ++counts[static_cast<size_t>(day)];
  });
  return counts;
}

std::vector<int32_t> EntriesOfDay(std::string_view date, std::string_view attorney) {
  // Record numbers are gathered in index order and the entries read later by the callers, so no
  // reading comes between the steps of the walk.
  std::vector<int32_t> records;
  WalkPrefix(CountedIndex(attorney), KeyPrefix(date, attorney),
             [&](std::string_view, int32_t record) { records.push_back(record); });
  return records;
}

int WorkloadThreshold() {
  const int16_t n = ConfigCount(CurrentConfig.Item(Cfg::WorkloadThreshold), kDefaultThreshold);
  // Zero or a negative setting falls back to the default too; otherwise days with nothing due
  // would be marked busy.
  return n > 0 ? n : kDefaultThreshold;
}

std::vector<std::string> WorkloadReportLines(int yy, int month, std::string_view attorney) {
  // Works from its arguments and fresh readings, not from the calendar's kept counts, and returns
  // plain lines that Print divides into pages.
  const Month m{yy, month};
  const std::array<int, 32> counts = CountMonth(yy, month, attorney);
  const int threshold = WorkloadThreshold();
  ReservedDateTable reserved{};
  ReadReservedDates(reserved);
  PString<6> today;
  TodayText(today);

  std::vector<std::string> lines;
  lines.push_back(std::string(25, ' ') + "Wexlarbourne Workload Calendar");
  lines.push_back(" ");
  lines.push_back("     " + m.Title() + " -- " + WhoseTitle(attorney));
  lines.push_back("     Printed on:  " + ShortDateText(today.view()).str());
  lines.push_back("     " + std::string(75, '*'));
  std::string header = "     ";
  // The same ten places as the day cells below, after a margin of five.
  for (const char* d : kWeekdays) header += Cut(d, kCellWidth - 1);
  lines.push_back(header);
  const int lead = WeekColumn(m.Day(1).view());
  // Rounds up to whole weeks: May 2026 gives (4 + 31 + 6) / 7 = 5.
  const int weeks = (lead + m.Days() + 6) / 7;
  for (int w = 0; w < weeks; ++w) {
    std::string numbers = "     ", dues = "     ";
    for (int c = 0; c < 7; ++c) {
      // With lead 4, the first week's cells work out as -3 to 3; those below 1 and those past the
      // month's end are printed blank.
      const int day = w * 7 + c - lead + 1;
      if (day < 1 || day > m.Days()) {
        numbers += std::string(kCellWidth - 1, ' ');
        dues += std::string(kCellWidth - 1, ' ');
        continue;
      }
      const DateText date = m.Day(day);
      PString<255> name;
      std::string top = std::to_string(day);
      // Uses the same test on the name's length as the screen's note, so a closed day with a short
      // name gets no mark.
      if (FindHoliday(date.view(), name) && name.size() > 3) top += " Hol";
      if (std::any_of(reserved.begin(), reserved.end(),
                      [&](const DateText& d) { return d == date; }))
        top += " R";
      numbers += Cut(top, kCellWidth - 1);
      const int n = counts[static_cast<size_t>(day)];
      dues += Cut(n == 0 ? "-" : std::to_string(n) + (n >= threshold ? " *" : ""), kCellWidth - 1);
    }
    lines.push_back(numbers);
    lines.push_back(dues);
    lines.push_back(" ");
  }
  lines.push_back("     * " + std::to_string(threshold) +
                  " or more due   Hol holiday   R reserved");
  lines.push_back("     " + std::string(75, '*'));
  for (int day = 1; day <= m.Days(); ++day) {
    // The counts spare an index walk for days with nothing due.
    if (counts[static_cast<size_t>(day)] == 0) continue;
    const DateText date = m.Day(day);
    lines.push_back(" ");
    lines.push_back("     " + LongDateText(date.view()).str());
    for (int32_t record : EntriesOfDay(date.view(), attorney)) {
      DocketEntry e;
      GetEntry(record, e);
      // EntryLine pads its last column; the blanks at the end are taken off for the printer.
      std::string line = "       " + EntryLine(e);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
  }
  lines.push_back(" ");
  lines.push_back("     " + std::string(75, '*'));
  return lines;
}

void WorkloadCalendarModule() {
  const uint8_t savedContext = HelpContext;
  SayReservedDatesDamage();  // the calendar marks the reserved days
  // The constructor already walks an index, so the docket must be open by now.
  Calendar calendar;
  while (calendar.Answer()) {
  }
  // The help context is put back as it came, whatever the screens opened from the calendar left in
  // it.
  HelpContext = savedContext;
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
}
