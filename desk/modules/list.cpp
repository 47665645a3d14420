#include "desk/modules/list.h"

#include <filesystem>
#include <string>

#include "desk/modules/modules.h"
#include "shared/calendar/date_text.h"
#include "shared/dates/date_entry.h"
#include "shared/docket/config.h"
#include "shared/listing/calendar_export.h"
#include "shared/listing/calendar_ledger.h"
#include "shared/listing/lister_state.h"
#include "shared/listing/listing.h"
#include "shared/listing/report.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/platform/printer.h"
#include "shared/screen/colors.h"
#include "shared/screen/field_editor.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kDefaultDaysAhead = 14;
constexpr int kMaxNameLength = 40;
const CharSet kFieldExits{FieldKey::Enter, FieldKey::F10, FieldKey::Esc};

// The listing file while a report is written into it.
Files::Handle listingFile = -1;
int64_t listingWritten = 0;

bool FileReady() {
  return listingFile >= 0;
}

int FileSend(std::string_view bytes) {
  int code = TheFiles().Write(listingFile, listingWritten, bytes.data(), bytes.size());
  if (code == 0) listingWritten += static_cast<int64_t>(bytes.size());
  return code;
}

const ReportOutput kFileOutput{FileReady, FileSend, "the listing file", [] { return true; }};

std::string Upper(std::string_view s) {
  return UpperCaseText(s).str();
}

void DrawRangeWindow() {
  DefineWindow(WindowSlot::kListChoices, 17, 4, 63, 21, kDoubleFrame, Color::kBlue, Color::kYellow);
  OpenWindow(WindowSlot::kListChoices);
  SetColors(Color::kWhite, Color::kBlue);
  Crt::WriteAt(3, 2, "List the docket by due date");
  SetColors(Color::kLightGrey, Color::kBlue);
  Crt::WriteAt(3, 4, "From:");
  Crt::WriteAt(3, 6, "To:");
  Crt::WriteAt(20, 4, "(empty: the first entry)");
  Crt::WriteAt(20, 6, "(empty: 14 days ahead)");
}

void WriteDate(int row, std::string_view date) {
  SetColors(Color::kYellow, Color::kBlue);
  // The field's own width: the hint beside it stays.
  const std::string shown(ShortDateText(date).view());
  Crt::WriteAt(10, row, shown + std::string(8 - std::min<size_t>(8, shown.size()), ' '));
}

// The range typed into the open window; false on Esc.
bool AskRange(DateText& from, DateText& to) {
  while (true) {
    uint8_t key = 0;
    // A start near today; an end on or after the start (or today), so that a month and
    // day in the new year after one in December mean the coming January.
    EnterDate(from, 10, 4, Color::kRed, Color::kCyan, "RDT", key, {YearGuess::Nearest, {}});
    if (key == KeyCode::Esc) return false;
    WriteDate(4, from.empty() ? "" : from.view());
    EnterDate(to, 10, 6, Color::kRed, Color::kCyan, "RDT", key,
              {YearGuess::OnOrAfter, from.view()});
    if (key == KeyCode::Esc) return false;
    if (to.empty()) {
      PString<6> today;
      TodayText(today);
      to = today.view();
      AddDays(to, kDefaultDaysAhead);
    }
    WriteDate(6, to.view());
    if (from.empty() || !DateBefore(to.view(), from.view())) return true;
    MessageBox("The end comes before the start.  Try again.");
  }
}

// S, P, D, C, or Esc.
uint8_t AskOutput() {
  SetColors(Color::kWhite, Color::kBlue);
  Crt::WriteAt(3, 9, "Where shall I list it?");
  DrawMenuItem(8, 11, Color::kLightRed, Color::kLightGrey, "Screen");
  DrawMenuItem(8, 12, Color::kLightRed, Color::kLightGrey, "Printer");
  DrawMenuItem(8, 13, Color::kLightRed, Color::kLightGrey, "Disk file");
  DrawMenuItem(8, 14, Color::kLightRed, Color::kLightGrey, "Calendar file");
  DrawMenuItem(8, 16, Color::kLightRed, Color::kLightGrey, "Quit");
  DrawMenuItem(28, 16, Color::kLightRed, Color::kLightGrey, "Help");
  const CharSet accepted = CharSet::Of("CDHPQS").Add(KeyCode::F1).Add(KeyCode::Esc);
  while (true) {
    uint8_t key = 0;
    ReadChoice(accepted, key);
    if (key == KeyCode::F1 || key == 'H') {
      CallHelp(HelpPage::kListingRecords);
      continue;
    }
    return key == 'Q' ? KeyCode::Esc : key;
  }
}

// The job goes out now: the desk runs on after the report.
void FinishPrinting() {
  const int code = ClosePrinter();
  if (code == kPrintCommandStopped)
    MessageBox("Printing stopped: the print command was ended.");
  else if (code != 0)
    MessageBox("The printer didn't take the report (error " + std::to_string(code) + ").");
}

// The name of the listing file, asked until it is one the listing may write (true), or
// the user gives up with Esc or an empty name (false).
bool AskFileName(std::string& name) {
  while (true) {
    DefineWindow(WindowSlot::kListFileName, 11, 8, 70, 13, kSingleFrame, Color::kBlue,
                 Color::kLightGrey);
    OpenWindow(WindowSlot::kListFileName);
    SetColors(Color::kWhite, Color::kBlue);
    Crt::WriteAt(3, 2, "File name:");
    // One place more than a name may have: a longer name shows as too long and is refused,
    // never cut short unseen.
    PString<kMaxNameLength + 1> typed(name);
    uint8_t key = 0;
    SetReverseColors(Color::kRed, Color::kCyan);
    EditField(typed, kMaxNameLength + 1, 14, 2, kFieldExits, key);
    CloseWindow();
    if (key == KeyCode::Esc || typed.empty()) return false;
    name = typed.str();
    std::string problem = ListingFileProblem(name);
    if (!problem.empty()) {
      MessageBox(problem);
      continue;
    }
    if (!TheFiles().Exists(name)) return true;
    uint8_t answer = 0;
    PromptBar(Upper(name).substr(0, 40) + " is there already.  Replace it? (Y/N)",
              CharSet::Of("NY").Add(KeyCode::Esc), answer);
    if (answer == 'Y') return true;
    if (answer == KeyCode::Esc) return false;
  }
}

void ListToFile(ListingState& st) {
  std::string name;
  if (!AskFileName(name)) return;
  if (int code = TheFiles().Open(name, OpenMode::Create, listingFile)) {
    listingFile = -1;
    MessageBox("I couldn't make " + name + " (error " + std::to_string(code) + ").");
    return;
  }
  listingWritten = 0;
  PrintReport(st, kFileOutput, PrintHold::kSend);
  int code = TheFiles().Close(listingFile);
  listingFile = -1;
  if (code != 0)
    MessageBox("I couldn't finish " + name + " (error " + std::to_string(code) + ").");
  else
    MessageBox("The list is in " + name + ".");
}

// What is due from today through the end of the range as an iCalendar file, as wxblist
// --ics writes it and with the same ledger beside the docket: the UIDs stay, a changed
// entry's event is updated, a removed entry's is cancelled.
void CalendarToFile(const DateText& to) {
  PString<6> today;
  TodayText(today);
  if (DateBefore(to.view(), today.view())) {
    MessageBox("A calendar file starts today: the end can't be before it.");
    return;
  }
  CalendarLedger ledger;
  std::string complaint;
  if (!LoadLedger(ledger, complaint)) {
    MessageBox(std::string(kCalendarLedgerName) + " is damaged: no calendar file.");
    return;
  }
  std::string name;
  if (!AskFileName(name)) return;
  CalendarRequest request;
  request.days = DateToDayNumber(to.view()) - DateToDayNumber(today.view());
  const CalendarResult result = BuildCalendar(request, ledger);
  // The file appears whole or not at all, for a calendar that reads it meanwhile.
  const std::string part = name + ".part";
  Files& files = TheFiles();
  Files::Handle h = -1;
  int code = files.Open(part, OpenMode::Create, h);
  if (code == 0) {
    code = files.Write(h, 0, result.text.data(), result.text.size());
    if (code == 0) code = files.Sync(h);
    const int closed = files.Close(h);
    if (code == 0) code = closed;
    if (code == 0) code = files.Rename(part, name);
    if (code != 0) files.Erase(part);
  }
  if (code != 0) {
    MessageBox("I couldn't write " + name + " (error " + std::to_string(code) + ").");
    return;
  }
  // Only once the file is out do the sequences handed out count.
  if (int saved = SaveLedger(ledger)) {
    MessageBox("I couldn't save " + std::string(kCalendarLedgerName) + " (error " +
               std::to_string(saved) + ").");
    return;
  }
  std::string what = std::to_string(result.events) + (result.events == 1 ? " event" : " events");
  if (result.cancelled) what += ", " + std::to_string(result.cancelled) + " cancelled,";
  MessageBox(what + " in " + name + ".");
}
}  // namespace

std::string ListingFileProblem(std::string_view name) {
  if (name.size() > kMaxNameLength)
    return "That name is too long: " + std::to_string(kMaxNameLength) + " characters at most.";
  if (name.empty()) return "Type a file name, please.";
  if (name.find_first_of("/\\") != std::string_view::npos)
    return "Just a file name, please: no folders.";
  if (name.front() == '.') return "A file name can't start with a dot.";
  for (char c : name) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '_' || c == '-';
    if (!plain) return "Letters, digits, dots, _ and - only: no spaces or other signs.";
  }
  if (Upper(name).rfind("WXB", 0) == 0) return "That's one of the docket's own files.";
  std::error_code ec;
  auto status = std::filesystem::symlink_status(std::string(name), ec);
  if (!ec && status.type() != std::filesystem::file_type::not_found &&
      status.type() != std::filesystem::file_type::regular)
    return "That name is taken by something that isn't a plain file.";
  return "";
}

void ListRecordsModule() {
  const uint8_t savedContext = HelpContext;
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
  DrawRangeWindow();
  DateText from, to;
  const bool ranged = AskRange(from, to);
  const uint8_t output = ranged ? AskOutput() : KeyCode::Esc;
  CloseWindow();
  HelpContext = savedContext;
  if (output == KeyCode::Esc) return;
  if (output == 'C') {
    CalendarToFile(to);
    SetColors(Color::kLightGreen, Color::kBlack);
    Crt::ClrScr();
    return;
  }

  // The report's printer texts come from the desk's configuration.
  ListerConfig = CurrentConfig;
  ListingState st;
  SetRange(st, from.view(), to.view());
  if (!FindRange(st)) {
    MessageBox("No entries found.  Please try again.");
    return;
  }
  switch (output) {
    case 'S':
      ShowListing(st);
      if (st.printWanted) {
        PrintReport(st, ReportPrinter(), PrintHold::kSend);
        FinishPrinting();
      }
      break;
    case 'P':
      PrintReport(st, ReportPrinter(), PrintHold::kSend);
      FinishPrinting();
      break;
    default:
      ListToFile(st);
      break;
  }
  SetColors(Color::kLightGreen, Color::kBlack);
  Crt::ClrScr();
}
