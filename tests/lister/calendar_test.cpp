// The calendar export: the events of a docket, read back by libical's own parser; UIDs and
// sequences across exports; the ledger that carries them.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <stdlib.h>

#include <map>

#include "lister_fixture.h"
#include "shared/docket/docket_keys.h"
#include "shared/listing/calendar_export.h"
#include "shared/listing/calendar_ledger.h"

namespace {

// One event as the parser sees it.
struct Parsed {
  // An event without a TZID parameter on its start, such as an all-day one or one in UTC, leaves
  // tzid empty.
  std::string uid, summary, description, status, tzid;
  std::vector<std::string> categories, triggers;
  int sequence = -1;
  icaltimetype start{}, end{};
};

// Parses the whole file with libical; fails the test on anything it cannot take.
std::map<std::string, Parsed> ParseEvents(const std::string& text, std::string* calTzid = nullptr) {
  // Keyed by UID, so a walk over the result goes in UID order and not in the order of the file or
  // of the dates.
  std::map<std::string, Parsed> out;
  icalcomponent* cal = icalparser_parse_string(text.c_str());
  EXPECT_NE(cal, nullptr);
  // The null check is repeated as a plain return because a gtest ASSERT can't be used in a
  // function that returns a value.
  if (!cal) return out;
  EXPECT_EQ(icalcomponent_isa(cal), ICAL_VCALENDAR_COMPONENT);
  // libical reads on past a property it can't take and records the error inside the component
  // tree, so a non-null result alone doesn't prove the text well formed.
  EXPECT_EQ(icalcomponent_count_errors(cal), 0) << text;
  if (calTzid) {
    icalcomponent* tz = icalcomponent_get_first_component(cal, ICAL_VTIMEZONE_COMPONENT);
    *calTzid =
        tz ? icalproperty_get_tzid(icalcomponent_get_first_property(tz, ICAL_TZID_PROPERTY)) : "";
  }
  // libical keeps the place of a first/next walk inside the component walked. The inner loops walk
  // ev, not cal, so they don't disturb this one.
  for (icalcomponent* ev = icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT); ev;
       ev = icalcomponent_get_next_component(cal, ICAL_VEVENT_COMPONENT)) {
    Parsed p;
    p.uid = icalcomponent_get_uid(ev);
    // Either text property may be absent. The summary comes back as null then, which a std::string
    // can't be built from.
    p.summary = icalcomponent_get_summary(ev) ? icalcomponent_get_summary(ev) : "";
    if (icalproperty* d = icalcomponent_get_first_property(ev, ICAL_DESCRIPTION_PROPERTY))
      p.description = icalproperty_get_description(d);
    p.status = icalproperty_status_to_string(icalcomponent_get_status(ev));
    p.sequence = icalcomponent_get_sequence(ev);
    icalproperty* ds = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    p.start = icalproperty_get_dtstart(ds);
    if (icalparameter* tz = icalproperty_get_first_parameter(ds, ICAL_TZID_PARAMETER))
      p.tzid = icalparameter_get_tzid(tz);
    p.end = icalproperty_get_dtend(icalcomponent_get_first_property(ev, ICAL_DTEND_PROPERTY));
    for (icalproperty* c = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); c;
         c = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY))
      p.categories.push_back(icalproperty_get_categories(c));
    for (icalcomponent* a = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(ev, ICAL_VALARM_COMPONENT)) {
      icalproperty* t = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
      // The trigger is compared in its iCalendar text form: seven days before is "-P7D", the
      // moment of the start itself "PT0S".
      p.triggers.push_back(icaldurationtype_as_ical_string(icalproperty_get_trigger(t).duration));
    }
    // Checked before the assignment below, which would silently overwrite the first of two events
    // with the same UID.
    EXPECT_EQ(out.count(p.uid), 0u) << "two events with UID " << p.uid;
    out[p.uid] = p;
  }
  // Freeing the root frees the whole tree. What the caller needs has been copied into out by now.
  icalcomponent_free(cal);
  return out;
}

// Finds the first event, in UID order, whose summary begins with start, or null. The pointer
// points into the caller's map and is good only as long as that map lives.
const Parsed* BySummaryStart(const std::map<std::string, Parsed>& events, std::string_view start) {
  for (auto& [uid, p] : events)
    if (p.summary.rfind(start, 0) == 0) return &p;
  return nullptr;
}

// Whether the bytes are whole UTF-8 characters.
bool WholeUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three. A
    // continuation byte such as 0x82 in lead position matches nothing, gives 0 and is refused.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The second condition catches a character whose tail lies on the next line, which is what a
    // fold in the wrong place would leave.
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// Runs exports against a docket in the test folder with the time zone and today's date fixed. The
// helpers open the docket files, do one thing and close and reset everything again, so a test can
// alternate exports and changes as separate program runs would. What links one export to the next
// is the docket on disk and the ledger member.
class CalendarTest : public ListerTest {
 protected:
  void SetUp() override {
    ListerTest::SetUp();
    const char* tz = std::getenv("TZ");
    // Copied at once, since the setenv below may invalidate the pointer getenv gave.
    oldTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // Today is 1 June 2026 for these tests; the ranges and the "past" entries count from here.
    clock.reading = {2026, 6, 1, 8, 15, 0, 0};
  }
  void TearDown() override {
    // An empty TZ and an unset one mean different things to the C library, so the two are put back
    // differently.
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
    ListerTest::TearDown();
  }

  // The export on the docket files of the folder, as the lister makes it.
  CalendarResult Export(CalendarRequest req = {}) {
    InitRecordManager();
    EXPECT_TRUE(OpenDocketFiles());
    CalendarResult r = BuildCalendar(req, ledger);
    CloseDocketFiles();
    ResetRecordManager();
    ResetDocketFiles();
    return r;
  }

  // Changes the docket as the desk would: the record rewritten with its keys, or removed.
  void Change(int32_t r, const DocketEntry& now) {
    // The old entry is read before the record is overwritten, because its index keys are worked
    // out from its contents. Once PutEntry has run they could no longer be found, and the index
    // would keep keys for an entry that is gone.
    InitRecordManager();
    ASSERT_TRUE(OpenDocketFiles());
    DocketEntry before;
    GetEntry(r, before);
    DropKeys(r, before);
    PutEntry(r, now);
    AddKeysOfEntry(r, now);
    CloseDocketFiles();
    ResetRecordManager();
    ResetDocketFiles();
  }
  void Remove(int32_t r) {
    InitRecordManager();
    ASSERT_TRUE(OpenDocketFiles());
    DocketEntry before;
    GetEntry(r, before);
    DropKeys(r, before);
    // Last, after the keys are dropped, so that no index key is left pointing at a free record.
    DeleteRec(DocketFile, r);
    CloseDocketFiles();
    ResetRecordManager();
    ResetDocketFiles();
  }
  int32_t Add(const DocketEntry& e) {
    InitRecordManager();
    EXPECT_TRUE(OpenDocketFiles());
    int32_t r = 0;
    DocketRecordBytes bytes = EncodeDocketEntry(e);
    // AddRec sets r to the record it took, which may be a freed one; the keys below need that
    // number.
    AddRec(DocketFile, r, bytes.data());
    AddKeysOfEntry(r, e);
    CloseDocketFiles();
    ResetRecordManager();
    ResetDocketFiles();
    return r;
  }
  static void DropKeys(int32_t r, const DocketEntry& e) {
    for (const DocketKey& k : KeysOfEntry(e)) {
      IndexKey key(k.key);
      // Fresh copies for each key, so that whatever DeleteKey does to its arguments, the next key
      // starts from r again.
      int32_t rr = r;
      DeleteKey(DocketIndexFile(k.index), rr, key);
    }
  }

  // gtest makes a new fixture object for each test, so the ledger starts empty and lasts through
  // all exports of one test.
  CalendarLedger ledger;
  std::string oldTz_;
  bool hadTz_ = false;
};

// One docket with the awkward cases side by side: escaped characters, long lines, noon and
// midnight, a leap day, the turn from 2079 to 2080, accents and an entry already past. It is
// exported once and checked both as parsed events and as raw bytes.
TEST_F(CalendarTest, EventsOfEveryKindOfEntryReadBackByLibical) {
  DocketEntry allDay = TestEntry("260602", "Smith & Jones");
  allDay.Action[0] = "File answer, serve; notify\\client";
  allDay.Action[1] = std::string(50, 'W');  // a full action line: the line is folded
  allDay.Attorneys[1] = "KLM";
  allDay.Attorneys[2] = "PQ";
  // The letter is the half of the day, so A12:00 must come out as hour 0 and P12:00 as hour 12;
  // P11:30 is 23:30, and its end falls on the next day.
  DocketEntry midnight = TestEntry("260603", "Midnight", 0, "A12:00");
  DocketEntry noon = TestEntry("260603", "Noon", 0, "P12:00");
  DocketEntry evening = TestEntry("260604", "Evening", 0, "P11:30");
  DocketEntry leap = TestEntry("280229", "Leap day");
  DocketEntry late = TestEntry("791231", "Late 2079");
  DocketEntry later = TestEntry("800101", "Early 2080");           // keyed with century digit 0
  DocketEntry accents = TestEntry("260605", "Caf\x82 M\x81ller");  // CP437 é and ü
  DocketEntry past = TestEntry("260531", "Yesterday");
  MakeDocket({allDay, midnight, noon, evening, leap, late, later, accents, past});

  CalendarRequest req;
  req.days = 40000;  // to the end of the date window
  std::string calTzid;
  CalendarResult res = Export(req);
  auto events = ParseEvents(res.text, &calTzid);
  // Nine entries went in; the one of 31 May lies before today and is left out.
  EXPECT_EQ(res.events, 8);
  EXPECT_EQ(events.size(), 8u);
  EXPECT_EQ(res.cancelled, 0);
  EXPECT_EQ(BySummaryStart(events, "File the answer - Yesterday"), nullptr)
      << "an entry due before today";

  // Comma, semicolon and backslash are special in iCalendar text. The parser undoes the escaping,
  // so finding the plain action line here shows that it was escaped correctly.
  const Parsed* a = BySummaryStart(events, "File answer, serve; notify\\client - Smith & Jones");
  ASSERT_NE(a, nullptr) << res.text;
  EXPECT_EQ(a->start.is_date, 1);
  EXPECT_EQ(std::tie(a->start.year, a->start.month, a->start.day), std::make_tuple(2026, 6, 2));
  // The end date of an all-day event is exclusive: a single day on 2 June ends on 3 June.
  EXPECT_EQ(a->end.is_date, 1);
  EXPECT_EQ(std::tie(a->end.year, a->end.month, a->end.day), std::make_tuple(2026, 6, 3));
  EXPECT_EQ(a->categories, (std::vector<std::string>{"JB", "KLM", "PQ"}));
  EXPECT_NE(
      a->description.find("Client: Smith & Jones\nMatter: Matter of Smith & Jones\nRef. No.: R-1\n"
                          "Attorneys: JB, KLM, PQ\n\nFile answer, serve; notify\\client\n" +
                          std::string(50, 'W')),
      std::string::npos)
      << a->description;
  // The request left remindDays alone, so these are the default reminders.
  EXPECT_EQ(a->triggers, (std::vector<std::string>{"-P7D", "-P1D"}));
  EXPECT_EQ(a->status, "CONFIRMED");
  EXPECT_EQ(a->sequence, 0);

  // Timed events last one hour: 23:30 on the 4th runs to 0:30 on the 5th.
  struct Timed {
    const char* client;
    int day, hour, minute, endDay, endHour, endMinute;
  };
  for (const Timed& t : {Timed{"Midnight", 3, 0, 0, 3, 1, 0}, Timed{"Noon", 3, 12, 0, 3, 13, 0},
                         Timed{"Evening", 4, 23, 30, 5, 0, 30}}) {
    SCOPED_TRACE(t.client);
    const Parsed* p = BySummaryStart(events, std::string("File the answer - ") + t.client);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->start.is_date, 0);
    EXPECT_EQ(p->tzid, "Europe/Berlin");
    EXPECT_EQ(std::tie(p->start.month, p->start.day, p->start.hour, p->start.minute),
              std::make_tuple(6, t.day, t.hour, t.minute));
    EXPECT_EQ(std::tie(p->end.day, p->end.hour, p->end.minute),
              std::make_tuple(t.endDay, t.endHour, t.endMinute));
  }
  // The zone the events refer to by TZID has to be the one the file defines.
  EXPECT_EQ(calTzid, "Europe/Berlin");

  // The exclusive end has to carry over month and year: 29 February 2028 ends on 1 March, 31
  // December 2079 on 1 January 2080.
  struct Dated {
    const char* client;
    int year, month, day, endYear, endMonth, endDay;
  };
  for (const Dated& d :
       {Dated{"Leap day", 2028, 2, 29, 2028, 3, 1}, Dated{"Late 2079", 2079, 12, 31, 2080, 1, 1},
        Dated{"Early 2080", 2080, 1, 1, 2080, 1, 2}}) {
    SCOPED_TRACE(d.client);
    const Parsed* p = BySummaryStart(events, std::string("File the answer - ") + d.client);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::tie(p->start.year, p->start.month, p->start.day),
              std::make_tuple(d.year, d.month, d.day));
    EXPECT_EQ(std::tie(p->end.year, p->end.month, p->end.day),
              std::make_tuple(d.endYear, d.endMonth, d.endDay));
  }
  EXPECT_NE(BySummaryStart(events, "File the answer - Caf\xC3\xA9 M\xC3\xBCller"), nullptr);

  // The bytes of the file: CRLF line ends, lines of at most 75 octets, never a character
  // cut in two by the folding.
  ASSERT_GE(res.text.size(), 2u);
  EXPECT_EQ(res.text.substr(res.text.size() - 2), "\r\n");
  // This walks the lines as they stand in the file, before any unfolding, because the limit of 75
  // octets applies to those and not to the joined ones.
  size_t at = 0;
  bool folded = false;
  while (at < res.text.size()) {
    size_t end = res.text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    std::string_view line(res.text.data() + at, end - at);
    EXPECT_LE(line.size(), 75u) << line;
    EXPECT_EQ(line.find('\n'), std::string_view::npos);
    EXPECT_TRUE(WholeUtf8(line)) << line;
    // A continuation line begins with a blank. Without at least one, the checks above would have
    // said nothing about folding.
    folded |= !line.empty() && line[0] == ' ';
    at = end + 2;
  }
  EXPECT_TRUE(folded);
}

TEST_F(CalendarTest, RangeAttorneyAndReminders) {
  DocketEntry jb = TestEntry("260610", "Only JB");
  DocketEntry klm = TestEntry("260611", "KLM second");
  // KLM stands second here, so the filter has to look past the first attorney.
  klm.Attorneys[0] = "PQ";
  klm.Attorneys[1] = "KLM";
  DocketEntry far = TestEntry("260720", "Next month");
  far.Attorneys[0] = "KLM";
  MakeDocket({jb, klm, far});

  CalendarRequest req;
  // Thirty days from 1 June take in the 10th and 11th but not 20 July.
  req.days = 30;
  auto events = ParseEvents(Export(req).text);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(BySummaryStart(events, "File the answer - Next month"), nullptr);

  req.attorney = "KLM";
  req.days = 365;
  req.remindDays = {};
  events = ParseEvents(Export(req).text);
  // The ledger still holds "Only JB" from the first export. Two events here mean that an entry the
  // attorney filter leaves out is neither sent nor reported as cancelled.
  ASSERT_EQ(events.size(), 2u);
  for (auto& [uid, p] : events) {
    EXPECT_TRUE(p.summary.find("KLM second") != std::string::npos ||
                p.summary.find("Next month") != std::string::npos)
        << p.summary;
    EXPECT_TRUE(p.triggers.empty());
  }
  // One alarm per number, in the order given; 0 means at the start itself.
  req.remindDays = {14, 0};
  events = ParseEvents(Export(req).text);
  EXPECT_EQ(events.begin()->second.triggers, (std::vector<std::string>{"-P14D", "PT0S"}));
}

TEST_F(CalendarTest, UidsKeptSequencesRaisedAndRemovedEntriesCancelled) {
  MakeDocket(
      {TestEntry("260605", "Alpha"), TestEntry("260606", "Bravo"), TestEntry("260607", "Charlie")});
  CalendarResult first = Export();
  auto before = ParseEvents(first.text);
  ASSERT_EQ(before.size(), 3u);

  // An unchanged docket gives the same file: the same UIDs, nothing raised.
  CalendarResult again = Export();
  // The whole text is compared, so even a changed time stamp or a different order of events would
  // show.
  EXPECT_EQ(again.text, first.text);

  // Bravo's action changes, Charlie is removed.
  DocketEntry bravo = TestEntry("260606", "Bravo");
  bravo.Action[0] = "Hearing moved";
  // Records are numbered from 1 in the order given to MakeDocket: Bravo is 2, Charlie 3.
  Change(2, bravo);
  Remove(3);
  CalendarResult second = Export();
  auto after = ParseEvents(second.text);
  // The counts are kept apart: two live events and one cancellation make the three the file holds.
  EXPECT_EQ(second.events, 2);
  EXPECT_EQ(second.cancelled, 1);
  ASSERT_EQ(after.size(), 3u);
  for (auto& [uid, p] : before) {
    SCOPED_TRACE(p.summary);
    ASSERT_EQ(after.count(uid), 1u) << "the UID of an event changed";
    const Parsed& now = after[uid];
    if (p.summary.find("Alpha") != std::string::npos) {
      EXPECT_EQ(now.sequence, 0);
      EXPECT_EQ(now.status, "CONFIRMED");
    } else if (p.summary.find("Bravo") != std::string::npos) {
      EXPECT_EQ(now.sequence, 1);
      EXPECT_EQ(now.summary, "Hearing moved - Bravo");
      EXPECT_EQ(now.status, "CONFIRMED");
    } else {
      // A cancellation is a revision too, so its sequence goes from 0 to 1; calendar programs may
      // ignore an update that doesn't raise it.
      EXPECT_EQ(now.sequence, 1);
      EXPECT_EQ(now.status, "CANCELLED");
      // Charlie's record is gone from the docket, so this date can only come from the ledger.
      EXPECT_EQ(std::tie(now.start.year, now.start.month, now.start.day),
                std::make_tuple(2026, 6, 7));
    }
  }
  // The cancellation stays in later files, unchanged, until its day has passed.
  EXPECT_EQ(Export().text, second.text);
  // 8 June is the day after Charlie's date, so the cancellation is dropped.
  clock.reading.day = 8;
  EXPECT_EQ(Export().cancelled, 0);
}

TEST_F(CalendarTest, ARecordTakenByAnotherEntryGetsANewUid) {
  MakeDocket({TestEntry("260605", "Alpha"), TestEntry("260606", "Bravo")});
  auto before = ParseEvents(Export().text);
  Remove(1);
  EXPECT_EQ(Add(TestEntry("260609", "Delta")), 1);  // the free slot is used again
  auto after = ParseEvents(Export().text);
  // Delta, Bravo and the cancelled Alpha. Alpha and Delta share record 1, so the record number
  // alone can't tell them apart.
  ASSERT_EQ(after.size(), 3u);
  const Parsed* delta = BySummaryStart(after, "File the answer - Delta");
  ASSERT_NE(delta, nullptr);
  EXPECT_EQ(before.count(delta->uid), 0u);
  EXPECT_EQ(delta->sequence, 0);
  const Parsed* alpha = BySummaryStart(before, "File the answer - Alpha");
  ASSERT_NE(alpha, nullptr);
  ASSERT_EQ(after.count(alpha->uid), 1u);
  EXPECT_EQ(after.at(alpha->uid).status, "CANCELLED");

  // An entry moved beyond the range goes out once more, at its new date.
  DocketEntry bravo = TestEntry("280101", "Bravo");
  Change(2, bravo);
  auto moved = ParseEvents(Export().text);
  const Parsed* b = BySummaryStart(moved, "File the answer - Bravo");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->start.year, 2028);
  // The move counts as a change, so calendars that hold the old date take the new one under the
  // same UID.
  EXPECT_EQ(b->sequence, 1);
  // The next export leaves it out again, without a cancellation under that name. The temporary map
  // lives until the end of this statement, long enough for the comparison with null.
  EXPECT_EQ(BySummaryStart(ParseEvents(Export().text), "File the answer - Bravo"), nullptr);
}

TEST_F(CalendarTest, TimesInUtcWhereTheZoneHasNoName) {
  setenv("TZ", "EST5EDT", 1);  // a rule, no zone name: New York's rules all the same
  tzset();
  MakeDocket({TestEntry("260605", "Timed", 0, "A 9:05")});
  CalendarResult res = Export();
  EXPECT_EQ(res.text.find("VTIMEZONE"), std::string::npos);
  auto events = ParseEvents(res.text);
  ASSERT_EQ(events.size(), 1u);
  const Parsed& p = events.begin()->second;
  EXPECT_TRUE(icaltime_is_utc(p.start));
  // In June these rules give daylight time, four hours behind UTC: 9:05 on the 5th is 13:05.
  EXPECT_EQ(std::tie(p.start.day, p.start.hour, p.start.minute), std::make_tuple(5, 13, 5));
}

TEST(CalendarLedger, RoundTripAndDamage) {
  CalendarLedger l;
  // Sixteen different bytes, from 0 to 15 * 17 = 255, so a shifted or swapped byte would show.
  for (int i = 0; i < 16; ++i) l.docketId[i] = static_cast<uint8_t>(i * 17);
  LedgerRow a;
  a.record = 7;
  a.generation = 2;
  a.sequence = 5;
  a.identity = 0x12345678;
  a.content = 0x9abcdef0;
  a.date = "280229";
  a.attorneys = {"JB", "KLM", ""};
  // The same record 7 in an earlier generation. Two rows may share a record as long as only one of
  // them is live, which is why b is cancelled.
  LedgerRow b = a;
  b.generation = 1;
  b.state = LedgerState::Cancelled;
  l.rows = {a, b};
  std::vector<uint8_t> bytes = EncodeLedger(l);
  ASSERT_EQ(bytes.size(), kLedgerHeaderSize + 2 * kLedgerRowSize);
  CalendarLedger back;
  std::string why;
  ASSERT_TRUE(DecodeLedger(bytes, back, why)) << why;
  EXPECT_EQ(back.docketId, l.docketId);
  EXPECT_EQ(back.rows, l.rows);

  struct Damage {
    const char* what;
    size_t at;
    int value;  // -1: cut the file short there
  };
  // The cases below poke at fixed offsets within a row: the record number at 0, the length of the
  // date at 20, its digits from 21 and the state at 36. A change to the row layout has to be
  // followed here.
  const size_t row1 = kLedgerHeaderSize, row2 = kLedgerHeaderSize + kLedgerRowSize;
  for (const Damage& d :
       {Damage{"short", row2 + 3, -1}, Damage{"magic", 0, 'X'}, Damage{"state", row1 + 36, 9},
        Damage{"record 0", row1, 0}, Damage{"date length", row1 + 20, 7},
        Damage{"date digits", row1 + 21, 'x'}, Damage{"two live rows", row2 + 36, 1}}) {
    SCOPED_TRACE(d.what);
    // Each case starts from the good bytes and spoils one place, so a refusal can be put down to
    // that place alone. "Two live rows" sets the state of b to live, which leaves record 7 with
    // two live rows.
    std::vector<uint8_t> bad = bytes;
    if (d.value < 0)
      bad.resize(d.at);
    else
      bad[d.at] = static_cast<uint8_t>(d.value);
    CalendarLedger out;
    EXPECT_FALSE(DecodeLedger(bad, out, why));
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
