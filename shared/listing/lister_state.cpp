/*
 * Carries report text from the code that makes it to its destination. PrintText is the way in: it
 * keeps text back while hold is set; otherwise what was kept goes first, and the text is gathered
 * or sent at once. All of this works on the one ListerKit object, and the destination is looked up
 * at the moment of sending, so gathered text must be flushed before the destination changes.
 */
#include "shared/listing/lister_state.h"

#include "shared/platform/cp437.h"
#include "shared/platform/printer.h"
#include "shared/platform/program.h"

const ReportOutput kPrinterOutput{PrinterReady, PrinterSend, "the printer", PrinterTakesUtf8,
                                  PrinterProblem};

ListerKitState ListerKit;

// These are bound to members, so they stay valid when ResetListerState assigns a new value to the
// whole object.
uint8_t& DaysAhead = ListerKit.daysAhead;
ConfigRecord& ListerConfig = ListerKit.config;
std::string& PageEndCode = ListerKit.pageEndCode;
std::string& FormFeedText = ListerKit.formFeedText;

namespace {
// Large enough that a report goes out in a few writes, small enough that a printer
// command starts on the first pages while the rest is still read.
constexpr size_t kBatchBytes = size_t{64} << 10;

void Send(std::string_view bytes) {
  const ReportOutput& out = CurrentOutput();
  if (int code = out.send(bytes))
    EndWithFailure(code, std::string(out.name) + " failed (error " + std::to_string(code) +
                             "); the report is not complete.");
}
}  // namespace

void EndWithFailure(int code, std::string_view notice) {
  EndProgram(code, notice);
}

const ReportOutput& ReportPrinter() {
  return ListerKit.printer;
}

const ReportOutput& CurrentOutput() {
  return ListerKit.output ? *ListerKit.output : ListerKit.printer;
}

// Keeps the address of `to`, not a copy, so that output must outlive this object.
ReportDestination::ReportDestination(const ReportOutput& to, PrintHold hold)
    : output_(ListerKit.output), hold_(ListerKit.hold) {
  ListerKit.output = &to;
  ListerKit.hold = hold == PrintHold::kKeepBack;
}

ReportDestination::~ReportDestination() {
  ListerKit.output = output_;
  ListerKit.hold = hold_;
}

void PrintText(std::string_view bytes) {
  if (bytes.empty()) return;
  if (ListerKit.hold) {
    ListerKit.held.append(bytes);
    return;
  }
  if (!ListerKit.held.empty()) {
    // Taken out before PrintText calls itself; otherwise that call would find held still filled
    // and never end.
    std::string first = std::move(ListerKit.held);
    ListerKit.held.clear();
    PrintText(first);
  }
  if (!ListerKit.batching) return Send(bytes);
  ListerKit.batched.append(bytes);
  if (ListerKit.batched.size() >= kBatchBytes) FlushPrintText();
}

void BatchPrintText(bool on) {
  if (!on) FlushPrintText();
  ListerKit.batching = on;
}

void FlushPrintText() {
  if (ListerKit.batched.empty()) return;
  std::string out = std::move(ListerKit.batched);
  ListerKit.batched.clear();
  Send(out);
}

bool ReportTakesUtf8() {
  const ReportOutput& out = CurrentOutput();
  return out.utf8 && out.utf8();
}

std::string ReportText(std::string_view text, bool utf8) {
  return utf8 ? Cp437ToUtf8(text) : std::string(text);
}

std::string ReportText(std::string_view text) {
  return ReportText(text, ReportTakesUtf8());
}

// Goes straight to the destination, past the batch, and returns the code where Send would end the
// program. The held text is gone even after a failure.
int SendHeldOutput() {
  std::string bytes = std::move(ListerKit.held);
  ListerKit.held.clear();
  return bytes.empty() ? 0 : CurrentOutput().send(bytes);
}

void PrintLine(std::string_view text) {
  PrintText(text);
  PrintText("\r\n");
}

void ResetListerState() {
  ListerKit = ListerKitState{};
}
