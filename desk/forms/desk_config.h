// The desk program's use of its configuration.
#pragma once
#include "shared/docket/config.h"

// Puts the record in force at once: the form options and date settings, and the colour
// map into ColorTable.
void ApplyDeskConfig(const ConfigRecord& rec);
