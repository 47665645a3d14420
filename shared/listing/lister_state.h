// The listing's program-wide values, kept together in one object with one reset: the
// lister's day count, the configuration the report takes its printer texts from (the
// lister's as read, or the desk's), those texts, and the report output with what it
// keeps back or gathers.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/docket/config.h"

// Where a report goes: the printer, or what a caller passes instead (a listing into a
// disk file). ready() false makes the report ask for the printer.
struct ReportOutput {
  bool (*ready)();
  int (*send)(std::string_view bytes);
  const char* name;  // for the failure notice
  // True when the destination takes text as UTF-8 (a file, a command); unset or false:
  // the stored bytes as they are (a device).
  bool (*utf8)() = nullptr;
  // What keeps the destination from being ready, for the not-ready box.
  std::string (*problem)() = nullptr;
};
extern const ReportOutput kPrinterOutput;

// Whether a report's bytes go out as they are made or are kept back until SendHeldOutput.
enum class PrintHold { kSend, kKeepBack };

struct ListerKitState {
  // Days after today the list covers.
  uint8_t daysAhead = 14;
  // The configuration as read (blank when the user declined to make one).
  ConfigRecord config = BlankConfig();
  // Sent as a line at every page end, before formFeedText; built by PrinterSetup.
  std::string pageEndCode;
  std::string formFeedText;
  // What stands for the printer: kPrinterOutput, unless a test puts its own in.
  ReportOutput printer = kPrinterOutput;
  // The destination of the report being made; nullptr: the printer.
  const ReportOutput* output = nullptr;
  // The bytes are kept back (see PrintHold) while set.
  bool hold = false;
  std::string held;     // kept back while hold was set
  std::string batched;  // gathered while a report is being printed
  bool batching = false;
};
extern ListerKitState ListerKit;

// The names the programs use, referring into ListerKit.
extern uint8_t& DaysAhead;
extern ConfigRecord& ListerConfig;
extern std::string& PageEndCode;
extern std::string& FormFeedText;

// Ends the program with a failure's code and its notice, which the program shows once the
// terminal is restored (EndProgram gives it to the exit handler).
[[noreturn]] void EndWithFailure(int code, std::string_view notice);

// What stands for the printer (ListerKit.printer).
const ReportOutput& ReportPrinter();
// The destination PrintText sends to now: what the report being made was given, else the
// printer.
const ReportOutput& CurrentOutput();
// For the life of the object, PrintText sends to `to` and keeps the bytes back or not as
// `hold` says; then the destination and the hold before it are back.
class ReportDestination {
 public:
  ReportDestination(const ReportOutput& to, PrintHold hold);
  ~ReportDestination();
  ReportDestination(const ReportDestination&) = delete;
  ReportDestination& operator=(const ReportDestination&) = delete;

 private:
  const ReportOutput* output_;
  bool hold_;
};

// Sends bytes to the current destination. A failure ends the program with its code.
// While the bytes are kept back (PrintHold::kKeepBack), PrintText keeps them; they go out
// in front of the next bytes sent without it. The set-up codes of the start go to the
// printer with the report, and a run that prints no report starts no print job (and
// leaves a printer file as it was).
void PrintText(std::string_view bytes);
// Report text (an entry's fields) in the form the destination takes: UTF-8 for a file or
// a command, the stored bytes for a device.
std::string ReportText(std::string_view text);
// The same with the destination's answer asked once for a whole report (asking looks at
// the printer's file or command each time).
bool ReportTakesUtf8();
std::string ReportText(std::string_view text, bool utf8);
// Sends what was kept back; 0 or the code of the failure (nothing more is sent then).
int SendHeldOutput();
// While on, PrintText gathers what it is given and sends it in large pieces: a report of
// many entries in a few writes instead of two per line. Turning it off, or
// FlushPrintText, sends what is gathered.
void BatchPrintText(bool on);
void FlushPrintText();
// The text followed by CR LF.
void PrintLine(std::string_view text);

// Back to the start-up values: ListerKit as constructed.
void ResetListerState();
