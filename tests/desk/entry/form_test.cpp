/*
 * Runs the docket entry form on the scripted console and checks which fields the cursor visits,
 * the key the form ends with, the values left in the entry and the texts drawn at fixed places.
 * The navigation tests go through Drive, which queues a look at the cursor ahead of each key and
 * then draws and edits the form. What the form does depends on globals set before it is drawn,
 * such as CurrentConfig, HelpContext, DateLabel and the code pick function. The entry and key
 * members live through a whole test, so table cases put a new entry in place first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "desk/entry/entry_form.h"
#include "docket/docket_fixture.h"
#include "shared/docket/config.h"
#include "shared/platform/keys.h"
#include "shared/screen/screen_state.h"

namespace {
class EntryFormTest : public DocketFilesTest {
 protected:
  void SetUp() override {
    DocketFilesTest::SetUp();
    ResetEntryForm();
  }
  // Undoes SetUp in reverse order, so the form is reset while the base fixture still stands.
  void TearDown() override {
    ResetEntryForm();
    DocketFilesTest::TearDown();
  }
  // The counts are passed as text, "0" to "3", and the time switch as "Y" or "N", the way the
  // configuration items hold them.
  static void Config(const char* attorneys, const char* lines, const char* time) {
    CurrentConfig.Item(Cfg::AttorneyFields) = attorneys;
    CurrentConfig.Item(Cfg::ActionLines) = lines;
    CurrentConfig.Item(Cfg::UseTimeField) = time;
  }
  // Which field the form is waiting in.
  std::string Where() const {
    // Asked first because the options window takes over the date field, so the cursor position
    // wouldn't name it. A date typed in the form itself is told apart by its column, 25 or 28.
    if (con.Find("Date Editing Options")) return "date";
    const struct {
      int col, row;
      const char* name;
    } fields[] = {{25, 8, "client"}, {25, 10, "matter"}, {25, 12, "att1"},    {32, 12, "att2"},
                  {39, 12, "att3"},  {61, 12, "ref"},    {25, 14, "date@25"}, {28, 14, "date@28"},
                  {47, 14, "time"},  {25, 16, "act1"},   {25, 17, "act2"},    {25, 18, "act3"}};
    for (const auto& f : fields) {
      // Matches the first column of a field only, so a cursor further along in a field gives
      // "elsewhere".
      if (con.CursorCol() == f.col && con.CursorRow() == f.row) return f.name;
    }
    return "elsewhere";
  }
  // Each key is pressed where the form waits; the fields it waited in are recorded.
  std::vector<std::string> Drive(const std::vector<std::function<void(KeyFeed&)>>& keys) {
    // The queued looks keep a reference to this vector, which is good because EditEntry uses up
    // the queue before the function returns. One place is recorded per key, so the result is as
    // long as the key list and its last name is the field where the last key was pressed.
    std::vector<std::string> visited;
    for (const auto& k : keys) {
      feed.Look([this, &visited] { visited.push_back(Where()); });
      k(feed);
    }
    DrawEntryForm();
    EditEntry(entry, key);
    EXPECT_TRUE(feed.Done());
    return visited;
  }
  static std::function<void(KeyFeed&)> Ch(uint8_t c) {
    // Captured by value, since the function runs long after this call has returned.
    return [c](KeyFeed& f) { f.Char(c); };
  }
  static std::function<void(KeyFeed&)> Ex(uint8_t scan) {
    return [scan](KeyFeed& f) { f.Ext(scan); };
  }
  // Starts with a due date, and the cases that have one expect the Date Editing Options window at
  // the date field.
  DocketEntry entry = Dated();
  uint8_t key = 0;

  static DocketEntry Dated() {
    DocketEntry e;
    e.DueDate = "910315";
    return e;
  }
};

using V = std::vector<std::string>;

// The number of Enters equals the number of expected fields, so the last one must fall on the last
// field and end the form. With two attorneys, two action lines and no time that is eight Enters. A
// form that ended sooner would leave keys in the queue, and Drive would report it.
TEST_F(EntryFormTest, EnterVisitsTheConfiguredFieldsAndEndsOnTheLastOne) {
  struct Case {
    const char* what;
    const char *attorneys, *lines, *time;
    char mode;
    bool dated;
    V fields;
  } cases[] = {
      {"everything",
       "3",
       "3",
       "Y",
       'T',
       true,
       {"client", "matter", "att1", "att2", "att3", "ref", "date", "time", "act1", "act2", "act3"}},
      {"no attorneys, one action line",
       "0",
       "1",
       "Y",
       'T',
       true,
       {"client", "matter", "ref", "date", "time", "act1"}},
      {"two attorneys, no time",
       "2",
       "2",
       "N",
       'T',
       true,
       {"client", "matter", "att1", "att2", "ref", "date", "act1", "act2"}},
      {"date-only mode Z types the date at column 28",
       "3",
       "3",
       "Y",
       'Z',
       false,
       {"client", "matter", "att1", "att2", "att3", "ref", "date@28"}},
      {"date-only mode M skips time and actions",
       "1",
       "3",
       "Y",
       'M',
       true,
       {"client", "matter", "att1", "ref", "date"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config(c.attorneys, c.lines, c.time);
    // Set in each case, 'T' included, because the mode is a global and would otherwise carry over
    // from the case before.
    HelpContext = static_cast<uint8_t>(c.mode);
    entry = c.dated ? Dated() : DocketEntry();
    std::vector<std::function<void(KeyFeed&)>> keys(c.fields.size(), Ch(13));
    EXPECT_EQ(Drive(keys), c.fields);
    EXPECT_EQ(key, 13);
    if (!c.dated) {
      EXPECT_EQ(entry.DueDate.view(), "910301");  // mode Z: an empty date is today
    }
  }
}

TEST_F(EntryFormTest, MovesBetweenFields) {
  struct Case {
    const char* what;
    const char* lines;
    // Key number n is pressed in field number n. In the round trip, seven Tabs lead from the
    // client to the time, Enter goes on to act1, Tab goes round to the client, Shift-Tab returns
    // to act1, and Enter there ends the form with 13. A key that is refused shows as the same
    // field twice, like the matter after F9.
    std::vector<std::function<void(KeyFeed&)>> keys;
    V fields;
    uint8_t key;
  } cases[] = {
      {"Shift-Tab on the client goes to the last action line",
       "3",
       {Ex(Scan::ShiftTab), Ch(27)},
       {"client", "act3"},
       27},
      {"Shift-Tab walks every field back, in the order Tab walks them",
       "3",
       {Ex(Scan::ShiftTab), Ex(Scan::ShiftTab), Ex(Scan::ShiftTab), Ex(Scan::ShiftTab),
        Ex(Scan::ShiftTab), Ex(Scan::ShiftTab), Ex(Scan::ShiftTab), Ex(Scan::ShiftTab),
        Ex(Scan::ShiftTab), Ex(Scan::ShiftTab), Ex(Scan::ShiftTab), Ch(27)},
       {"client", "act3", "act2", "act1", "time", "date", "ref", "att3", "att2", "att1", "matter",
        "client"},
       27},
      {"Shift-Tab on the client with one action line",
       "1",
       {Ex(Scan::ShiftTab), Ex(Scan::ShiftTab), Ch(27)},
       {"client", "act1", "time"},
       27},
      {"Tab on the last field goes round to the client, Enter there ends",
       "1",
       {Ch(9), Ch(9), Ch(9), Ch(9), Ch(9), Ch(9), Ch(9), Ch(13), Ch(9), Ex(Scan::ShiftTab), Ch(13)},
       {"client", "matter", "att1", "att2", "att3", "ref", "date", "time", "act1", "client",
        "act1"},
       13},
      {"F10 ends the form from any field",
       "3",
       {Ch(9), Ch(9), Ex(Scan::F10)},
       {"client", "matter", "att1"},
       26},
      {"F9 outside the client field is no exit key",
       "3",
       {Ch(9), Ex(Scan::F9), Ch(27)},
       {"client", "matter", "matter"},
       27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Config("3", c.lines, "Y");
    entry = Dated();
    EXPECT_EQ(Drive(c.keys), c.fields);
    EXPECT_EQ(key, c.key);
  }
}

TEST_F(EntryFormTest, DefaultAttorneyAndUpperCase) {
  CurrentConfig.Item(Cfg::UseDefaultAttorney) = "Y";
  CurrentConfig.Item(Cfg::DefaultAttorney) = "JB";
  std::string shownOnReturn;
  feed.Type("acme\r\r");
  // The two Enters above passed the client and the matter, so this is the first attorney field. F2
  // clears it before Tab leaves, which makes the default's return after Shift-Tab something the
  // form had to put back.
  feed.Look([&] { EXPECT_EQ(con.Text(25, 12, 3), "JB "); }).Ext(Scan::F2).Char(9);
  feed.Type("kl").Ext(Scan::ShiftTab);
  feed.Look([&] { shownOnReturn = con.Text(25, 12, 3); }).Ext(Scan::F10);
  DrawEntryForm();
  EditEntry(entry, key);
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(shownOnReturn, "JB ");  // put back each time the cursor enters the field
  EXPECT_EQ(entry.Client.view(), "acme");
  EXPECT_EQ(entry.Attorneys[0].view(), "JB");
  // Typed as "kl": attorneys are turned to upper case, while the client "acme" stays as typed.
  EXPECT_EQ(entry.Attorneys[1].view(), "KL");
  EXPECT_EQ(con.Text(32, 12, 3), "KL ");
  EXPECT_EQ(key, 26);
}

void PickWithMatter(DocketEntry& e, uint8_t& key) {
  e.Client = "Picked Client";
  e.Matter = "Picked Matter";
  key = 13;
}
void PickClientOnly(DocketEntry& e, uint8_t& key) {
  e.Client = "Picked Client";
  key = 9;
}
// Reports Enter but fills in nothing, so the form can't go on from the key alone and has to see
// that the client is still empty.
void PickNothing(DocketEntry&, uint8_t& key) {
  key = 13;
}

TEST_F(EntryFormTest, CodePickMovesByWhatWasFilledIn) {
  struct Case {
    const char* what;
    // May be nullptr, in which case F9 must still bring the cursor back to the client.
    CodePickFunction pick;
    const char* typed;
    V fields;
    uint8_t key;
  } cases[] = {
      {"client and matter: on to the due date", PickWithMatter, "", {"client", "date"}, 27},
      {"client only: on to the matter", PickClientOnly, "", {"client", "matter"}, 27},
      {"nothing and no client: back to the client", PickNothing, "", {"client", "client"}, 27},
      {"leaving the pick with a client typed: back to the client",
       nullptr,
       "x",
       {"client", "client"},
       27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCodePickFunction(c.pick);
    entry = Dated();
    std::vector<std::function<void(KeyFeed&)>> keys = {
        [&c](KeyFeed& f) { f.Type(c.typed).Ext(Scan::F9); }};
    // The field reached after the pick needs a key of its own, both to be recorded by Drive and to
    // leave the form.
    if (c.fields.size() > 1) keys.push_back(Ch(27));
    EXPECT_EQ(Drive(keys), c.fields);
    EXPECT_EQ(key, c.key);
  }
  // The form was drawn again with the picked values.
  SetCodePickFunction(PickWithMatter);
  entry = Dated();
  std::string shown;
  // The look runs after the pick and before Esc, while the form waits again; column 25, row 10 is
  // where the matter starts.
  feed.Ext(Scan::F9).Look([&] { shown = con.Text(25, 10, 13); }).Char(27);
  DrawEntryForm();
  EditEntry(entry, key);
  EXPECT_EQ(shown, "Picked Matter");
}

TEST_F(EntryFormTest, CheckEntryRules) {
  struct Case {
    // Equal attorneys are refused even with a blank between them, as in AB, blank, AB. Two blanks
    // don't count as equal, so blank, AB, blank passes, and with no attorney fields configured
    // none is asked for.
    const char *client, *date, *a1, *a2, *a3, *attorneyFields;
    const char* message;  // nullptr: passes
  } cases[] = {
      {"", "910315", "AB", "", "", "3", "I need a Client and Date."},
      {"Acme", "", "AB", "", "", "3", "I need a Client and Date."},
      {"Acme", "910315", "", "", "", "3", "I need at least one Attorney."},
      {"Acme", "910315", "", "", "", "0", nullptr},
      {"Acme", "910315", "AB", "", "AB", "3", "Let's have different Attorneys, please."},
      {"Acme", "910315", "AB", "CD", "CD", "3", "Let's have different Attorneys, please."},
      {"Acme", "910315", "", "AB", "", "3", nullptr},
      {"Acme", "910315", "", "", "", "1", "I need at least one Attorney."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.client) + "/" + c.date + "/" + c.a1 + "," + c.a2 + "," + c.a3);
    CurrentConfig.Item(Cfg::AttorneyFields) = c.attorneyFields;
    DocketEntry e;
    e.Client = c.client;
    e.DueDate = c.date;
    e.Attorneys[0] = c.a1;
    e.Attorneys[1] = c.a2;
    e.Attorneys[2] = c.a3;
    std::string seen;
    if (c.message) {
      feed.Look([&] { seen = con.Find(c.message) ? c.message : "(other text)"; }).Type(" ");
    }
    // Starts as the opposite of the expected answer, so CheckEntry has to set it in both
    // directions and can't pass by leaving it alone.
    bool ok = !c.message;
    CheckEntry(e, ok);
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(ok, c.message == nullptr);
    if (c.message) {
      EXPECT_EQ(seen, c.message);
    }
  }
}

TEST_F(EntryFormTest, FormTextsKeyBarsAndValues) {
  CurrentConfig.Item(Cfg::UseTimeField) = "Y";
  DrawEntryForm();
  const struct {
    int col, row;
    const char* text;
  } fixed[] = {{33, 2, " Wexlarbourne "}, {31, 4, "Docket Entry Form"},
               {13, 8, "Client:"},        {13, 10, "Matter:"},
               {13, 12, "Attorneys:"},    {50, 12, "Ref. No.:"},
               {13, 14, "Due Date:"},     {40, 14, "Time:"},
               {13, 16, "Action:"},       {2, 23, "F1 Help"},
               {14, 23, "F2 Clear"},      {27, 23, "F10 Done"},
               {56, 23, "Sh+TAB Prev"},   {72, 23, "Esc Quit"}};
  for (const auto& f : fixed) {
    EXPECT_EQ(con.Text(f.col, f.row, static_cast<int>(std::strlen(f.text))), f.text) << f.text;
  }
  EXPECT_EQ(con.Text(40, 23, 12), "\x11\xd9, TAB Next");
  EXPECT_FALSE(con.Find("F9"));

  // F9 Code goes in at column 23 and the keys between the ends make room: F2 moves from 14 to 12,
  // F10 from 27 to 33 and Sh+TAB from 56 to 58, while F1 and Esc stay.
  ShowKeyBar(true);
  const struct {
    int col;
    const char* text;
  } withCode[] = {{2, "F1 Help"},   {12, "F2 Clear"},           {23, "F9 Code"},
                  {33, "F10 Done"}, {44, "\x11\xd9, TAB Next"}, {58, "Sh+TAB Prev"},
                  {72, "Esc Quit"}};
  for (const auto& f : withCode) {
    EXPECT_EQ(con.Text(f.col, 23, static_cast<int>(std::strlen(f.text))), f.text) << f.text;
  }

  DocketEntry e;
  e.Client = "Smith & Jones Ltd";
  e.Matter = "Patent appeal";
  e.Attorneys[0] = "JB";
  e.Attorneys[2] = "XY";  // shown whatever the configuration says
  e.RefNo = "A-1234";
  e.DueDate = "910305";
  e.DueTime = "P 2:30";
  e.Action[2] = "Third line";
  ShowEntry(e);
  EXPECT_EQ(con.Text(25, 8, 17), "Smith & Jones Ltd");
  // The third attorney keeps its own column, 39, with the empty second field left blank at 32.
  EXPECT_EQ(con.Text(25, 12, 17), "JB            XY ");
  EXPECT_EQ(con.Text(61, 12, 6), "A-1234");
  EXPECT_EQ(con.Text(25, 14, 8), "3/5/91  ");
  // The stored time has its half of the day in front, and the form shows it behind: "P 2:30"
  // becomes " 2:30 PM".
  EXPECT_EQ(con.Text(47, 14, 8), " 2:30 PM");
  EXPECT_EQ(con.Text(25, 18, 10), "Third line");

  ClearEntryValues();
  for (int row : {8, 10, 16, 17, 18}) {
    EXPECT_EQ(con.Text(25, row, 56), std::string(56, ' ')) << row;
  }
  // Blanking must stop short of the next label on a shared row: 25 columns from 25 end at 49,
  // before "Ref. No.:" at 50, and the date's 15 end at 39, before "Time:" at 40.
  EXPECT_EQ(con.Text(25, 12, 25), std::string(25, ' '));
  EXPECT_EQ(con.Text(61, 12, 20), std::string(20, ' '));
  EXPECT_EQ(con.Text(25, 14, 15), std::string(15, ' '));
  EXPECT_EQ(con.Text(47, 14, 34), std::string(34, ' '));
  EXPECT_EQ(con.Text(50, 12, 9), "Ref. No.:");  // labels stay
  EXPECT_EQ(con.Text(40, 14, 5), "Time:");
}

TEST_F(EntryFormTest, DateOnlyModeLabelsAndColumn) {
  HelpContext = 'Z';
  // Has to be set before the form is drawn; the form adds the colon itself.
  DateLabel = "Reminder";
  CurrentConfig.Item(Cfg::UseTimeField) = "N";
  DrawEntryForm();
  EXPECT_EQ(con.Text(13, 14, 9), "Reminder:");
  EXPECT_FALSE(con.Find("Action:"));
  EXPECT_FALSE(con.Find("Time:"));
  DocketEntry e;
  e.DueDate = "911231";
  ShowEntry(e);
  // In this mode the value starts at 28 and not at 25, the same column where the date is typed.
  EXPECT_EQ(con.Text(28, 14, 8), "12/31/91");
}
}  // namespace
