/*
 * Drives the record-listing module through a scripted console and checks what reaches the screen,
 * the printer, a report file and a calendar file. A test queues the keys, and the texts it
 * expects, in the order the module will meet them, before it starts the module; results are then
 * read from a screen snapshot or from files in the current folder. The lister keeps state outside
 * the fixture, so it is reset on both sides of a test. A test that puts in its own file layer must
 * take it out again with SetFiles(nullptr) before that layer goes out of scope.
 */
#include "desk/modules/list.h"

#include <libical/ical.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "desk/entry/entry_ops.h"
#include "desk/module_edit_fixture.h"
#include "desk/modules/modules.h"
#include "shared/calendar/date_text.h"
#include "shared/listing/calendar_ledger.h"
#include "shared/listing/lister_state.h"
#include "shared/platform/files.h"
#include "shared/platform/printer.h"
#include "shared/platform/program.h"

namespace {
// The four entries are due 3/5, 3/12, 3/18 and 3/25/91, so a range can cut between neighbours and
// the client names in the output tell which dates were let through.
class ListRecordsTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    ResetListerState();
    for (auto [client, date] : {std::pair{"Early", "910305"},
                                {"Middle", "910312"},
                                {"Later", "910318"},
                                {"Last", "910325"}})
      Store(Entry(client, date));
  }
  // The printer variable is cleared here and not in the test that sets it, so it can't reach a
  // later test however that one ends.
  void TearDown() override {
    ResetListerState();
    unsetenv("WXB_PRINTER");
    ModuleTest::TearDown();
  }
  // Answers the two date questions. An empty string is just Enter, which leaves that end of the
  // range to the module. The fixture is returned so that the choice of S, P, D or C can be chained
  // on.
  ListRecordsTest& Range(const char* from, const char* to) {
    Type(from).Enter().Type(to).Enter();
    return *this;
  }
  static std::string Text(const std::string& name) {
    auto bytes = FileBytes(name);
    return {bytes.begin(), bytes.end()};
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // module looks for the file.
  static void Write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static bool Has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
  }
};

TEST_F(ListRecordsTest, TheScreenListShowsTheEntriesOfTheRangeInDueDateOrder) {
  // A blank start means from the first entry, and a blank end comes out as 3/15/91: Early (3/5)
  // and Middle (3/12) are in, Later (3/18) is out. The third case uses one day for both ends and
  // still finds Later, so both ends are inclusive.
  const struct {
    const char* from;
    const char* to;
    const char* title;
    std::vector<std::string> shown, hidden;
  } cases[] = {
      {"3/10/91", "3/20/91", "3/10/91 to 3/20/91", {"Middle", "Later"}, {"Early", "Last"}},
      {"", "", "First entry  to 3/15/91", {"Early", "Middle"}, {"Later", "Last"}},
      {"3/18/91", "3/18/91", "3/18/91 to 3/18/91", {"Later"}, {"Early", "Middle", "Last"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Range(c.from, c.to).Type("S");
    std::string screen;
    // The snapshot is filled while Run plays the script, so screen must outlive that call. Esc
    // then leaves the list, and the offer to print it is declined.
    Snap(screen).Esc().Expect("Shall I print this List?").Type("N");
    Run(ListRecordsModule);
    EXPECT_TRUE(Has(screen, std::string("Docket Report, by Due Date:   ") + c.title)) << screen;
    EXPECT_TRUE(Has(screen, "End of List")) << screen;
    // Each name must stand further on than the one before. A missing name gives npos, the largest
    // size_t, which would pass the order test; hence the separate check for it.
    size_t last = 0;
    for (const std::string& client : c.shown) {
      size_t at = screen.find(client);
      EXPECT_NE(at, std::string::npos) << client << "\n" << screen;
      EXPECT_GT(at, last) << client << " out of order";
      last = at;
    }
    for (const std::string& client : c.hidden) EXPECT_FALSE(Has(screen, client)) << client;
  }
}

TEST_F(ListRecordsTest, APrintedListGoesToThePrinterAndTheJobIsClosed) {
  const std::string printer = "printed.prn";
  // The print output lands in the file named here, so the report can be read back like any other
  // file.
  setenv("WXB_PRINTER", printer.c_str(), 1);
  Range("3/10/91", "3/20/91").Type("P");
  Run(ListRecordsModule);
  const std::string report = Text(printer);
  EXPECT_TRUE(Has(report, "Listing by Due Date:  3/10/91 to 3/20/91")) << report;
  EXPECT_TRUE(Has(report, "Middle"));
  EXPECT_TRUE(Has(report, "Later"));
  EXPECT_FALSE(Has(report, "Early"));
  EXPECT_TRUE(Has(report, "List Completed"));
  EXPECT_FALSE(PrinterOpen());
}

TEST_F(ListRecordsTest, ADiskFileGetsThePrintedReportAndAnExistingOneIsReplacedOnlyWhenSaidSo) {
  Range("3/10/91", "3/20/91").Type("D").Type("report.txt").Enter();
  Expect("The list is in report.txt.").Type(" ");
  Run(ListRecordsModule);
  const std::string report = Text("report.txt");
  EXPECT_TRUE(Has(report, "Listing by Due Date:  3/10/91 to 3/20/91")) << report;
  EXPECT_TRUE(Has(report, "Middle") && Has(report, "Later") && !Has(report, "Last"));
  EXPECT_TRUE(Has(report, "List Completed\r\n"));
  EXPECT_FALSE(PrinterOpen());  // the printer was never asked

  // N keeps the file and asks for another name; Esc gives up.
  Write("old.txt", "keep me");
  Range("", "").Type("D").Type("old.txt").Enter();
  Expect("OLD.TXT is there already.  Replace it? (Y/N)").Type("N");
  Esc();
  Run(ListRecordsModule);
  EXPECT_EQ(Text("old.txt"), "keep me");

  // Y goes on to the writing, and the space answers the closing message. Early is due 3/5/91 and
  // so lies in the blank range, which makes its name a sign that the new report was written.
  Range("", "").Type("D").Type("old.txt").Enter().Type("Y").Type(" ");
  Run(ListRecordsModule);
  EXPECT_TRUE(Has(Text("old.txt"), "Early"));
}

TEST_F(ListRecordsTest, AFailedWriteIntoTheListingFileEndsTheProgramWithItsCode) {
  PosixFiles disk;
  FaultyFiles faulty(disk);
  faulty.failWriteAt = 1;
  SetFiles(&faulty);
  Range("", "").Type("D").Type("report.txt").Enter();
  // Zero and an empty notice stand for a module that returned normally, so both checks below fail
  // unless ProgramEnded was thrown.
  int code = 0;
  std::string notice;
  try {
    ListRecordsModule();
  } catch (const ProgramEnded& e) {
    code = e.exitCode;
    notice = e.notice;
  }
  // The file layer is shared, and faulty and disk are destroyed when the test returns: a pointer
  // left in place would dangle from then on.
  SetFiles(nullptr);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(notice, "the listing file failed (error 101); the report is not complete.");
}

// A long report goes out in a few large writes, every entry in it once and in order,
// the pieces joined where they were cut.
TEST_F(ListRecordsTest, ALongListingGoesIntoTheFileInFewWritesWithEveryEntryInOrder) {
  std::vector<int32_t> records;
  DateText date = "910401";
  for (int i = 0; i < 800; ++i) {
    // The date moves on at i = 19, 39 and so on: 19 entries fall on 4/1/91, then 20 a day, and the
    // last one, i = 799, on 5/11/91. Storing in date order makes the order of records the one
    // expected in the report.
    if (i % 20 == 19) AddDays(date, 1);
    records.push_back(Store(Entry(("Client " + std::to_string(i)).c_str(), date.str().c_str())));
  }
  PosixFiles disk;
  // With no fault set, this layer only counts the writes on their way to the disk.
  FaultyFiles counting(disk);
  SetFiles(&counting);
  Range("4/1/91", "12/31/91").Type("D").Type("long.txt").Enter();
  Expect("The list is in long.txt.").Type(" ");
  Run(ListRecordsModule);
  SetFiles(nullptr);
  const std::string report = Text("long.txt");
  // The bound is 131,072 bytes, so four writes would average more than 32,768 bytes each. It is an
  // ASSERT because the count below proves little for a short report.
  ASSERT_GT(report.size(), size_t{2} << 16);  // cut more than once
  // Two writes a line would be over ten thousand.
  EXPECT_LE(counting.writes, 4);
  size_t at = 0;
  for (int32_t r : records) {
    // The line end is part of the search text: without it, "Rec: 12" would also be found inside
    // "Rec: 123".
    const std::string rec = "Rec: " + std::to_string(r) + "\r\n";
    // Searching from the end of the last hit is what checks the order: a record printed too early
    // lies before at and isn't found.
    const size_t found = report.find(rec, at);
    ASSERT_NE(found, std::string::npos) << rec;
    at = found + rec.size();
  }
  EXPECT_EQ(report.find("Rec: ", at), std::string::npos);
  EXPECT_TRUE(Has(report.substr(at), "List Completed\r\n"));
}

TEST_F(ListRecordsTest, OnlyPlainNamesOfTheCurrentFolderAreTaken) {
  // The name link.txt breaks no spelling rule and is refused for what it is on disk, so the link
  // must exist before the cases run. Its target needn't exist.
  ASSERT_EQ(symlink("/tmp/elsewhere.txt", "link.txt"), 0);
  // The docket's own names are refused in small, capital and mixed letters alike, as wxbfil.ixc
  // and Wxbcfg.dat show.
  const struct {
    const char* name;
    bool taken;
  } cases[] = {
      {"report.txt", true},  {"LIST-1_A.PRN", true},
      {"WXBFIL.DAT", false}, {"wxbfil.ixc", false},
      {"Wxbcfg.dat", false}, {"WXBPTR.TBL", false},
      {"../up.txt", false},  {"sub/x.txt", false},
      {"/tmp/x", false},     {".hidden", false},
      {"a b", false},        {"|lp", false},
      {"link.txt", false},   {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ListingFileProblem(c.name).empty(), c.taken) << "'" << c.name << "'";

  // On the screen: the docket's own file is refused and left alone.
  FlushDocketFiles();
  const auto before = FileBytes("WXBFIL.DAT");
  Range("", "").Type("D").Type("wxbfil.dat").Enter();
  Expect("That's one of the docket's own files.").Type(" ");
  Esc();
  Run(ListRecordsModule);
  FlushDocketFiles();
  EXPECT_EQ(FileBytes("WXBFIL.DAT"), before);
}

// A refused name is told what is wrong with it: a space is no folder.
TEST_F(ListRecordsTest, ARefusedNameIsToldWhatIsAllowed) {
  const struct {
    const char* name;
    const char* said;
  } cases[] = {
      {"a b", "Letters, digits, dots, _ and - only: no spaces or other signs."},
      {"|lp", "Letters, digits, dots, _ and - only: no spaces or other signs."},
      {"r\xe9sum\xe9.txt", "Letters, digits, dots, _ and - only: no spaces or other signs."},
      {"sub/x.txt", "Just a file name, please: no folders."},
      {"/tmp/x", "Just a file name, please: no folders."},
      {"..\\up.txt", "Just a file name, please: no folders."},
      {".hidden", "A file name can't start with a dot."},
      {"", "Type a file name, please."},
  };
  for (const auto& c : cases) EXPECT_EQ(ListingFileProblem(c.name), c.said) << "'" << c.name << "'";
  Range("", "").Type("D").Type("my list.txt").Enter();
  Expect("Letters, digits, dots, _ and - only: no spaces or other signs.").Type(" ");
  Esc();
  Run(ListRecordsModule);
}

// A name longer than a listing file's may be is said to be too long, not cut short.
TEST_F(ListRecordsTest, ANameTooLongIsRefusedNotCut) {
  // 56 letters and .txt make 60 characters. The name with 36 letters has exactly 40 and is the
  // longest one accepted.
  const std::string name = std::string(56, 'a') + ".txt";
  EXPECT_EQ(ListingFileProblem(name), "That name is too long: 40 characters at most.");
  EXPECT_TRUE(ListingFileProblem(std::string(36, 'a') + ".txt").empty());
  Range("", "").Type("D").Type(name).Enter();
  Expect("That name is too long: 40 characters at most.").Type(" ");
  Esc();
  Run(ListRecordsModule);
  // Had the name been cut to fit, a file starting with the same letters would be lying here.
  for (const auto& f : std::filesystem::directory_iterator("."))
    EXPECT_EQ(f.path().filename().string().find("aaaa"), std::string::npos) << f.path();
}

TEST_F(ListRecordsTest, ARangeBackwardsOrWithoutEntriesIsSaidSo) {
  // Backwards dates are refused before the destination is asked, so no S is typed for the first
  // range, and the same run asks for a range again. An empty range is found out only after the S.
  Range("3/20/91", "3/10/91").Expect("The end comes before the start.  Try again.").Type(" ");
  Range("4/1/91", "4/30/91").Type("S").Expect("No entries found.  Please try again.").Type(" ");
  Run(ListRecordsModule);
  // Esc at the range leaves at once.
  Esc();
  Run(ListRecordsModule);
}

// Summary and status of each event of a calendar file by UID, read back with libical.
std::map<std::string, std::string> CalendarEvents(const std::string& text) {
  // Two events with the same UID would collapse into one here, which the callers notice by the
  // size of the map.
  std::map<std::string, std::string> out;
  icalcomponent* cal = icalparser_parse_string(text.c_str());
  EXPECT_NE(cal, nullptr) << text;
  if (!cal) return out;
  // libical keeps a line it can't parse as an error property and still returns a calendar, so a
  // non-null result alone doesn't show that the file is well formed.
  EXPECT_EQ(icalcomponent_count_errors(cal), 0) << text;
  for (icalcomponent* ev = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); ev;
       ev = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
    const char* summary = icalcomponent_get_summary(ev);
    // The texts libical hands out belong to cal, so they are copied into the map before cal is
    // freed. An event without a summary gives an empty one, since a std::string can't be made from
    // null.
    out[icalcomponent_get_uid(ev)] = std::string(summary ? summary : "") + "|" +
                                     icalproperty_status_to_string(icalcomponent_get_status(ev));
  }
  icalcomponent_free(cal);
  return out;
}

TEST_F(ListRecordsTest, ACalendarFileHoldsWhatIsDueFromTodayAndKeepsItsUidsNextTime) {
  // Due 3/15/91, it joins Early, Middle and Later to make four events up to 3/20/91; Last, due
  // 3/25, stays out.
  DocketEntry gone = Entry("Gone", "910315");
  const int32_t goneRecord = Store(gone);
  Range("", "3/20/91").Type("C").Type("docket.ics").Enter();
  Expect("4 events in docket.ics.").Type(" ");
  Run(ListRecordsModule);
  const auto first = CalendarEvents(Text("docket.ics"));
  std::vector<std::string> shown;
  for (const auto& [uid, what] : first) shown.push_back(what.substr(0, what.find('|')));
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown.size(), 4u);
  for (const char* client : {"Early", "Middle", "Gone", "Later"})
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [&](const std::string& s) { return Has(s, client); }),
              1)
        << client;
  EXPECT_FALSE(Has(Text("docket.ics"), "Last"));
  EXPECT_TRUE(std::filesystem::exists(kCalendarLedgerName));
  EXPECT_FALSE(std::filesystem::exists("docket.ics.part"));

  // One deleted: the same UIDs again, that one's event cancelled.
  DeleteEntry(gone, goneRecord);
  Range("", "3/20/91").Type("C").Type("docket.ics").Enter();
  Expect("DOCKET.ICS is there already.  Replace it? (Y/N)").Type("Y");
  Expect("3 events, 1 cancelled, in docket.ics.").Type(" ");
  Run(ListRecordsModule);
  const auto second = CalendarEvents(Text("docket.ics"));
  // Three live events and one cancelled make four again. With equal sizes and each first UID found
  // in the second file, no UID was added or lost.
  ASSERT_EQ(second.size(), first.size());
  for (const auto& [uid, what] : first) {
    ASSERT_TRUE(second.count(uid)) << uid;
    const bool cancelled = Has(what, "Gone");
    EXPECT_EQ(Has(second.at(uid), "|CANCELLED"), cancelled) << second.at(uid);
  }
}
}  // namespace
