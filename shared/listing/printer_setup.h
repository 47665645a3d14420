// The printer texts built from configuration items 1-18: the page-end code, the form
// feed, and the set-up pieces sent to the printer before a report.
#pragma once
#include <string>

#include "shared/docket/config.h"

// Status of a printer set-up that met a byte code that is not a decimal number.
inline constexpr int kFaultyConfigValue = 27;

// Builds the texts from the configuration's printer items. A faulty form-feed item leaves
// formFeed and pageEnd as they were; a faulty set-up byte leaves setup empty. Answers 0
// or kFaultyConfigValue.
int BuildPrinterTexts(const ConfigRecord& cfg, std::string& formFeed, std::string& pageEnd,
                      std::string& setup);

// Builds PageEndCode and FormFeedText from the lister's configuration and sends the set-up
// pieces; a faulty value shows "Faulty value in Configuration Table", sends nothing and
// sets status to 27.
void PrinterSetup(int& status);
