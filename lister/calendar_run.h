// wxblist --ics: the docket as a calendar file, without a terminal (from cron or a
// script). Messages go to standard error; the exit code is 0 when the file is written.
#pragma once
#include "lister/options.h"

// Exit code of an export that could not be made (the docket busy, missing or not closed
// properly, the ledger damaged, the file not written).
inline constexpr int kCalendarFailed = 1;

int RunCalendarExport(const ListerRequest& req);
