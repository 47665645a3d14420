// The desk program's use of its configuration.
#pragma once
#include "shared/docket/config.h"

// Puts the record in force at once: the form options and date settings, and the colour
// map into ColorTable, and the office's extra closed days from their file.
void ApplyDeskConfig(const ConfigRecord& rec);
// The extra closed days of WXBHOL.DAT into the date engine (none when it is missing).
void LoadClosedDays();
