// The listing's program-wide values: the lister's day count, the configuration the report
// takes its printer texts from (the lister's as read, or the desk's), those texts, and the
// report output that ends the program on a failure.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/docket/config.h"

// Days after today the list covers.
extern uint8_t DaysAhead;
// The configuration as read (blank when the user declined to make one).
extern ConfigRecord ListerConfig;
// Sent as a line at every page end, before FormFeedText; built by PrinterSetup.
extern std::string PageEndCode;
extern std::string FormFeedText;

// Ends the program with a failure's code, the notice kept for the program to show once
// the terminal is restored.
[[noreturn]] void EndWithFailure(int code, std::string_view notice);
// What the last EndWithFailure said (empty if nothing failed).
extern std::string FailureNotice;

// Where the report goes: the printer, unless a caller sends it elsewhere (a listing into
// a disk file). ready() false makes the report ask for the printer.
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
extern ReportOutput ReportTarget;

// Sends bytes to ReportTarget. A failure ends the program with its code.
void PrintText(std::string_view bytes);
// While set, PrintText keeps the bytes back; they go out in front of the next bytes sent
// without it. The set-up codes of the start go to the printer with the report, and a run
// that prints no report starts no print job (and leaves a printer file as it was).
extern bool HoldPrinterOutput;
// Report text (an entry's fields) in the form the destination takes: UTF-8 for a file or
// a command, the stored bytes for a device.
std::string ReportText(std::string_view text);
// Sends what was kept back; 0 or the code of the failure (nothing more is sent then).
int SendHeldOutput();
// While on, PrintText gathers what it is given and sends it in large pieces: a report of
// many entries in a few writes instead of two per line. Turning it off, or
// FlushPrintText, sends what is gathered.
void BatchPrintText(bool on);
void FlushPrintText();
// The text followed by CR LF.
void PrintLine(std::string_view text);

// Back to the start-up values (tests).
void ResetListerState();
