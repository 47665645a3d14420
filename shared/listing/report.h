// The printed report: the range of the screen list on the printer, nine entries on the
// first page and ten on every later one, with page headers, and a trailer that says
// whether the list was completed or aborted with Esc.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shared/listing/lister_state.h"
#include "shared/listing/listing.h"

// The printed lines of one entry (without line ends); control bytes of its texts are
// printed as '?'.
std::vector<std::string> PrintedEntryLines(const DocketEntry& e, int32_t recordNumber);

// Asks for the printer until it is ready; false when the user bailed out with Esc. Every
// printed report of the desk and the lister starts with it.
bool WaitForPrinter();

// Sends the report PrintReport kept back (PrintHold::kKeepBack), the printing notice
// shown, and ends the print job. A print command that keeps it waiting is said in a
// window and ended by Esc or a stop request (kPrintCommandStopped). 0, or the code of the
// failure with its notice.
int SendHeldReport(std::string& notice);
// The whole report, from the readiness check to the trailer, to `to` (ReportPrinter() or
// another destination), sent as it is made or kept back for SendHeldReport.
void PrintReport(ListingState& st, const ReportOutput& to, PrintHold hold);
