// Writes a small docket into the current folder for the lister's end-to-end test: six
// entries from three days ago to a week ahead, one a month ahead (beyond the list), and a
// configuration with the converter's defaults. Dates follow the real clock.
//
// "calendar" adds the entries the calendar export must get right (times at midnight and
// noon, 29 February 2028, 2079 and 2080, accented names, separators in actions, a full
// action line, three attorneys); "change" rewrites entry 2's first action line and
// "remove" deletes entry 3, with their keys, as the desk does.
#include <cstdio>
#include <string>
#include <string_view>

#include "shared/calendar/date_text.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/clock.h"
#include "shared/records/access.h"

namespace {

int32_t AddEntry(const DocketEntry& e) {
  int32_t r = 0;
  DocketRecordBytes bytes = EncodeDocketEntry(e);
  AddRec(DocketFile, r, bytes.data());
  AddKeysOfEntry(r, e);
  return r;
}

void DropKeys(int32_t r, const DocketEntry& e) {
  for (const DocketKey& k : KeysOfEntry(e)) {
    IndexKey key(k.key);
    int32_t rr = r;
    DeleteKey(DocketIndexFile(k.index), rr, key);
  }
}

void CalendarEntries(int32_t today) {
  auto entry = [](std::string_view date, std::string_view client, std::string_view time) {
    DocketEntry e;
    e.Client = client;
    e.Matter = "Calendar matter";
    e.DueDate = date;
    e.DueTime = time;
    e.Action[0] = "Hearing";
    e.Attorneys[0] = "JB";
    return e;
  };
  DocketEntry e = entry(DayNumberToDate(today + 3).view(), "Midnight Ltd", "A12:00");
  AddEntry(e);
  AddEntry(entry(DayNumberToDate(today + 3).view(), "Noon Ltd", "P12:00"));
  AddEntry(entry("280229", "Leap Day Ltd", ""));
  AddEntry(entry("790601", "Late Ltd", ""));
  AddEntry(entry("800601", "Later Ltd", ""));
  e = entry(DayNumberToDate(today + 4).view(), "Caf\x82 M\x81ller & S\x94hne", "P 2:30");
  e.Action[0] = "Reply, serve; file";
  e.Action[1] = std::string(50, 'L');
  e.Attorneys[1] = "KLM";
  e.Attorneys[2] = "PQ";
  AddEntry(e);
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "change" || mode == "remove") {
    InitRecordManager();
    if (!OpenDocketFiles()) return 1;
    DocketEntry e;
    int32_t r = mode == "change" ? 2 : 3;
    GetEntry(r, e);
    DropKeys(r, e);
    if (mode == "change") {
      e.Action[0] = "Action moved";
      PutEntry(r, e);
      AddKeysOfEntry(r, e);
    } else {
      DeleteRec(DocketFile, r);
    }
    CloseDocketFiles();
    return 0;
  }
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
    AddEntry(e);
  }
  if (mode == "calendar") CalendarEntries(today);
  CloseFile(DocketFile);
  for (IndexFile* ix : {&ClientIndex, &DueDateIndex, &AttorneyIndex, &RefNoIndex}) CloseIndex(*ix);
  if (int rc = WriteConfigFile(DefaultConfig())) {
    std::fprintf(stderr, "make_docket: configuration not written (%d)\n", rc);
    return 1;
  }
  return 0;
}
