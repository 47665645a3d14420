// The lister's start: command line, display flags, docket files, configuration.
#include <gtest/gtest.h>

#include "lister/options.h"
#include "lister_fixture.h"
#include "shared/platform/console.h"
#include "shared/platform/docket_lock.h"
#include "support/no_hang.h"

namespace {

struct OptionCase {
  std::vector<std::string_view> args;
  bool colorAdapter;
  bool mono;
  int days;
};

TEST(ListerOptions, Table) {
  const OptionCase cases[] = {
      {{}, true, false, 14},
      {{"m"}, true, true, 0},
      {{"M"}, true, true, 0},
      {{"/D7"}, true, false, 7},
      {{"d7"}, true, false, 7},
      {{"/D7/X9"}, true, false, 7},
      {{"D1M2"}, true, true, 12},
      {{"D300"}, true, false, 44},
      {{"/d2", "1"}, true, false, 21},     // the first two arguments are joined
      {{"x", "y", "d9"}, true, false, 0},  // a third is not read
      {{"D5d7"}, true, false, 7},          // a small d is looked for first
      {{"d"}, true, false, 0},             // no digits
      {{"d3"}, false, true, 3},            // no colour adapter: monochrome
      {{}, false, false, 14},              // ... but not without arguments
  };
  for (const OptionCase& c : cases) {
    std::string label;
    for (auto a : c.args) label += "'" + std::string(a) + "' ";
    SCOPED_TRACE(label + (c.colorAdapter ? "colour" : "mono display"));
    ListerOptions o = ParseListerOptions(c.args, c.colorAdapter);
    EXPECT_EQ(o.monoScheme, c.mono);
    EXPECT_EQ(o.daysAhead, c.days);
  }
}

TEST_F(ListerTest, DisplayFlagsFromTheTerminalAndEnvironment) {
  struct Case {
    int colors;
    const char* noColor;
    std::vector<const char*> args;
    bool adapter, mono;
  };
  const Case cases[] = {{16, nullptr, {}, true, false},    {8, nullptr, {"m"}, true, true},
                        {2, nullptr, {"d5"}, false, true}, {2, nullptr, {}, false, false},
                        {16, "1", {}, true, true},         {16, "", {}, true, false}};
  MakeDocket(DailyEntries(1));
  MakeConfig();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.colors << " colours, NO_COLOR " << (c.noColor ? c.noColor : "unset"));
    ResetAll();
    con.colorCount = c.colors;
    if (c.noColor)
      setenv("NO_COLOR", c.noColor, 1);
    else
      unsetenv("NO_COLOR");
    feed.Char(Ascii::Esc).Char('N');
    EXPECT_EQ(Run(c.args), 0);
    EXPECT_EQ(ColorAdapter, c.adapter);
    EXPECT_EQ(MonoScheme, c.mono);
    // The lister's visible cursor follows the adapter, whatever the scheme.
    EXPECT_EQ(con.CursorShape(), c.adapter ? Console::kCursorColor : Console::kCursorMono);
  }
  unsetenv("NO_COLOR");
}

TEST_F(ListerTest, MissingDocketFilesEndTheRunAndCreateNothing) {
  struct Case {
    const char* name;
    bool makeData;
  };
  for (const Case& c : {Case{"no files", false}, Case{"no due-date index", true}}) {
    SCOPED_TRACE(c.name);
    if (c.makeData) {
      MakeDocket({});
      fs::remove("WXBFIL.IXD");
    }
    auto before = fs::directory_iterator(".");
    std::vector<std::string> filesBefore;
    for (auto& f : before) filesBefore.push_back(f.path().filename().string());
    screens.clear();
    Snap();
    feed.Char(' ');
    EXPECT_EQ(Run(), ExitCode::kFilesMissing);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(Shows(screens[0], "Data files missing. Punting now.")) << screens[0];
    std::vector<std::string> filesAfter;
    for (auto& f : fs::directory_iterator(".")) filesAfter.push_back(f.path().filename().string());
    // Where the data file is there, the lister locks it, making the lock file if need be:
    // a desk started meanwhile must not change the files under it.
    if (c.makeData) filesBefore.push_back("WXBFIL.LCK");
    std::sort(filesBefore.begin(), filesBefore.end());
    std::sort(filesAfter.begin(), filesAfter.end());
    EXPECT_EQ(filesAfter, filesBefore);
    EXPECT_TRUE(con.CursorVisible());
    ResetAll();
  }
}

TEST_F(ListerTest, DocketLeftOpenByAStoppedDeskIsNotListed) {
  MakeDocket(DailyEntries(3));
  MakeConfig();
  ASSERT_EQ(MarkDocketOpen(), 0);
  std::ofstream(kDocketLockName).close();  // as the stopped desk left it
  std::vector<std::pair<std::string, uintmax_t>> before;
  for (auto& f : fs::directory_iterator("."))
    before.emplace_back(f.path().filename(), f.file_size());
  screens.clear();
  Snap();
  feed.Char(' ');
  EXPECT_EQ(Run(), ExitCode::kNotClosed);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_TRUE(
      Shows(screens[0], "The docket wasn't closed properly. Start wxbdesk once to check it."))
      << screens[0];
  EXPECT_FALSE(Shows(screens[0], "Docket Report")) << screens[0];
  std::vector<std::pair<std::string, uintmax_t>> after;
  for (auto& f : fs::directory_iterator("."))
    after.emplace_back(f.path().filename(), f.file_size());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);  // the marker is left for the desk to find
}

TEST_F(ListerTest, MissingConfigurationMadeBlankOnRequest) {
  MakeDocket(DailyEntries(1));
  feed.Look([this] {
    EXPECT_TRUE(con.Find("Configuration file not located.  Make a new one? (Y/N)")) << con.Dump();
  });
  feed.Char('y');
  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  std::ifstream in("WXBCFG.DAT", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string(780, '\0'));
  ASSERT_EQ(screens.size(), 1u);
  // A blank configuration has no date separator: 4 July 1990 shows as 7490.
  EXPECT_NE(ScreenRow(screens[0], 2).find("First entry  to 7490"), std::string::npos) << screens[0];
  EXPECT_EQ(ClientsShown(screens[0]), std::vector<std::string>{"Client 01"});
}

TEST_F(ListerTest, DeclinedConfigurationListsWithBuiltInValues) {
  MakeDocket(DailyEntries(1));
  feed.Char('N');
  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(fs::exists("WXBCFG.DAT"));
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(ScreenRow(screens[0], 2).find("First entry  to 7/4/90"), std::string::npos);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ColorTable[i], i);
}

// A docket on a read-only share (or one the user may only read) lists as any other, and
// nothing is written to it.
TEST_F(ListerTest, ReadOnlyDocketIsListed) {
  MakeDocket(DailyEntries(2));
  MakeConfig();
  PosixFiles posix;
  FaultyFiles faulty(posix);
  faulty.readOnlyMedium = true;
  SetFiles(&faulty);
  Snap();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  SetFiles(nullptr);
  EXPECT_EQ(faulty.writes, 0);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(ClientsShown(screens[0]), (std::vector<std::string>{"Client 01", "Client 02"}))
      << screens[0];
}

TEST_F(ListerTest, ConfigurationWriteFailureEndsWithItsCode) {
  MakeDocket(DailyEntries(1));
  PosixFiles posix;
  FaultyFiles faulty(posix);
  faulty.failWriteAt = 1;
  faulty.failWriteCode = 101;
  SetFiles(&faulty);
  feed.Char('Y');
  EXPECT_EQ(Run(), 101);
  SetFiles(nullptr);
}

// A folder or a pipe under the name of a file the lister opens: said with its name,
// never waited on, never replaced.
TEST_F(ListerTest, NoPlainFileUnderAFileNameIsSaidNotWaitedOn) {
  for (const char* name : {"WXBCFG.DAT", "WXBFIL.DAT", "WXBFIL.IXD", "WXBFIL.LCK"}) {
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(std::string(name) + (pipe ? " pipe" : " folder"));
      MakeDocket(DailyEntries(1));
      if (std::string(name) != "WXBCFG.DAT") MakeConfig();
      fs::remove(name);
      ASSERT_TRUE(pipe ? MakePipe(name) : fs::create_directory(name));
      screens.clear();
      Snap();
      feed.Char(' ');
      int code = -1;
      ASSERT_TRUE(FinishesWithoutWaiting({name}, [&] { code = Run(); }));
      EXPECT_EQ(code, kDosNotAFile);
      ASSERT_EQ(screens.size(), 1u);
      EXPECT_TRUE(Shows(screens[0], std::string(name) + " is not a file I can use.")) << screens[0];
      EXPECT_EQ(endNotice, std::string(name) + " is not a file I can use.");
      EXPECT_TRUE(pipe ? fs::is_fifo(name) : fs::is_directory(name));
      ResetAll();
      for (auto& f : fs::directory_iterator(".")) fs::remove_all(f.path());
    }
  }
}

TEST_F(ListerTest, ColorTableFromTheColourMap) {
  MakeDocket(DailyEntries(1));
  ConfigRecord cfg = DefaultConfig();
  // Entries 0 and 1 swapped, and entry 10 shown as colour 12.
  const uint8_t map[8] = {0x10, 0x23, 0x45, 0x67, 0x89, 0xCB, 0xCD, 0xEF};
  cfg.Item(Cfg::ColorMap).Assign(std::string_view(reinterpret_cast<const char*>(map), 8));
  MakeConfig(cfg);
  uint8_t headerAttr = 0;
  feed.Look([&] { headerAttr = con.AttrAt(5, 2); });
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ColorTable[0], 1);
  EXPECT_EQ(ColorTable[1], 0);
  // The heading asks for colours (10, 0): raw 12 on raw 1.
  EXPECT_EQ(headerAttr, 0x1C);
}

}  // namespace
