/*
 * Runs the date editing window and the Add Time window on the scripted console and checks the date
 * left in the caller's variable, the key or menu state handed back and the screen. Each test
 * queues its keys first and then makes the call that uses them up, so a Look in the queue sees the
 * screen as it stands while the window waits. Dates are six digits, year, month and day: 910315 is
 * March 15, 1991.
 */
#include "desk/entry/date_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "desk/shell/shell.h"
#include "docket/docket_fixture.h"
#include "shared/platform/keys.h"
#include "shared/screen/screen_state.h"

namespace {
class DateOptionsTest : public DocketFilesTest {
 protected:
  // Copies the bytes out, so a snapshot taken before a call doesn't change when the window draws.
  std::vector<uint8_t> Screen() const { return {con.Image(), con.Image() + 4000}; }
  // Both texts are on the screen, on the same row.
  bool OnOneRow(const char* a, const char* b) const {
    int ca = 0, ra = 0, cb = 0, rb = 0;
    // Positions are compared only once both texts are found, and the first must start left of the
    // second, as a label does before its value.
    return con.Find(a, &ca, &ra) && con.Find(b, &cb, &rb) && ra == rb && ca < cb;
  }
};

TEST_F(DateOptionsTest, OptionsAdvanceOrPassTheFormsKeysBack) {
  struct Case {
    const char* what;
    std::function<void(KeyFeed&)> keys;
    // Passed as the legend argument, and also whether the Sh+TAB text must be seen while the
    // window waits.
    bool legend;
    const char* want;
    uint8_t key;
  } cases[] = {
      {"week", [](KeyFeed& f) { f.Type("w"); }, true, "910322", 13},
      {"month", [](KeyFeed& f) { f.Type("M"); }, false, "910415", 13},
      {"Esc quits the form", [](KeyFeed& f) { f.Char(27); }, true, "910315", 27},
      {"Tab goes on to the next field", [](KeyFeed& f) { f.Char(9); }, true, "910315", 9},
      {"F10 ends the form", [](KeyFeed& f) { f.Ext(Scan::F10); }, true, "910315", 26},
      {"without the legend Tab is refused", [](KeyFeed& f) { f.Char(9).Char(27); }, false, "910315",
       27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Screen();
    bool legendShown = false;
    feed.Look([&] { legendShown = con.Find("Sh+TAB Prev"); });
    c.keys(feed);
    PString<6> date("910315");
    uint8_t key = 0;
    DateEditingOptions(date, key, c.legend);
    // Where Tab is refused, one call has to take both Tab and Esc; had Tab ended the window, Esc
    // would be left in the queue.
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(date.view(), c.want);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(legendShown, c.legend);
    EXPECT_EQ(Screen(), before);  // the window is gone without a trace
  }
}

TEST_F(DateOptionsTest, EditDateTypesTheDateAtTheFormsColumn) {
  HelpContext = 'Z';
  feed.Type("e").Type("4/2/91\r");
  PString<6> date("910315");
  uint8_t key = 0;
  DateEditingOptions(date, key, true);
  EXPECT_EQ(date.view(), "910402");
  EXPECT_EQ(key, 13);
  EXPECT_EQ(con.Text(28, 14, 6), "4/2/91");
  EXPECT_EQ(HelpContext, 'Z');
}

TEST_F(DateOptionsTest, AddTimeShowsTheNewDateAndNPutsItBack) {
  HelpContext = 'T';
  bool newDateShown = false, oldDateAgain = false;
  feed.Char(9).Char(13);  // Weeks
  feed.Type("2").Char(13);
  // Two weeks from March 1 is March 15; n goes back to the old date, where Esc then leaves.
  feed.Look([&] { newDateShown = OnOneRow("New Date:", "3/15/91"); }).Type("n");
  feed.Look([&] { oldDateAgain = OnOneRow("Old Date:", "3/1/91"); }).Char(27);
  PString<6> date("910301");
  const auto before = Screen();
  AddTimeWindow(date);
  EXPECT_TRUE(feed.Done());
  EXPECT_TRUE(newDateShown);
  EXPECT_TRUE(oldDateAgain);
  EXPECT_EQ(date.view(), "910301");
  EXPECT_EQ(MenuKey, 27);
  EXPECT_EQ(HelpContext, 'T');
  EXPECT_EQ(Screen(), before);
}

TEST_F(DateOptionsTest, AddTimeConfirmsOrSubtracts) {
  struct Case {
    const char* what;
    const char* start;
    const char* count;
    uint8_t answer;
    const char* want;
  } cases[] = {
      {"five days confirmed with Y", "910301", "5", 'y', "910306"},
      {"a negative count subtracts", "910320", "-5", 13, "910315"},
      {"Esc at the question puts the date back", "910301", "5", 27, "910301"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first Enter takes the days choice, the second ends the count, and the answer goes to the
    // question. Enter there means yes: 910320 less 5 gives 910315.
    feed.Char(13).Type(c.count).Char(13).Char(c.answer);
    PString<6> date(c.start);
    AddTimeWindow(date);
    EXPECT_TRUE(feed.Done());
    EXPECT_EQ(date.view(), c.want);
  }
  // F1 at the question shows the Add Time help and asks again.
  feed.Char(13).Type("3").Char(13).Char(18).Char('y');
  PString<6> date("910301");
  AddTimeWindow(date);
  EXPECT_EQ(date.view(), "910304");
  EXPECT_EQ(HelpPages(), std::vector<int>{16});
}

TEST_F(DateOptionsTest, AResultBeforeTodayAsksAndNStartsANewPassFromIt) {
  // The result must fall before today for this question to come up: March 20 less six days is
  // March 14.
  clock.SetDate(1991, 3, 20);
  bool asked = false, oldDate = false;
  feed.Char(13).Type("-6").Char(13);
  feed.Look([&] { asked = con.Find("Due date is before today's date.  Is that OK? (Y/N)"); })
      .Type("n");
  feed.Look([&] { oldDate = OnOneRow("Old Date:", "3/14/91"); }).Char(27);
  PString<6> date("910320");
  const int bellsBefore = con.bells;
  AddTimeWindow(date);
  EXPECT_TRUE(feed.Done());
  EXPECT_TRUE(asked);
  EXPECT_TRUE(oldDate);
  EXPECT_GT(con.bells, bellsBefore);
  EXPECT_EQ(date.view(), "910314");  // Esc in a later pass keeps what earlier ones did
}
}  // namespace
