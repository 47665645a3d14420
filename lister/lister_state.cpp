/*
 * Keeps the lister's settings as globals that ResetListerState puts back to their starting values,
 * and sends report text to the printer, ending the program when a send fails.
 */
#include "lister/lister_state.h"

#include "shared/platform/printer.h"
#include "shared/platform/program.h"

uint8_t DaysAhead = 14;
ConfigRecord ListerConfig = BlankConfig();
std::string PageEndCode;
std::string FormFeedText;

void PrintText(std::string_view bytes) {
  if (bytes.empty()) return;
  if (int code = PrinterSend(bytes)) EndProgram(code);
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
}
