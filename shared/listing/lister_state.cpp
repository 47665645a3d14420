#include "shared/listing/lister_state.h"

#include "shared/platform/cp437.h"
#include "shared/platform/printer.h"
#include "shared/platform/program.h"

uint8_t DaysAhead = 14;
ConfigRecord ListerConfig = BlankConfig();
std::string PageEndCode;
std::string FormFeedText;
std::string FailureNotice;
bool HoldPrinterOutput = false;
const ReportOutput kPrinterOutput{PrinterReady, PrinterSend, "the printer", PrinterTakesUtf8,
                                  PrinterProblem};
ReportOutput ReportTarget = kPrinterOutput;

namespace {
std::string held;     // kept back while HoldPrinterOutput was set
std::string batched;  // gathered while a report is being printed
bool batching = false;
// Large enough that a report goes out in a few writes, small enough that a printer
// command starts on the first pages while the rest is still read.
constexpr size_t kBatchBytes = size_t{64} << 10;

void Send(std::string_view bytes) {
  if (int code = ReportTarget.send(bytes))
    EndWithFailure(code, std::string(ReportTarget.name) + " failed (error " + std::to_string(code) +
                             "); the report is not complete.");
}
}  // namespace

void EndWithFailure(int code, std::string_view notice) {
  FailureNotice = notice;
  EndProgram(code);
}

void PrintText(std::string_view bytes) {
  if (bytes.empty()) return;
  if (HoldPrinterOutput) {
    held.append(bytes);
    return;
  }
  if (!held.empty()) {
    std::string first = std::move(held);
    held.clear();
    PrintText(first);
  }
  if (!batching) return Send(bytes);
  batched.append(bytes);
  if (batched.size() >= kBatchBytes) FlushPrintText();
}

void BatchPrintText(bool on) {
  if (!on) FlushPrintText();
  batching = on;
}

void FlushPrintText() {
  if (batched.empty()) return;
  std::string out = std::move(batched);
  batched.clear();
  Send(out);
}

std::string ReportText(std::string_view text) {
  if (ReportTarget.utf8 && ReportTarget.utf8()) return Cp437ToUtf8(text);
  return std::string(text);
}

int SendHeldOutput() {
  std::string bytes = std::move(held);
  held.clear();
  return bytes.empty() ? 0 : ReportTarget.send(bytes);
}

void PrintLine(std::string_view text) {
  PrintText(text);
  PrintText("\r\n");
}

void ResetListerState() {
  DaysAhead = 14;
  ListerConfig = BlankConfig();
  PageEndCode.clear();
  FormFeedText.clear();
  FailureNotice.clear();
  HoldPrinterOutput = false;
  held.clear();
  batched.clear();
  batching = false;
  ReportTarget = kPrinterOutput;
}
