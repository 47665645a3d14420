// Random dockets against a plain model of the range: every entry whose date is at most
// today plus DaysAhead, in due-date key order and record order within equal keys. Walked
// on the screen with PgDn to the end of the list, and printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lister_fixture.h"
#include "shared/docket/docket_keys.h"

namespace {

struct Model {
  std::string key;
  int32_t record;
};

class RangeProperty : public ListerTest {
 protected:
  // Answers the screens as a person paging through the list would, noting the record
  // numbers each list screen shows.
  void DriveToEnd(char printAnswer) {
    con.onWait = [this, printAnswer] {
      if (con.Find("Shall I print this List?")) {
        con.Char(static_cast<uint8_t>(printAnswer));
      } else if (con.Find("Press any key to continue")) {
        con.Char(' ');
      } else if (con.Find(" PgUp ")) {
        for (int row = 4; row <= 24; ++row)
          if (con.Text(68, row, 5) == "Rec.:")
            shownRecords.push_back(std::stoi(con.Text(75, row, 6)));
        if (con.Find("End of List") || ++screensSeen > 100)
          con.Char(Ascii::Esc);
        else
          con.Ext(Scan::PgDn);
      }
    };
  }
  std::vector<int32_t> shownRecords;
  int screensSeen = 0;
};

std::vector<int32_t> PrintedRecords(const std::string& printout) {
  std::vector<int32_t> out;
  size_t at = 0;
  while ((at = printout.find("Rec: ", at)) != std::string::npos) {
    at += 5;
    out.push_back(std::stoi(printout.substr(at, 8)));
  }
  return out;
}

TEST_F(RangeProperty, ScreenAndReportListExactlyTheRange) {
  std::mt19937 rng(20261222);
  const char* clients[] = {"Smith", "Smithers", "SMITH & Co", "Adams", "Zed", "Ng"};
  const char* times[] = {"", "", "A 9:05", "A10:00", "P12:30", "P 1:15", "A00:00"};
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    // Half the rounds end their range in the next century.
    clock.SetDate(round % 2 ? 1999 : 1990, 12, 25);
    int days = static_cast<int>(rng() % 20);
    std::string today = MakeDate(round % 2 ? 99 : 90, 12, 25).str();
    int32_t todayNumber = DateToDayNumber(today);
    DateText end(today);
    AddDays(end, days);
    std::string endKey = std::string(1, CenturyDigit(end.view())) + end.str();

    int count = static_cast<int>(rng() % 30);
    std::vector<DocketEntry> entries;
    std::vector<Model> expected;
    for (int i = 0; i < count; ++i) {
      // A third of the rounds start near the end date, so that the earliest entry often
      // falls on it.
      int32_t from = round % 3 == 2 ? todayNumber + days - 1 : todayNumber - 40;
      DocketEntry e = TestEntry(DayNumberToDate(from + static_cast<int32_t>(rng() % 80)).view(),
                                clients[rng() % 6], static_cast<int>(rng() % 3), times[rng() % 7]);
      entries.push_back(e);
      std::string key = DueDateKey(e.DueDate.view(), e.DueTime.view(), e.Client.view());
      if (key.substr(0, 7) <= endKey) expected.push_back({key, i + 1});
    }
    std::sort(expected.begin(), expected.end(), [](const Model& a, const Model& b) {
      return a.key != b.key ? a.key < b.key : a.record < b.record;
    });
    std::vector<int32_t> want;
    for (const Model& m : expected) want.push_back(m.record);

    std::string days_arg = "d" + std::to_string(days);
    for (char answer : {'N', 'Y'}) {
      ResetAll();
      MakeDocket(entries);
      MakeConfig();
      fs::remove(printout_);
      shownRecords.clear();
      screensSeen = 0;
      DriveToEnd(answer);
      ASSERT_EQ(Run({days_arg.c_str()}), 0);
      EXPECT_EQ(shownRecords, want) << "screen walk, " << days << " days ahead";
      if (answer == 'Y') {
        EXPECT_EQ(PrintedRecords(Printout()), want) << "report";
      }
    }
  }
}

}  // namespace
