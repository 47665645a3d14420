// The workload calendar: how many entries fall due on each day of a month, for the whole
// docket or for one attorney, read from one range of an index.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Entries due on each day of a month (index 1..31; 0 unused). `yy` is the two-digit
// year. No attorney: every entry once, from the due-date index; with initials: that
// attorney's entries, from the attorney index. Only the month's keys are read.
std::array<int, 32> CountMonth(int yy, int month, std::string_view attorney);

// Record numbers of the entries due on the date (six digits), in the order of the index
// counted: by time for all attorneys, by time for one attorney.
std::vector<int32_t> EntriesOfDay(std::string_view date, std::string_view attorney);

// The count from which a day stands out: the configuration's WorkloadThreshold item, 5
// when it is empty or not a number above 0.
int WorkloadThreshold();

// The printed month: a title, the grid, then every day's entries.
std::vector<std::string> WorkloadReportLines(int yy, int month, std::string_view attorney);
