/*
 * Types at the time field through EnterTime and checks the stored text, the key that ended the
 * entry and the screen. Key scripts are functions that fill the feed: T turns a string into keys,
 * Box answers a message and Then joins two scripts. Run queues its script before calling
 * EnterTime, which takes the keys as it waits for them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "desk/entry/time_entry.h"
#include "docket/docket_fixture.h"
#include "shared/platform/keys.h"
#include "shared/screen/screen_state.h"

namespace {
using Keys = std::function<void(KeyFeed&)>;

class EnterTimeTest : public DocketFilesTest {
 protected:
  // Runs EnterTime on the form's placement and notes every message box it shows.
  std::string Run(const char* start, const Keys& keys,
                  TimePlacement at = TimePlacement::EntryForm) {
    keys(feed);
    PString<6> time(start);
    EnterTime(time, key, at);
    EXPECT_TRUE(feed.Done()) << "keys left over";
    return time.str();
  }
  // A key answering a message box, after checking that the box says `text`.
  Keys Box(const char* text) {
    // The check runs while the box waits, before the blank answers it. The lambdas keep the bare
    // pointer, so text must outlive them, as a literal does.
    return [this, text](KeyFeed& f) {
      f.Look([this, text] { EXPECT_TRUE(con.Find(text)) << text << "\n" << con.Dump(); }).Type(" ");
    };
  }
  uint8_t key = 0;
};

// Enter, Tab and Esc pass through as plain characters; the three marks stand for keys sent by scan
// code and so cannot be typed as text.
Keys T(const char* chars) {
  return [chars](KeyFeed& f) {
    for (const char* c = chars; *c; ++c) {
      if (*c == '|') {
        f.Ext(Scan::F10);
      } else if (*c == '~') {
        f.Ext(Scan::F2);
      } else if (*c == '<') {
        f.Ext(Scan::ShiftTab);
      } else {
        f.Char(static_cast<uint8_t>(*c));
      }
    }
  };
}
Keys Then(Keys a, Keys b) {
  return [a, b](KeyFeed& f) {
    a(f);
    b(f);
  };
}

// A time is stored letter first: 9, then 5, then Enter on the proposed letter gives A 9:05. A new
// or changed hour brings a proposal, so P 8:30 with 9 typed becomes A 9:30, while P 9:15 passed
// through keeps its P.
TEST_F(EnterTimeTest, PartsBuildTheStoredTime) {
  struct Case {
    const char* what;
    const char* start;
    const char* keys;  // '|' F10, '<' Shift-Tab, '~' F2
    const char* want;
    // The key that ended the entry: 13 Enter, 9 Tab, 27 Esc, 26 for F10.
    uint8_t key;
  } cases[] = {
      {"morning proposed for 9", "", "9\r5\r\r", "A 9:05", 13},
      {"afternoon proposed for 3", "", "3\r0\r\r", "P 3:00", 13},
      {"12 proposes A", "", "12\r30\r\r", "A12:30", 13},
      {"typed 00 stays 00", "", "00\r15\r\r", "P00:15", 13},
      {"59 minutes accepted", "", "11\r59\r\r", "A11:59", 13},
      {"letter typed over the proposal", "", "8\r\rp\r", "P 8:00", 13},
      {"an empty time left with Enter stays empty", "", "\r", "", 13},
      {"an hour emptied with F2 clears the time", "P 2:30", "~\t", "", 9},
      {"F10 in the hour of an empty time completes it", "", "9|", "A 9:00", 26},
      {"F10 in the minutes completes the letter", "", "3\r4|", "P 3:04", 26},
      {"Shift-Tab to the letter skips the minutes", "", "9<\r", "A 9:00", 13},
      {"F10 keeps a stored letter", "P 2:30", "|", "P 2:30", 26},
      {"passing the letter keeps a stored letter", "P 8:30", "\t\t\r", "P 8:30", 13},
      {"noon passed through stays noon", "P12:00", "\r\r\r", "P12:00", 13},
      {"an evening hour passed through stays PM", "P 9:15", "\r\r\r", "P 9:15", 13},
      {"an hour typed again unchanged keeps the letter", "P11:00", "11\r\r\r", "P11:00", 13},
      {"a changed hour gets the proposal", "P 8:30", "9\t\t\r", "A 9:30", 13},
      {"F10 after a changed hour proposes for it", "A 9:00", "3|", "P 3:00", 26},
      {"Esc in the minutes keeps the old time", "A 9:05", "\t4\x1b", "A 9:05", 27},
      {"Esc in the letter keeps the old time", "", "9\r5\r\x1b", "", 27},
      {"Tab on the letter goes round to the hour", "", "9\t5\t\t4\r\r\r", "P 4:05", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // EnterTime must leave the help context as it found it, however the entry ends.
    HelpContext = 'T';
    EXPECT_EQ(Run(c.start, T(c.keys)), c.want);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(HelpContext, 'T');
  }
}

TEST_F(EnterTimeTest, OutOfRangePartsAreRefusedAndTypedAgain) {
  EXPECT_EQ(Run("", Then(T("13\r"), Then(Box("Twelve hours at a time, please."), T("1\r7\r\r")))),
            "P 1:07");
  // The sign is refused even with a value of 0, while 00 is accepted as an hour in the table
  // above.
  EXPECT_EQ(Run("", Then(T("-0\r"), Then(Box("Twelve hours at a time, please."), T("2\r\r\r")))),
            "P 2:00");
  EXPECT_EQ(Run("", Then(T("9\r60\r"), Then(Box("Let's stick to 60-minute hours."), T("59\r\r")))),
            "A 9:59");
  EXPECT_EQ(Run("", Then(T("9\r\rx\r"), Then(Box("AM or PM, you twit."), T("p\r")))), "P 9:00");
}

TEST_F(EnterTimeTest, BothPlacementsShowTheTimeInTheirColours) {
  Run("", T("9\r5\r\r"));
  EXPECT_EQ(con.Text(47, 14, 8), " 9:05 AM");
  // The attribute's high half is the background, the low half the text: 0x0B is 11 on 0, and 0x14
  // below is 4 on 1.
  for (int col = 47; col < 54; ++col) EXPECT_EQ(con.AttrAt(col, 14), 0x0B) << col;

  Run("", T("3\r0\r\r"), TimePlacement::Window);
  EXPECT_EQ(con.Text(38, 5, 8), " 3:00 PM");
  for (int col = 38; col < 45; ++col) EXPECT_EQ(con.AttrAt(col, 5), 0x14) << col;
}
}  // namespace
