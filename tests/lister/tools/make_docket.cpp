// Writes a small docket into the current folder for the lister's end-to-end test: six
// entries from three days ago to a week ahead, one a month ahead (beyond the list), and a
// configuration with the converter's defaults. Dates follow the real clock.
#include <cstdio>
#include <string>

#include "shared/calendar/date_text.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/clock.h"
#include "shared/records/access.h"

int main() {
  ClockReading now = TheClock().Now();
  int32_t today = DateToDayNumber(MakeDate(now.year % 100, now.month, now.day).view());
  InitRecordManager();
  CreateDocketFiles('B');
  const int offsets[] = {-3, 0, 1, 2, 5, 7, 30};
  int n = 0;
  for (int days : offsets) {
    DocketEntry e;
    e.Client = "E2E Client " + std::to_string(++n);
    e.Matter = "Matter " + std::to_string(n);
    e.DueDate = DayNumberToDate(today + days);
    e.Action[0] = "Action due";
    e.Attorneys[0] = "JB";
    int32_t r = 0;
    DocketRecordBytes bytes = EncodeDocketEntry(e);
    AddRec(DocketFile, r, bytes.data());
    AddKeysOfEntry(r, e);
  }
  CloseFile(DocketFile);
  for (IndexFile* ix : {&ClientIndex, &DueDateIndex, &AttorneyIndex, &RefNoIndex}) CloseIndex(*ix);
  if (int rc = WriteConfigFile(DefaultConfig())) {
    std::fprintf(stderr, "make_docket: configuration not written (%d)\n", rc);
    return 1;
  }
  return 0;
}
