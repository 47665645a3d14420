// The date field, the due-date move notice, AddTime and the search prompt on a scripted
// console, with the clock on Wednesday 20 June 1990.
#include "shared/dates/date_entry.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/screen_fixture.h"
#include "shared/calendar/date_settings.h"
#include "shared/dates/search_prompt.h"
#include "shared/platform/clock.h"
#include "shared/platform/crt.h"
#include "shared/platform/keys.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/windows.h"

namespace {
namespace fs = std::filesystem;

const char* const kInvalid = "Invalid date entry -- Format must be MM/DD/YY";
const char* const kRealNumber = "How about starting with a real number.";
const char* const kTwelve = "Last I heard, there are only 12 months in the year.";
const char* const kTooMany = "That's a few too many days for that month.";
const char* const kPast = "That date is before today's date.  Is that OK? (Y/N)";
const char* const kReserved = "You told me to reserve that date.  OK to schedule? (Y/N)";
const char* const kMoved = "Due date falls on ";
const char* const kTooMuch = "You can't subtract that much time.";

class DateEntryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetClock(&clock);
    ResetDateSettings();
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("wxbdates_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    fs::current_path(dir_);
    // Every wait for a key notes which of the system's messages is on the screen.
    auto feedNext = con.onWait;
    con.onWait = [this, feedNext] {
      for (const char* m :
           {kInvalid, kRealNumber, kTwelve, kTooMany, kPast, kReserved, kMoved, kTooMuch})
        if (con.Find(m)) seen.push_back(m);
      if (feedNext) feedNext();
    };
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
    SetClock(nullptr);
    ResetDateSettings();
    ScreenTest::TearDown();
  }
  std::string Enter(std::string start, const char* code) {
    DateText date(start);
    EnterDate(date, 25, 14, 11, 1, code, exitKey);
    EXPECT_TRUE(feed.Done()) << "keys left over";
    return date.str();
  }
  static void WriteReserved(const std::vector<uint8_t>& bytes) {
    std::ofstream f(kReservedDatesFile, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> ReservedTable(std::vector<std::string> dates) {
    std::vector<uint8_t> b(kReservedRecordBytes, 0);
    for (size_t i = 0; i < dates.size(); ++i) {
      b[7 * i] = static_cast<uint8_t>(dates[i].size());
      std::copy(dates[i].begin(), dates[i].end(), b.begin() + static_cast<long>(7 * i + 1));
    }
    return b;
  }
  FixedClock clock{{1990, 6, 20, 9, 30, 0, 0}};
  uint8_t exitKey = 0;
  std::vector<std::string> seen;
  fs::path old_, dir_;
};

TEST_F(DateEntryTest, CompletionAndTheThreeCodes) {
  struct Case {
    const char* code;
    const char* start;
    const char* typed;  // "" with a start date: F2 empties the field first
    const char* want;
  } cases[] = {
      {"LDT", "", "3/15/90", "900315"},  {"LDT", "", "031590", "900315"},
      {"LDT", "900301", "15", "900315"}, {"LDT", "", "5", "900605"},
      {"LDT", "", "05", "900605"},       {"DDT", "", "3/15", "910315"},
      {"LDT", "", "3/15", "900315"},     {"DDT", "", "7/2/", "900702"},
      {"DDT", "", "12/14", "901214"},    {"LDT", "", "1/5/90", "900105"},
      {"LDT", "", "2/29/92", "920229"},  {"LDT", "900301", "", "900620"},
      {"RDT", "900301", "", ""},         {"XYZ", "", "7/5/90", "900705"},
  };
  for (const Case& c : cases) {
    seen.clear();
    if (*c.typed == 0) feed.Ext(Scan::F2);
    feed.Type(c.typed).Char(Ascii::Enter);
    EXPECT_EQ(Enter(c.start, c.code), c.want) << c.code << " " << c.typed;
    EXPECT_EQ(exitKey, Ascii::Enter);
    EXPECT_TRUE(seen.empty()) << c.typed << ": " << (seen.empty() ? "" : seen[0]);
  }
  // The good date is shown in its short form over the whole field.
  EXPECT_EQ(con.Text(25, 14, 8), "7/5/90  ");
}

TEST_F(DateEntryTest, ContextChangesTheCodeAndIsPutBack) {
  // "M", "X" and "Z" make any field a today-by-default one; F1 inside shows page 4.
  std::vector<int> pages;
  static std::vector<int>* pagesSeen;
  pagesSeen = &pages;
  SetHelpFunction([](int p) { pagesSeen->push_back(p); });
  for (uint8_t ctx : {'M', 'X', 'Z'}) {
    HelpContext = ctx;
    feed.Ext(Scan::F1).Char(Ascii::Enter);
    EXPECT_EQ(Enter("", "DDT"), "900620");
    EXPECT_EQ(HelpContext, ctx);
  }
  EXPECT_EQ(pages, (std::vector<int>{4, 4, 4}));
  HelpContext = 'T';
  feed.Char(Ascii::Esc);
  Enter("", "DDT");
  EXPECT_EQ(HelpContext, 'T');
  SetHelpFunction(nullptr);
}

TEST_F(DateEntryTest, F1OnAScreenOfDatesShowsThatScreensPage) {
  // Reserved dates, the clean-up cut-off and the other closed days are screens of date
  // fields only: F1 there would otherwise never reach the page of the screen itself.
  static std::vector<int>* pagesSeen;
  std::vector<int> pages;
  pagesSeen = &pages;
  SetHelpFunction([](int p) { pagesSeen->push_back(p); });
  const struct {
    uint8_t context;
    const char* code;
    int page;
  } cases[] = {{'H', "RDT", 45},
               {'I', "CDT", 46},
               {'O', "RDT", 56},
               {'T', "RDT", 4},
               {'C', "DDT", 4}};  // elsewhere: Typing a Date
  for (const auto& c : cases) {
    pages.clear();
    HelpContext = c.context;
    feed.Ext(Scan::F1).Char(Ascii::Esc);
    Enter("", c.code);
    EXPECT_EQ(pages, std::vector<int>{c.page}) << c.context;
    EXPECT_EQ(HelpContext, c.context);
  }
  SetHelpFunction(nullptr);
}

TEST_F(DateEntryTest, EachMistakeHasItsMessageAndEscKeepsTheDate) {
  struct Case {
    const char* typed;
    const char* code;
    std::vector<std::string> messages;
  } cases[] = {
      {"", "DDT", {kInvalid}},
      {"", "XYZ", {kInvalid}},
      {"3-15-90", "LDT", {kInvalid}},
      {"1/5/9", "LDT", {kInvalid}},
      {"123/1/90", "LDT", {kInvalid}},
      {"/1/90", "LDT", {kInvalid}},
      {"1/123/90", "LDT", {kInvalid}},
      {"ab/1/90", "LDT", {kInvalid}},
      {"13/1/90", "LDT", {kTwelve}},
      {"0/5/90", "LDT", {kRealNumber}},
      {"1/0/90", "LDT", {kRealNumber}},
      {"2/30/91", "LDT", {kTooMany}},
      {"4/31/90", "LDT", {kTooMany}},
      {"2/29/91", "LDT", {kTooMany}},
      {"13/0/90", "LDT", {kRealNumber, kTwelve}},
  };
  for (const Case& c : cases) {
    seen.clear();
    // A failed attempt, the message's key, then Esc in the field.
    feed.Ext(Scan::F2).Type(c.typed).Char(Ascii::Enter);
    for (size_t i = 0; i < c.messages.size(); ++i) feed.Type(" ");
    feed.Char(Ascii::Esc);
    EXPECT_EQ(Enter("900301", c.code), "900301") << c.typed;
    EXPECT_EQ(exitKey, Ascii::Esc);
    EXPECT_EQ(seen, c.messages) << c.typed;
  }
}

TEST_F(DateEntryTest, AFailedEntryGoesBackToTheFieldWithTheTextKept) {
  feed.Type("3-15-90")
      .Char(Ascii::Enter)
      .Type(" ")
      .Look([&] { EXPECT_EQ(con.Text(25, 14, 8), "3-15-90 "); })
      .Ext(Scan::End)
      .Char(Ascii::Backspace)
      .Char(Ascii::Backspace)
      .Char(Ascii::Backspace)
      .Char(Ascii::Backspace)
      .Char(Ascii::Backspace)
      .Char(Ascii::Backspace)
      .Type("/15/91")
      .Char(Ascii::Tab);
  EXPECT_EQ(Enter("", "DDT"), "910315");
  EXPECT_EQ(exitKey, Ascii::Tab);
}

TEST_F(DateEntryTest, PastDueDateIsAskedAboutThenMovedOffTheWeekend) {
  // 6/10 in June is this year's: Sunday 10 June 1990, before today.
  feed.Type("6/10").Char(Ascii::Enter).Type("y").Char(Ascii::Enter);
  EXPECT_EQ(Enter("", "DDT"), "900608");
  EXPECT_EQ(seen, (std::vector<std::string>{kPast, kMoved}));
  EXPECT_GE(con.bells, 1);

  // N goes back to the field; Esc then keeps the date that came in.
  seen.clear();
  feed.Type("6/12").Char(Ascii::Enter).Type("n").Char(Ascii::Esc);
  EXPECT_EQ(Enter("900801", "DDT"), "900801");
  EXPECT_EQ(seen, std::vector<std::string>{kPast});

  // Other codes do not ask.
  seen.clear();
  feed.Type("6/12/90").Char(Ascii::Enter);
  EXPECT_EQ(Enter("", "LDT"), "900612");
  EXPECT_TRUE(seen.empty());
}

TEST_F(DateEntryTest, ReservedDueDateIsAskedAbout) {
  WriteReserved(ReservedTable({"900716", "900717"}));
  feed.Type("7/17").Char(Ascii::Enter).Type("N").Ext(Scan::F2).Type("7/18").Char(Ascii::Enter);
  EXPECT_EQ(Enter("", "DDT"), "900718");
  EXPECT_EQ(seen, std::vector<std::string>{kReserved});

  seen.clear();
  feed.Type("7/17").Char(Ascii::Enter).Type("Y");
  EXPECT_EQ(Enter("", "DDT"), "900717");
  EXPECT_EQ(seen, std::vector<std::string>{kReserved});

  seen.clear();
  feed.Type("7/17/90").Char(Ascii::Enter);
  EXPECT_EQ(Enter("", "RDT"), "900717");
  EXPECT_TRUE(seen.empty());
}

TEST_F(DateEntryTest, ReservedDatesFileOfAnyShape) {
  EXPECT_FALSE(IsReservedDate("900716"));  // no file: no reserved dates

  std::vector<uint8_t> table = ReservedTable({"900716", "", "911231"});
  table[29 * 7] = 6;
  std::copy_n("830101", 6, table.begin() + 29 * 7 + 1);  // the last entry counts
  WriteReserved(table);
  for (auto [date, want] : {std::pair{"900716", true},
                            {"911231", true},
                            {"830101", true},
                            {"900717", false},
                            {"", false}}) {
    EXPECT_EQ(IsReservedDate(date), want) << date;
  }

  // Shorter than one record: the whole entries count, the rest are empty.
  table = ReservedTable({"900716", "900717", "900718"});
  table.resize(2 * 7 + 4);
  WriteReserved(table);
  EXPECT_TRUE(IsReservedDate("900717"));
  EXPECT_FALSE(IsReservedDate("900718"));

  // A damaged length byte matches nothing.
  table = ReservedTable({"900716"});
  table[0] = 200;
  WriteReserved(table);
  EXPECT_FALSE(IsReservedDate("900716"));
}

// An entry that is no date (a length byte beyond six, letters, a day the month lacks, a
// date cut short) is damage: it matches nothing, and where the dates are used it is said
// naming the file, as is a file cut short.
TEST_F(DateEntryTest, ReservedDatesThatAreNoDatesAreSaidAndMatchNothing) {
  const struct {
    const char* what;
    std::vector<std::string> entries;
    size_t size;  // of the file
    std::vector<int> notDates;
    int cutAt;
    std::vector<std::string> said;
  } cases[] = {
      {"sound", {"900716", "", "911231"}, 210, {}, 0, {}},
      {"letters",
       {"900716", "9A0716"},
       210,
       {2},
       0,
       {"WXBRES.DAT: entry 2 is no date, so it counts as none."}},
      {"a day February lacks, and a date cut short",
       {"910231", "", "9007"},
       210,
       {1, 3},
       0,
       {"WXBRES.DAT: entries 1 and 3 are no dates, so they count as none."}},
      {"five bad",
       {"x", "y", "z", "910230", "9107"},
       210,
       {1, 2, 3, 4, 5},
       0,
       {"WXBRES.DAT: 5 entries are no dates, so they count as none."}},
      {"cut after two entries",
       {"900716", "900717", "900718"},
       2 * 7 + 4,
       {},
       3,
       {"WXBRES.DAT is cut short: entries 3 to 30 count as none."}},
      {"cut inside the last entry",
       {"900716"},
       205,
       {},
       30,
       {"WXBRES.DAT is cut short: entry 30 counts as none."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> table = ReservedTable(c.entries);
    table.resize(c.size);
    WriteReserved(table);
    ReservedDateTable dates;
    ReservedDatesDamage damage;
    ASSERT_TRUE(ReadReservedDates(dates, &damage));
    EXPECT_EQ(damage.notDates, c.notDates);
    EXPECT_EQ(damage.cutAt, c.cutAt);
    EXPECT_EQ(ReservedDatesDamageText(damage), c.said);
    for (const DateText& d : dates) EXPECT_TRUE(d.empty() || IsCalendarDate(d.view())) << d.str();
    for (const std::string& e : c.entries) {
      if (!e.empty() && !IsCalendarDate(e)) {
        EXPECT_FALSE(IsReservedDate(e)) << e;
      }
    }

    // The due date's questions say it before asking about the date.
    std::vector<std::string> boxes;
    con.onWait = [&] {
      for (const std::string& line : c.said)
        if (con.Find(line)) boxes.push_back(line);
      con.Char(Ascii::Enter);
    };
    EXPECT_TRUE(ConfirmDueDate("900801"));
    con.onWait = nullptr;
    EXPECT_EQ(boxes, c.said);
  }
  // A damaged length byte in the last entry, the whole file there.
  std::vector<uint8_t> table = ReservedTable({"900716"});
  table[29 * 7] = 7;
  WriteReserved(table);
  ReservedDateTable dates;
  ReservedDatesDamage damage;
  ReadReservedDates(dates, &damage);
  EXPECT_EQ(damage.notDates, std::vector<int>{30});
  EXPECT_TRUE(IsReservedDate("900716"));
}

TEST_F(DateEntryTest, MoveNoticeTextsColoursAndPositions) {
  DateText date("920704");
  const std::vector<uint8_t> before(con.Image(), con.Image() + Console::kImageBytes);
  feed.Look([&] {
        // Window 17 is columns 29-79, rows 1-9; its inside starts at column 30, row 2.
        EXPECT_EQ(con.CharAt(29, 1), 201);
        EXPECT_EQ(con.CharAt(79, 9), 188);
        EXPECT_EQ(con.Text(32, 2, 22), "Due date falls on Sat.");
        EXPECT_EQ(con.AttrAt(32, 2), 0x1B);
        EXPECT_EQ(con.AttrAt(50, 2), 0x1E);
        EXPECT_EQ(con.AttrAt(53, 2), 0x1B);
        EXPECT_EQ(con.Text(32, 4, 38), "Due Date moved to  Fri July  3, 1992  ");
        EXPECT_EQ(con.AttrAt(68, 4), 0x34);
        EXPECT_EQ(con.AttrAt(69, 4), 0x1E);
        EXPECT_EQ(con.AttrAt(50, 4), 0x34);
        EXPECT_EQ(con.Text(44, 7, 20), " Press N to cancel. ");
        EXPECT_EQ(con.AttrAt(44, 7), 0x4E);
        EXPECT_EQ(con.Text(39, 8, 30), "Press any other key to accept.");
        EXPECT_EQ(con.AttrAt(39, 8), 0x17);
      })
      .Char(Ascii::Enter);
  EXPECT_EQ(CheckDueDate(date), Ascii::Enter);
  EXPECT_EQ(date.view(), "920703");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), con.Image()));
}

TEST_F(DateEntryTest, MoveDirectionsAndTheCancelKey) {
  struct Case {
    const char* date;
    char direction;
    std::function<void(KeyFeed&)> key;
    const char* want;
    const char* name;
  } cases[] = {
      {"920704", 'B', [](KeyFeed& f) { f.Char(Ascii::Enter); }, "920703", "Sat"},
      {"920705", 'F', [](KeyFeed& f) { f.Char(Ascii::Esc); }, "920706", "Sun"},
      {"900903", 'B', [](KeyFeed& f) { f.Type("x"); }, "900831", "Labor Day"},
      {"921225", 'F', [](KeyFeed& f) { f.Ext(Scan::F5); }, "921228", "Christmas Day"},
      {"921126", 'F', [](KeyFeed& f) { f.Type("n"); }, "921126", "Thanksgiving Day"},
      {"921126", 'B', [](KeyFeed& f) { f.Type("N"); }, "921126", "Thanksgiving Day"},
      {"921126", ' ', [](KeyFeed& f) { f.Char(Ascii::Enter); }, "921125", "Thanksgiving Day"},
      {"921126", 'X', [](KeyFeed& f) { f.Char(Ascii::Enter); }, "921125", "Thanksgiving Day"},
      // Beyond a 16-bit day number: Saturday 1 January 2078 back to Friday 31 December 2077.
      {"780101", 'B', [](KeyFeed& f) { f.Char(Ascii::Enter); }, "771231", "Sat"},
  };
  for (const Case& c : cases) {
    MoveDirection = c.direction;
    DateText date(c.date);
    bool named = false;
    feed.Look([&] { named = con.Find(std::string(kMoved) + c.name + "."); });
    c.key(feed);
    CheckDueDate(date);
    EXPECT_TRUE(feed.Done()) << c.date;
    EXPECT_EQ(date.view(), c.want) << c.date << " " << c.direction;
    EXPECT_TRUE(named) << c.date;
    EXPECT_EQ(WindowStack.depth, 0);
  }
}

TEST_F(DateEntryTest, AForwardMoveOffADayStateCourtsKeepOpenIsWarnedOfWithTheFixedTen) {
  const char* const kWarning = "Some state courts are open on ";
  struct Case {
    HolidayCalendar calendar;
    char direction;
    const char* date;
    bool warned;
  } cases[] = {
      {HolidayCalendar::FixedTen, 'F', "261012", true},   // Columbus Day
      {HolidayCalendar::FixedTen, 'F', "261111", true},   // Veterans Day
      {HolidayCalendar::FixedTen, 'B', "261012", false},  // moving back is never late
      {HolidayCalendar::FixedTen, 'F', "261126", false},  // Thanksgiving: closed everywhere
      {HolidayCalendar::Federal, 'F', "261012", false},   // the court's own calendar
  };
  for (const Case& c : cases) {
    MoveDirection = c.direction;
    CourtCalendar = c.calendar;
    DateText date(c.date);
    bool warned = true;
    feed.Look([&] { warned = con.Find(kWarning); }).Char(Ascii::Enter);
    CheckDueDate(date);
    EXPECT_EQ(warned, c.warned) << c.date << " " << c.direction;
  }
  ResetDateSettings();
}

TEST_F(DateEntryTest, BusinessDaysAndTheHContextOpenNoNotice) {
  DateText date("921127");
  EXPECT_EQ(CheckDueDate(date), 0);
  EXPECT_EQ(date.view(), "921127");
  HelpContext = 'H';
  date = "920705";
  EXPECT_EQ(CheckDueDate(date), 0);  // a wait would throw: the script is empty
  EXPECT_EQ(date.view(), "920705");
  EXPECT_EQ(con.presents, 0);
}

TEST_F(DateEntryTest, AddTimeLimitsAndTheDueDateCheck) {
  struct Case {
    char unit;
    int16_t amount;
    const char* want;  // from Tuesday 15 June 2083
    bool refused;
  } cases[] = {
      {'Y', -99, "840615", false},    {'Y', -100, "830615", true},   {'M', -1188, "840615", false},
      {'M', -1189, "830615", true},   {'W', -4285, "010501", false}, {'W', -4286, "830615", true},
      {'D', -30000, "010426", false}, {'D', -30001, "830615", true}, {'M', 0, "830615", false},
      {'Q', 5, "830615", false},      {'Y', 1, "840615", false},
  };
  for (const Case& c : cases) {
    seen.clear();
    if (c.refused) feed.Type(" ");
    DateText date("830615");
    AddTime(date, c.unit, c.amount);
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(date.view(), c.want) << c.unit << c.amount;
    EXPECT_EQ(seen, c.refused ? std::vector<std::string>{kTooMuch} : std::vector<std::string>{})
        << c.unit << c.amount;
  }

  // A day onto the Friday before Labor Day lands in the notice, and moves forward.
  MoveDirection = 'F';
  DateText date("900831");
  feed.Char(Ascii::Enter);
  AddTime(date, 'D', 1);
  EXPECT_EQ(date.view(), "900904");
  EXPECT_EQ(seen, std::vector<std::string>{kMoved});
}

TEST_F(DateEntryTest, SearchPromptForEveryKind) {
  struct Case {
    char kind;
    std::function<void(KeyFeed&)> keys;
    const char* want;
  } cases[] = {
      {'C', [](KeyFeed& f) { f.Type("smith and jones llp").Char(Ascii::Enter); },
       "SMITH AND JONES"},
      {'C', [](KeyFeed& f) { f.Char(Ascii::Enter); }, " "},
      {'A', [](KeyFeed& f) { f.Type("jqpx").Char(26); }, "JQP"},
      {'N', [](KeyFeed& f) { f.Type("ab12").Char(Ascii::Enter); }, "AB12"},
      {'R', [](KeyFeed& f) { f.Type("r-100/a").Char(Ascii::Enter); }, "R-100/A"},
      {'D', [](KeyFeed& f) { f.Char(Ascii::Enter); }, "0900620"},
      {'D', [](KeyFeed& f) { f.Type("1/5/01").Char(Ascii::Enter); }, "1010105"},
      {'D', [](KeyFeed& f) { f.Type("7/4/92").Char(Ascii::Enter); }, "0920704"},
  };
  const std::vector<uint8_t> before(con.Image(), con.Image() + Console::kImageBytes);
  for (const Case& c : cases) {
    PString<255> text("old");
    uint8_t key = 0;
    c.keys(feed);
    SearchPrompt(text, c.kind, "Search for:", key);
    EXPECT_TRUE(feed.Done()) << c.kind;
    EXPECT_EQ(text.view(), c.want) << c.kind;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), con.Image())) << c.kind;
  }

  // Window 6 grows with the field; the date kind shows its hint under the field.
  PString<255> text;
  uint8_t key = 0;
  feed.Look([&] {
        EXPECT_EQ(con.CharAt(24, 4), 218);  // (28 - 4, 4) for the 8 of a date
        EXPECT_EQ(con.CharAt(56, 9), 217);
        EXPECT_EQ(con.Text(27, 6, 11), "Search for:");
        EXPECT_EQ(con.CharAt(30, 7), 17);
        EXPECT_EQ(con.CharAt(31, 7), 217);
        EXPECT_EQ(con.Text(32, 7, 17), " for today's date");
        EXPECT_EQ(con.CursorCol(), 45);
        EXPECT_EQ(con.CursorRow(), 6);
      })
      .Char(Ascii::Esc);
  SearchPrompt(text, 'D', "Search for:", key);
  EXPECT_EQ(key, Ascii::Esc);
  EXPECT_EQ(WindowStack.depth, 0);

  feed.Look([&] {
        EXPECT_EQ(con.CharAt(13, 4), 218);  // (28 - 15, 4) for the 30 of a client
        EXPECT_EQ(con.CharAt(67, 9), 217);
      })
      .Type("abc")
      .Char(Ascii::Esc);
  SearchPrompt(text, 'C', "Client:", key);
  EXPECT_EQ(key, Ascii::Esc);
  EXPECT_EQ(text.view(), "abc");
}
}  // namespace

// Around the turn of the year a month and day means what the field is for: ahead for a
// due date, a reserved day or the end of a range, behind for a clean-up cut-off, nearest
// to today for a search or a start date. A year typed in full is that year.
TEST_F(DateEntryTest, MonthAndDayNearTheYearEndAndFourDigitYears) {
  clock = FixedClock{{1990, 12, 23, 9, 30, 0, 0}};
  struct Case {
    const char* what;
    const char* code;
    YearRule rule;
    const char* typed;
    const char* want;
  } cases[] = {
      {"due date in January", "DDT", {}, "1/31", "910131"},
      {"due date rule ignores the caller's", "DDT", {YearGuess::OnOrBefore, {}}, "1/31", "910131"},
      {"on or after today", "RDT", {YearGuess::OnOrAfter, {}}, "1/22", "910122"},
      {"on or after today, today itself", "RDT", {YearGuess::OnOrAfter, {}}, "12/23", "901223"},
      {"on or after today, earlier this month",
       "RDT",
       {YearGuess::OnOrAfter, {}},
       "12/10",
       "911210"},
      {"on or after a start", "RDT", {YearGuess::OnOrAfter, "901101"}, "11/15", "901115"},
      {"on or after a start in the new year",
       "RDT",
       {YearGuess::OnOrAfter, "910105"},
       "1/2",
       "920102"},
      {"nearest: January ahead", "LDT", {YearGuess::Nearest, {}}, "1/11", "910111"},
      {"nearest: November behind", "LDT", {YearGuess::Nearest, {}}, "11/15", "901115"},
      {"on or before: a cut-off still to come is last year's",
       "CDT",
       {YearGuess::OnOrBefore, {}},
       "12/31",
       "891231"},
      {"on or before: earlier this year", "CDT", {YearGuess::OnOrBefore, {}}, "6/30", "900630"},
      {"a typed year is kept", "RDT", {YearGuess::OnOrAfter, {}}, "1/5/90", "900105"},
      {"four-digit year", "LDT", {}, "1/5/2027", "270105"},
      {"four-digit year, two-digit month and day", "LDT", {}, "12/25/2026", "261225"},
      {"four-digit year in the last century", "LDT", {}, "3/1/1999", "990301"},
      {"first and last year of the window", "LDT", {}, "1/1/1984", "840101"},
      {"last year of the window", "LDT", {}, "12/31/2083", "831231"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    feed.Type(c.typed).Char(Ascii::Enter);
    DateText date;
    EnterDate(date, 25, 14, 11, 1, c.code, exitKey, c.rule);
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(date.view(), c.want);
    EXPECT_TRUE(seen.empty()) << seen[0];
  }
  // Years the window cannot hold, and year parts that are neither two digits nor four.
  for (const char* typed : {"1/5/1983", "1/5/2084", "1/5/202", "1/5/20271", "1/5/9", "1/5/90x"}) {
    SCOPED_TRACE(typed);
    seen.clear();
    feed.Type(typed).Char(Ascii::Enter).Char(Ascii::Enter).Char(Ascii::Esc);
    DateText date("900101");
    EnterDate(date, 25, 14, 11, 1, "LDT", exitKey);
    EXPECT_EQ(date.view(), "900101");
    EXPECT_EQ(seen, std::vector<std::string>{kInvalid});
  }
  // The search prompt by due date looks for the coming January.
  PString<255> text;
  uint8_t key = 0;
  feed.Type("1/11").Char(Ascii::Enter);
  SearchPrompt(text, 'D', "Search for:", key);
  EXPECT_EQ(text.view(), "0910111");
}

// The field is wide enough for a full year while typing; the two cells beyond a short
// date are put back afterwards.
TEST_F(DateEntryTest, TheWiderFieldPutsBackWhatWasBesideIt) {
  SetColors(7, 0);
  Crt::WriteAt(33, 14, "Ti");
  const uint8_t attr = con.AttrAt(33, 14);
  std::string during;
  feed.Type("1/5/2027").Look([&] { during = con.Text(25, 14, 10); }).Char(Ascii::Enter);
  DateText date;
  EnterDate(date, 25, 14, 11, 1, "LDT", exitKey);
  EXPECT_EQ(during, "1/5/2027  ");
  EXPECT_EQ(date.view(), "270105");
  EXPECT_EQ(con.Text(25, 14, 10), "1/5/27  Ti");
  EXPECT_EQ(con.AttrAt(33, 14), attr);
}
