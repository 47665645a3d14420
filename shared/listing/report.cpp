/*
 * Prints the due-date range entry by entry and handles the windows and keys that go with it.
 * PrintReport sets the destination and batching, then PrintWholeReport waits for the printer,
 * sends set-up and header, finds the range and steps through it until the last entry or Esc. The
 * printing notice stays open during the run, so each way out after it is opened must close it. A
 * report that was kept back is sent later by SendHeldReport, under a notice of its own.
 */
#include "shared/listing/report.h"

#include <chrono>

#include "shared/calendar/date_text.h"
#include "shared/docket/docket_files.h"
#include "shared/listing/lister_state.h"
#include "shared/listing/printer_setup.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/keys.h"
#include "shared/platform/printer.h"
#include "shared/platform/program.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {

// A negative count gives no blanks; converted to size_t unchecked it would become a huge length.
// Column padding below relies on this when a text is wider than its column.
std::string Blanks(int n) {
  return std::string(n > 0 ? static_cast<size_t>(n) : 0, ' ');
}

const std::string kRule = Blanks(5) + std::string(75, '*');

// One keystroke, an extended key taken whole; answers its character (0 when extended).
uint8_t ReadKeystroke() {
  uint8_t ch = Con().ReadKey();
  // After the 0 the console holds the scan code as pending. Left there, it would come back from
  // the next ReadKey as an ordinary character.
  if (ch == 0 && Con().KeyPressed()) Con().ReadKey();
  return ch;
}

void OpenPrintingNotice() {
  DefineWindow(WindowSlot::kPrinting, 23, 4, 58, 9, kDoubleFrame, Color::kBlue, Color::kLightRed);
  OpenWindow(WindowSlot::kPrinting);
  Crt::GotoXY(3, 2);
  Crt::TextColor(Color::kBlinkingYellow);
  Crt::Write("Printing now.  Please stand by.");
}

// Kept between calls of the hook, so that one wait opens its window once and closes it once.
bool printWaitShown = false;

// A print command that keeps the report waiting: said, with Esc to end it. A stop request
// ends it too; the request is then served by the caller.
bool WaitOnPrintCommand(int elapsedMs) {
  if (elapsedMs < 0) {  // the wait is over
    if (printWaitShown) CloseWindow();
    printWaitShown = false;
    return true;
  }
  if (StopRequested()) return false;
  if (!printWaitShown) {
    DefineWindow(WindowSlot::kPrintWait, 17, 10, 63, 15, kDoubleFrame, Color::kBlue,
                 Color::kYellow);
    OpenWindow(WindowSlot::kPrintWait);
    printWaitShown = true;
  }
  SetLetterColor(Color::kLightCyan, false);
  // Whole seconds, rounded down: 2999 ms shows as 2 s.
  Crt::WriteAt(3, 2,
               "Waiting for the print command: " + std::to_string(elapsedMs / 1000) + " s   ");
  SetLetterColor(Color::kYellow, false);
  Crt::WriteAt(3, 4, "Press Esc to stop it.");
  Console& con = Con();
  // Only KeyPressed is asked below, and unlike a ReadKey that waits it does not show the image, so
  // the new count must be presented here.
  con.Present();
  // Empties the keyboard without waiting: other keys are dropped, and an Esc behind them is still
  // found in this call.
  while (!StopRequested() && con.KeyPressed())
    if (ReadKeystroke() == Ascii::Esc) return false;
  return !StopRequested();
}

}  // namespace

// The print job is closed only after all held output went out. A stop by the user answers
// kPrintCommandStopped but leaves notice alone, as it is not a failure.
int SendHeldReport(std::string& notice) {
  OpenPrintingNotice();
  int code = SendHeldOutput();
  if (code != 0 && code != kPrintCommandStopped)
    notice = std::string(CurrentOutput().name) + " failed (error " + std::to_string(code) +
             "); the report is not complete.";
  if (code == 0) {
    code = ClosePrinter();
    if (code != 0 && code != kPrintCommandStopped)
      notice = "the printer did not take the report (error " + std::to_string(code) + ").";
  }
  CloseWindow();
  return code;
}

bool WaitForPrinter() {
  const ReportOutput& out = CurrentOutput();
  // Readiness is asked again after each key, and the window is built anew each round, so the
  // reason shown is the current one.
  while (!out.ready()) {
    DefineWindow(WindowSlot::kPrinterNotReady, 21, 9, 59, 20, kDoubleFrame, Color::kMagenta,
                 Color::kYellow);
    OpenWindow(WindowSlot::kPrinterNotReady);
    SetLetterColor(Color::kLightCyan, false);
    Crt::WriteAt(6, 2, "Your printer is not ready.");
    if (out.problem) {
      // What is wrong, as far as the box has room: the end of a long path says most.
      std::string why = out.problem();
      // A reason of 50 characters becomes "..." and its last 32, which is 35 in all.
      if (why.size() > 35) why = "..." + why.substr(why.size() - 32);
      SetLetterColor(Color::kYellow, false);
      // Centres the reason in 35 columns: 20 characters leave 15, half of that is 7, so it starts
      // in column 9. The cut above keeps the subtraction from going below zero.
      Crt::WriteAt(2 + static_cast<int>(35 - why.size()) / 2, 3, why);
      SetLetterColor(Color::kLightCyan, false);
    }
    Crt::WriteAt(8, 4, "Please turn it on now.");
    Crt::WriteAt(4, 6, "Then press any key to continue.");
    SetLetterColor(Color::kYellow, false);
    Crt::WriteAt(8, 9, "Press Esc to bail out.");
    uint8_t key = ReadKeystroke();
    CloseWindow();
    if (key == Ascii::Esc) return false;
  }
  return true;
}

namespace {

void PrintHeaderTail(const ListingState& st) {
  PrintLine(Blanks(5) + "Listing by Due Date:  " + st.RangeTitle);
  PrintLine(kRule);
  PrintLine(" ");
  PrintLine(" ");
}

// Also closes the printing notice, so the caller must return without closing it again.
void PrintTrailer(const char* word) {
  PrintLine(" ");
  PrintLine(" ");
  PrintLine(kRule);
  PrintLine(Blanks(33) + "List " + word);
  PrintLine(kRule);
  PrintText(PageEndCode);
  PrintText(FormFeedText);
  // Out while the notice still says it is printing.
  FlushPrintText();
  CloseWindow();
}

}  // namespace

std::vector<std::string> PrintedEntryLines(const DocketEntry& e, int32_t recordNumber) {
  std::vector<std::string> lines;
  std::string date = ShortDateText(e.DueDate.view()).str();
  // The client starts after 18 characters, like the texts below it: 5 blanks, then the date padded
  // to 13.
  lines.push_back(Blanks(5) + date + Blanks(13 - static_cast<int>(date.size())) + e.Client.str());
  lines.push_back(Blanks(18) + e.Matter.str());
  PString<8> time;
  TimeText(e.DueTime, time);
  // With a time, 7 blanks, eight characters of time and 3 blanks again make 18, so the action
  // stays in its column.
  if (e.DueTime.empty())
    lines.push_back(Blanks(18) + e.Action[0].str());
  else
    lines.push_back(Blanks(7) + time.str() + Blanks(3) + e.Action[0].str());
  for (int i = 1; i < 3; ++i)
    if (!e.Action[i].empty()) lines.push_back(Blanks(18) + e.Action[i].str());
  // The padding keeps "Ref: " after 47 characters and "Rec: " after 70. Initials of 3, 3 and 2
  // letters make 8 and get 7 blanks; more than 15 letters get none and push the rest to the right.
  int initials =
      static_cast<int>(e.Attorneys[0].size() + e.Attorneys[1].size() + e.Attorneys[2].size());
  lines.push_back(Blanks(18) + "Attys:  " + e.Attorneys[0].str() + "   " + e.Attorneys[1].str() +
                  "   " + e.Attorneys[2].str() + Blanks(15 - initials) + "Ref: " + e.RefNo.str() +
                  Blanks(18 - static_cast<int>(e.RefNo.size())) +
                  "Rec: " + std::to_string(recordNumber));
  lines.push_back(" ");
  // A stored text's control bytes would act on the printer; only the configured printer
  // codes may.
  for (std::string& line : lines)
    for (char& c : line)
      if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) c = '?';
  return lines;
}

namespace {

// Esc is looked for after the first entry and then at most this often: a look at the
// keyboard costs more than an entry.
constexpr auto kKeyLookEvery = std::chrono::milliseconds(20);

void PrintWholeReport(ListingState& st) {
  st.outputKind = 'P';
  SetPrinterWaitHook(WaitOnPrintCommand);
  Crt::ClrScr();
  // Nothing has been opened or printed yet, so bailing out needs no clean-up here.
  if (!WaitForPrinter()) return;

  OpenPrintingNotice();

  int status = 0;
  PrinterSetup(status);
  PString<6> today;
  TodayText(today);
  PrintLine(Blanks(31) + "Wexlarbourne Report");
  PrintLine(" ");
  PrintLine(" ");
  PrintLine(Blanks(5) + "Printed on:  " + ShortDateText(today.view()).str());
  PrintHeaderTail(st);
  // The header lines are already printed by now; they are flushed and the report ends without
  // entries or trailer.
  if (status == kFaultyConfigValue) {
    FlushPrintText();
    CloseWindow();
    return;
  }

  if (!FindRange(st)) {
    FlushPrintText();
    MessageBox("No entries found.  Please try again.");
    CloseWindow();
    return;
  }
  int page = 1;
  st.shown = 0;
  // Set one interval back, so that the look after the first entry is due at once.
  auto lastLook = std::chrono::steady_clock::now() - kKeyLookEvery;
  const bool utf8 = ReportTakesUtf8();
  while (true) {
    // FindRange leaves the position just before the first entry, so the step must come before the
    // read.
    StepForward(st);
    ReadCurrentEntry(st);
    for (const std::string& line : PrintedEntryLines(st.entry, st.current.record))
      PrintLine(ReportText(line, utf8));
    ++st.shown;
    // Tested before the page break, so a range of exactly 9 entries ends with its trailer on page
    // 1 and starts no empty page.
    if (!st.MoreEntries) {
      PrintTrailer("Completed");
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook >= kKeyLookEvery) {
      lastLook = now;
      // KeyPressed comes first because ReadKeystroke would wait for a key. A key other than Esc is
      // consumed and ignored.
      if (Con().KeyPressed() && ReadKeystroke() == Ascii::Esc) {
        PrintTrailer("Aborted");
        return;
      }
    }
    // The first page's header takes 8 lines against 5 on later ones. 25 entries are split into 9,
    // 10 and 6.
    if (st.shown == (page == 1 ? 9 : 10)) {
      PrintLine(PageEndCode);
      PrintLine(FormFeedText);
      ++page;
      st.shown = 0;
      PrintLine(Blanks(5) + "Page No. " + std::to_string(page));
      PrintHeaderTail(st);
    }
  }
}

}  // namespace

void PrintReport(ListingState& st, const ReportOutput& to, PrintHold hold) {
  // Declared first, so it is destroyed last, after batching has been turned off.
  ReportDestination destination(to, hold);
  BatchPrintText(true);
  PrintWholeReport(st);
  BatchPrintText(false);
}
