/*
 * Plays a queue of keystrokes and screen checks into the customization screens and compares what
 * was saved with what is in force. A test first queues its script in the order the user would
 * work, then calls CustomizationModule, which uses the script up; feed.Done() afterwards shows
 * that nothing was left over. Results are read from the files and from program-wide settings such
 * as CurrentConfig, MoveDirection and ColorTable, so a value that was saved but not applied, or
 * the reverse, is noticed. The last test calls the sorting of reserved dates directly, without a
 * screen.
 */
#include "desk/modules/custom.h"

#include <functional>

#include "desk/module_rebuild_fixture.h"
#include "desk/modules/modules.h"
#include "shared/calendar/closed_days.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/date_text.h"
#include "shared/calendar/holidays.h"

namespace {
class CustomTest : public UpkeepTest {
 protected:
  // Reads the file anew rather than trusting CurrentConfig. EXPECT is used because ASSERT cannot
  // stand in a function that returns a value.
  ConfigRecord FileConfig() {
    ConfigRecord rec;
    EXPECT_EQ(ReadConfigFile(rec), 0);
    return rec;
  }
  // Queues the check, so it must be called at the point of the script where the message appears:
  // after F10 and before the next key.
  void Saved() { Expect("Saved."); }
};

TEST_F(CustomTest, EntryFormSettingsAreSavedAndInForceAtOnce) {
  feed.Type("E");
  // Enter goes on to the next field. The last value has no Enter after it, so F10 must also take
  // the field still being typed in.
  feed.Type("n").Char(13).Type("2").Char(13).Type("y").Char(13).Type("jb").Char(13).Type("1");
  feed.Ext(Scan::F10);
  Saved();
  feed.Type("Q");
  CustomizationModule();
  EXPECT_TRUE(feed.Done());

  // Starting from the built-in values lets the loop also catch a change to an item that was not
  // typed. Items count from 1, hence the inclusive bound.
  ConfigRecord expected = DeskBuiltInConfig();
  expected.Item(Cfg::UseTimeField) = "N";
  expected.Item(Cfg::AttorneyFields) = "2";
  expected.Item(Cfg::UseDefaultAttorney) = "Y";
  expected.Item(Cfg::DefaultAttorney) = "JB";
  expected.Item(Cfg::ActionLines) = "1";
  const ConfigRecord file = FileConfig();
  for (int k = 1; k <= kConfigItems; ++k) {
    EXPECT_EQ(file.Item(k).view(), expected.Item(k).view()) << "item " << k;
    EXPECT_EQ(CurrentConfig.Item(k).view(), expected.Item(k).view()) << "item " << k;
  }
  const EntryFormOptions o = EntryFormOptionsFrom(CurrentConfig);
  EXPECT_FALSE(o.UseTimeField);
  EXPECT_TRUE(o.UseDefaultAttorney);
  EXPECT_EQ(o.AttorneyFields, 2);
  EXPECT_EQ(o.ActionLines, 1);
}

TEST_F(CustomTest, DateSettingsChangeHowDatesAreShownAndMovedAtOnce) {
  feed.Type("D").Type("f").Char(13).Type("-");
  feed.Ext(Scan::F10);
  Saved();
  feed.Type("Q");
  CustomizationModule();
  EXPECT_TRUE(feed.Done());
  // Nothing is reloaded between saving and these checks: the module itself must have put the new
  // settings in force.
  EXPECT_EQ(MoveDirection, 'F');
  EXPECT_EQ(ShortDateText("910315").view(), "3-15-91");
  EXPECT_EQ(FileConfig().Item(Cfg::MoveDirection).view(), "F");
  EXPECT_EQ(FileConfig().Item(Cfg::DateSeparator).view(), "-");
}

TEST_F(CustomTest, TheHolidayCalendarIsChosenOnTheDateScreenAndEmptyMeansTheFixedTen) {
  EXPECT_EQ(CourtCalendar, HolidayCalendar::FixedTen);
  // Two Enters pass the move direction and the separator.
  feed.Type("D").Char(13).Char(13).Type("f");
  feed.Ext(Scan::F10);
  Saved();
  feed.Type("Q");
  CustomizationModule();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(FileConfig().Item(Cfg::HolidayCalendar).view(), "F");
  EXPECT_EQ(CourtCalendar, HolidayCalendar::Federal);

  // The other letters are tried through UseConfig alone, on a copy, with no screen or file
  // involved.
  ConfigRecord rec = CurrentConfig;
  rec.Item(Cfg::HolidayCalendar) = "D";
  UseConfig(rec);
  EXPECT_EQ(CourtCalendar, HolidayCalendar::FederalWithDC);
  rec.Item(Cfg::HolidayCalendar) = "";
  UseConfig(rec);
  EXPECT_EQ(CourtCalendar, HolidayCalendar::FixedTen);
}

TEST_F(CustomTest, OtherClosedDaysAreSavedInDateOrderAndMoveDueDatesAtOnce) {
  feed.Type("O");
  // April is typed before March on purpose; the file must give March back first.
  feed.Type("4/19/27").Char(13).Type("Patriots' Day").Char(13);
  feed.Type("3/31/27").Char(13).Type("Cesar Chavez Day").Char(13);
  feed.Ext(Scan::F10);
  Expect("Saved.");
  feed.Type("Q");
  CustomizationModule();
  EXPECT_TRUE(feed.Done());
  std::vector<ExtraClosedDay> days;
  ASSERT_EQ(ReadClosedDays(days), 0);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].date.view(), "270331");
  EXPECT_EQ(days[0].name.view(), "Cesar Chavez Day");
  EXPECT_EQ(days[1].name.view(), "Patriots' Day");
  // The date rules must know the new day already, without the closed days being loaded again here.
  PString<255> name;
  EXPECT_TRUE(FindHoliday("270419", name));
  EXPECT_EQ(name.view(), "Patriots' Day");
  ResetDateSettings();
}

TEST_F(CustomTest, PrinterCodesAreSavedAsTyped) {
  // The escape answer is stored as a capital, but the setup code keeps its mixed case, since
  // printers tell the letters apart.
  feed.Type("P").Char(13).Char(13).Type("27").Char(13).Type("y").Char(13).Type("(s16H");
  feed.Ext(Scan::F10);
  Saved();
  feed.Type("Q");
  CustomizationModule();
  EXPECT_TRUE(feed.Done());
  const ConfigRecord file = FileConfig();
  EXPECT_EQ(file.Item(Cfg::FormFeedCode).view(), "27");
  EXPECT_EQ(file.Item(Cfg::SetupEscape1).view(), "Y");
  EXPECT_EQ(file.Item(Cfg::SetupCode1).view(), "(s16H");
}

TEST_F(CustomTest, AFaultyValueIsExplainedAndNothingIsWrittenWhenTheUserLeaves) {
  struct Case {
    const char* screen;
    int enters;  // fields passed before the faulty one
    const char* value;
    const char* message;
  };
  // The number of Enters is also the field's index from 0: 16 on the S screen means the
  // seventeenth field. Several numbers lie just outside their range, such as 0 for 1 to 3 and 7
  // for 0 to 6.
  const Case cases[] = {
      {"E", 0, "x", "Y or N, please."},
      {"E", 1, "5", "A number from 0 to 3, please."},
      {"E", 4, "0", "A number from 1 to 3, please."},
      {"D", 0, "Q", "F or B, please."},
      {"D", 1, "7", "One character, not a digit or a space, please."},
      {"D", 2, "x", "T, F or D, please."},
      {"P", 2, "1a", "A character's number, please, or nothing."},
      {"L", 1, "x", "A number from 0 to 9, please."},
      {"S", 1, "X", "D, W, M or Y, please."},
      {"S", 16, "0", "A number from 1 to 999, please."},
      {"S", 18, "7", "A number from 0 to 6, please."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    feed.Type(c.screen);
    for (int i = 0; i < c.enters; ++i) feed.Char(13);
    // The Enter after the value is what brings up the message.
    feed.Type(c.value).Char(13);
    Expect(c.message);
    feed.Char(27);
    Expect("Leave without saving your changes? (Y/N)", 'Y');
    feed.Type("Q");
    CustomizationModule();
    EXPECT_TRUE(feed.Done());
    // No configuration file exists before the first case, so one found here would have been
    // written by leaving the screen.
    EXPECT_FALSE(TheFiles().Exists(kConfigFileName));
    for (int k = 1; k <= kConfigItems; ++k)
      EXPECT_EQ(CurrentConfig.Item(k).view(), DeskBuiltInConfig().Item(k).view());
  }
}

TEST_F(CustomTest, RuleSetsAndResponsesAreShownWithTheirMeaningAndSaved) {
  feed.Type("L");
  // Look runs at this point of the script, while the screen is up. Text takes column, row and
  // width; labels start at column 4 and values at 56.
  feed.Look([this] {
    EXPECT_EQ(con.Text(4, 5, 32), "Rule set 1 (Federal Rules): name");
    EXPECT_EQ(con.Text(56, 5, 3), "Fed");
    EXPECT_EQ(con.Text(4, 9, 46), "Rule set 2 (Local Rules): name, empty for none");
    EXPECT_EQ(con.Text(56, 11, 1), "0");  // the trademark board's mail days: none now
    EXPECT_EQ(con.Text(56, 15, 1), "5");
  });
  // Name and number alternate: one Enter reaches the number of set 1, and three more pass the name
  // and number of set 2 to reach the name of set 3.
  feed.Char(13).Type("4").Char(13).Char(13).Char(13).Type("Tx");
  feed.Ext(Scan::F10);
  Saved();
  feed.Type("S");
  feed.Look([this] {
    EXPECT_EQ(con.Text(4, 4, 24), "Special response 1: name");
    EXPECT_EQ(con.Text(56, 4, 12), "FCC Hearing ");
    EXPECT_EQ(con.Text(4, 7, 49), "  Step 1: Y calendar days + move, N business days");
    EXPECT_EQ(con.Text(56, 7, 1), "N");
    EXPECT_EQ(con.Text(4, 22, 43), "  The weekday (0 Sun 1 Mon ... 5 Fri 6 Sat)");
    EXPECT_EQ(con.Text(56, 22, 1), "1");
  });
  // Fields stand one to a row from row 4, so eighteen Enters lead to row 22, the weekday seen
  // above as 1.
  for (int i = 0; i < 18; ++i) feed.Char(13);
  feed.Type("5").Ext(Scan::F10);
  Saved();
  feed.Type("Q");
  CustomizationModule();
  EXPECT_TRUE(feed.Done());
  const ConfigRecord file = FileConfig();
  EXPECT_EQ(file.Item(Cfg::RuleSetNumber1).view(), "4");
  EXPECT_EQ(file.Item(Cfg::RuleSetName3).view(), "Tx");
  EXPECT_EQ(file.Item(Cfg::TexasResponseLast).view(), "5");
  EXPECT_EQ(CurrentConfig.Item(Cfg::TexasResponseLast).view(), "5");
  // An item nobody typed is written too, without the blank that filled up the screen text.
  EXPECT_EQ(file.Item(27).view(), "FCC Hearing");
}

TEST_F(CustomTest, TheColourMapIsShownAsTheColoursItMapsTo) {
  // Down goes to blue, colour 1; two steps right take its target from 1 to 3, cyan.
  feed.Type("C").Ext(Scan::Down).Ext(Scan::Right).Ext(Scan::Right);
  feed.Look([this] {
    EXPECT_EQ(con.Text(8, 6, 4), "Blue");
    EXPECT_EQ(con.Text(30, 6, 4), "Cyan");
    EXPECT_EQ(con.AttrAt(50, 6) & 0x0F, 3);
  });
  feed.Ext(Scan::F10);
  Saved();
  feed.Type("C").Char(27);  // unchanged: leaves without asking
  feed.Type("Q");
  CustomizationModule();
  EXPECT_TRUE(feed.Done());
  EXPECT_EQ(ColorTable[0], 0);
  EXPECT_EQ(ColorTable[1], 3);
  const ConfigItem map = FileConfig().Item(Cfg::ColorMap);
  ASSERT_EQ(map.size(), 8u);
  // Two colours share a byte, the even one in the high half: 0x03 maps 0 to 0 and 1 to 3, and 0x23
  // leaves 2 and 3 as they are.
  EXPECT_EQ(map[0], 0x03);
  EXPECT_EQ(map[1], 0x23);
}

TEST_F(CustomTest, ReservedDatesAreKeptInDateOrderEachOnce) {
  feed.Type("R").Type("12/25/91").Char(13).Type("7/4/91").Char(13).Type("12/25/91");
  feed.Ext(Scan::F10);
  Saved();
  feed.Type("R");
  feed.Look([this] {
    EXPECT_EQ(con.Text(12, 5, 8), "7/4/91  ");
    EXPECT_EQ(con.Text(12, 6, 8), "12/25/91");
    EXPECT_EQ(con.Text(12, 7, 8), std::string(8, ' '));
  });
  // Esc needs no answer here because nothing was changed since the screen was opened.
  feed.Char(27).Type("Q");
  CustomizationModule();
  EXPECT_TRUE(feed.Done());

  const std::vector<char> bytes = FileBytes(kReservedDatesFile);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(kReservedRecordBytes));
  // A slot is a length byte and six digits, so two dates fill 14 bytes. The literals are split
  // because a hex escape would otherwise swallow the digits after it.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 14), std::string("\x06"
                                                                        "910704"
                                                                        "\x06"
                                                                        "911225"));
  // Steps from one length byte to the next; zero marks an unused slot.
  for (size_t i = 14; i < bytes.size(); i += 7) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_TRUE(IsReservedDate("910704"));
  EXPECT_FALSE(IsReservedDate("910705"));
}

TEST(ReservedDateOrder, SortedAcrossTheCenturyWithEmptiesLast) {
  // Gaps between the dates and a repeated 991231 check that empties are moved to the end and
  // duplicates dropped. 000101 is in 2000 and so follows 991231, though it is smaller as text.
  ReservedDateTable in{};
  in[0] = "000101";
  in[2] = "991231";
  in[5] = "910101";
  in[7] = "991231";
  const ReservedDateTable out = SortedReservedDates(in);
  EXPECT_EQ(out[0].view(), "910101");
  EXPECT_EQ(out[1].view(), "991231");
  EXPECT_EQ(out[2].view(), "000101");
  for (size_t i = 3; i < out.size(); ++i) EXPECT_TRUE(out[i].empty());
}
}  // namespace
