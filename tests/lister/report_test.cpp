// The printed report, captured through WXB_PRINTER in a file.
#include <gtest/gtest.h>

#include "lister_fixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    size_t crlf = text.find("\r\n", at);
    if (crlf == std::string::npos) {
      out.push_back(text.substr(at));
      return out;
    }
    out.push_back(text.substr(at, crlf - at));
    at = crlf + 2;
  }
}

// Entries printed on each page, pages split at the "Page No." headers.
std::vector<int> EntriesPerPage(const std::string& printout) {
  std::vector<int> pages{0};
  for (const std::string& line : Lines(printout)) {
    if (line.rfind("     Page No. ", 0) == 0) pages.push_back(0);
    if (line.find("Rec: ") != std::string::npos) ++pages.back();
  }
  return pages;
}

const std::string kRule = "     " + std::string(75, '*');

std::string TitleLines() {
  return std::string(31, ' ') + "Wexlarbourne Report\r\n \r\n \r\n" +
         "     Printed on:  6/20/90\r\n" + "     Listing by Due Date:  First entry  to 7/4/90\r\n" +
         kRule + "\r\n \r\n \r\n";
}

ConfigRecord ConfigWith(std::initializer_list<std::pair<int, const char*>> items) {
  // Blank but for the date separator, so that dates read as they do in the desk.
  ConfigRecord cfg = BlankConfig();
  cfg.Item(Cfg::DateSeparator) = "/";
  for (auto [k, v] : items) cfg.Item(k) = v;
  return cfg;
}

class ReportTest : public ListerTest {
 protected:
  // Leaves the list with Esc and answers Y to the print question.
  int PrintAll() {
    feed.Char(Ascii::Esc).Char('Y');
    return Run();
  }
};

TEST_F(ReportTest, WholeReportOfTwoEntries) {
  DocketEntry e = TestEntry("900605", "Acme Widgets", 2, "A 9:05");
  e.Attorneys[1] = "KLM";
  DocketEntry bare = TestEntry("900606", "Bare");
  bare.Attorneys[0] = "";
  bare.RefNo = "";
  MakeDocket({e, bare});
  MakeConfig(ConfigWith({}));
  EXPECT_EQ(PrintAll(), 0);
  std::string b18(18, ' ');
  std::string expected = TitleLines() + "     6/5/90" + std::string(7, ' ') + "Acme Widgets\r\n" +
                         b18 + "Matter of Acme Widgets\r\n" + std::string(7, ' ') + " 9:05 AM" +
                         std::string(3, ' ') + "File the answer\r\n" + b18 + "and serve it\r\n" +
                         b18 + "by hand\r\n" + b18 + "Attys:  JB   KLM   " + std::string(10, ' ') +
                         "Ref: R-1" + std::string(15, ' ') + "Rec: 1\r\n \r\n" + "     6/6/90" +
                         std::string(7, ' ') + "Bare\r\n" + b18 + "Matter of Bare\r\n" + b18 +
                         "File the answer\r\n" + b18 + "Attys:" + std::string(8 + 15, ' ') +
                         "Ref: " + std::string(18, ' ') + "Rec: 2\r\n \r\n" + " \r\n \r\n" + kRule +
                         "\r\n" + std::string(33, ' ') + "List Completed\r\n" + kRule + "\r\n";
  EXPECT_EQ(Printout(), expected);
}

// Control bytes stored in an entry's texts reach the printer replaced; the configured
// printer codes still go out as codes.
TEST_F(ReportTest, StoredControlBytesArePrintedReplaced) {
  DocketEntry e = TestEntry("900605", "Title\x1b]2;pwned\x07");
  e.Matter = "back\b\b\b\bspaced";
  e.Action[0] = "\x1b[2JWiped";
  e.RefNo = "R\r\n\x0c\x7f";
  MakeDocket({e});
  MakeConfig(ConfigWith({{1, "Y"}, {2, "&l0H"}, {3, "12"}}));
  EXPECT_EQ(PrintAll(), 0);
  std::string out = Printout();
  EXPECT_NE(out.find("Title?]2;pwned?\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("back????spaced\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("?[2JWiped\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Ref: R????"), std::string::npos) << out;
  // What is left of the control bytes: line ends, and the page end and form feed codes.
  const std::string codes = "\x1b&l0H\x0c";
  ASSERT_NE(out.find(codes), std::string::npos) << out;
  out.erase(out.find(codes), codes.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<uint8_t>(out[i]);
    if (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
      ++i;
      continue;
    }
    EXPECT_FALSE(c < 0x20 || c == 0x7F) << "byte " << int{c} << " at " << i;
  }
}

TEST_F(ReportTest, PagesOfNineThenTen) {
  struct Case {
    int entries;
    std::vector<int> pages;
  };
  for (const Case& c : {Case{25, {9, 10, 6}}, Case{19, {9, 10}}, Case{9, {9}}}) {
    SCOPED_TRACE(c.entries);
    MakeDocket(DailyEntries(c.entries));
    MakeConfig(DefaultConfig());
    EXPECT_EQ(PrintAll(), 0);
    std::string out = Printout();
    EXPECT_EQ(EntriesPerPage(out), c.pages) << out;
    std::vector<std::string> lines = Lines(out);
    for (size_t page = 2; page <= c.pages.size(); ++page) {
      std::string header = "     Page No. " + std::to_string(page);
      auto at = std::find(lines.begin(), lines.end(), header);
      ASSERT_NE(at, lines.end()) << header;
      // The page before ends with the (empty) page-end code and the form feed as lines,
      // and the header goes on with the range and a rule.
      EXPECT_EQ(*(at - 2), "");
      EXPECT_EQ(*(at - 1), "\x0c");
      EXPECT_EQ(*(at + 1), "     Listing by Due Date:  First entry  to 7/4/90");
      EXPECT_EQ(*(at + 2), kRule);
    }
    EXPECT_NE(out.find("List Completed"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 3), "\r\n\x0c") << "trailer ends with the form feed";
    ClosePrinter();
    ResetAll();
  }
}

TEST_F(ReportTest, PageEndCodeWithEscapeEndsEveryPage) {
  MakeDocket(DailyEntries(12));
  // 'Yes' counts as Y in item 1, which is kept to its first character.
  MakeConfig(ConfigWith(
      {{Cfg::PageEndEscape, "Yes"}, {Cfg::PageEndCode, "&l0H"}, {Cfg::FormFeedCode, "12"}}));
  EXPECT_EQ(PrintAll(), 0);
  std::string out = Printout();
  EXPECT_NE(out.find(" \r\n\x1b&l0H\r\n\x0c\r\n     Page No. 2\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 8), "\r\n\x1b&l0H\x0c");
}

TEST_F(ReportTest, BlankConfigurationSendsNoCodes) {
  MakeDocket(DailyEntries(12));
  MakeConfig(BlankConfig());
  EXPECT_EQ(PrintAll(), 0);
  std::string out = Printout();
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find('\x0c'), std::string::npos);
  EXPECT_EQ(out.rfind(std::string(31, ' ') + "Wexlarbourne Report", 0), 0u)
      << "nothing before the title";
  EXPECT_NE(out.find(" \r\n\r\n\r\n     Page No. 2\r\n"), std::string::npos);
  EXPECT_EQ(EntriesPerPage(out), (std::vector<int>{9, 3}));
}

TEST_F(ReportTest, SetUpCodesGoOutAtStartAndBeforeTheReport) {
  MakeDocket(DailyEntries(1));
  MakeConfig(
      ConfigWith({{Cfg::SetupEscape1, "Y"}, {Cfg::SetupCode1, "E"}, {Cfg::SetupByte1a, "27"}}));
  EXPECT_EQ(PrintAll(), 0);
  std::string setup =
      "\x1b"
      "E\x1b";
  EXPECT_EQ(Printout().rfind(setup + setup + TitleLines(), 0), 0u) << Printout();

  // A run that prints nothing sends nothing: the last report stays in its file.
  std::string last = Printout();
  ResetAll();
  feed.Char(Ascii::Esc).Char('N');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Printout(), last);
}

TEST_F(ReportTest, FaultyFormFeedPrintsTheTitleOnly) {
  MakeDocket(DailyEntries(3));
  MakeConfig(ConfigWith({{Cfg::FormFeedCode, "x"}}));
  int messages = 0;
  auto faulty = [&] { messages += con.Find("Faulty value in Configuration Table"); };
  feed.Look(faulty).Char(' ');  // at start: the message is all that happens
  feed.Char(Ascii::Esc).Char('Y');
  feed.Look(faulty).Char(' ');  // again when the report starts
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(messages, 2);
  EXPECT_EQ(Printout(), TitleLines());
}

TEST_F(ReportTest, EscDuringPrintingAbortsAfterTheCurrentEntry) {
  MakeDocket(DailyEntries(12));
  MakeConfig(DefaultConfig());
  feed.Char(Ascii::Esc);
  feed.Burst([](ScriptedConsole& k) { k.Char('Y').Char(Ascii::Esc); });
  EXPECT_EQ(Run(), 0);
  std::string out = Printout();
  EXPECT_EQ(EntriesPerPage(out), std::vector<int>{1});
  EXPECT_NE(out.find(std::string(33, ' ') + "List Aborted\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 3), "\r\n\x0c");
}

TEST_F(ReportTest, PrinterNotReady) {
  MakeDocket(DailyEntries(2));
  MakeConfig(DefaultConfig());
  std::string offline = (dir_ / "no-such-folder" / "lp").string();
  setenv("WXB_PRINTER", offline.c_str(), 1);
  feed.Char(Ascii::Esc).Char('Y');
  // Any key but Esc asks again; the printer comes on before the second key.
  feed.Look([this] {
    EXPECT_TRUE(con.Find("Your printer is not ready.")) << con.Dump();
    // The second line says what is wrong, with the end of the long path.
    EXPECT_TRUE(con.Find("no-such-folder")) << con.Dump();
    EXPECT_TRUE(con.Find("...")) << con.Dump();
  });
  feed.Char(' ');
  feed.Look([this] {
    EXPECT_TRUE(con.Find("Press Esc to bail out."));
    setenv("WXB_PRINTER", printout_.c_str(), 1);
  });
  feed.Char('x');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(EntriesPerPage(Printout()), std::vector<int>{2});

  ResetAll();
  fs::remove(printout_);
  setenv("WXB_PRINTER", offline.c_str(), 1);
  feed.Char(Ascii::Esc).Char('Y').Char(Ascii::Esc);
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(fs::exists(printout_));
  EXPECT_TRUE(feed.Done());
}

// Accented letters are stored in the PC character set; a report into a file reads as
// UTF-8 while a device gets the stored bytes.
TEST_F(ReportTest, AccentedLettersAreUtf8InAFileAndStoredBytesOnADevice) {
  DocketEntry e = TestEntry("900605", "Mu\xA4oz, Jos\x82");
  MakeDocket({e});
  MakeConfig(ConfigWith({}));
  EXPECT_EQ(PrintAll(), 0);
  EXPECT_NE(Printout().find("Mu\u00f1oz, Jos\u00e9\r\n"), std::string::npos) << Printout();

  std::vector<std::string> sent;
  static std::vector<std::string>* out;
  out = &sent;
  ResetAll();
  ListerKit.printer = {[] { return true; },
                       [](std::string_view b) {
                         out->emplace_back(b);
                         return 0;
                       },
                       "the test device", [] { return false; }};
  EXPECT_EQ(PrintAll(), 0);
  std::string all;
  for (const std::string& s : sent) all += s;
  EXPECT_NE(all.find("Mu\xA4oz, Jos\x82\r\n"), std::string::npos);
}

TEST_F(ReportTest, PrinterFailureEndsTheProgramWithItsCode) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  MakeDocket(DailyEntries(2));
  MakeConfig(BlankConfig());
  setenv("WXB_PRINTER", "/dev/full", 1);
  EXPECT_EQ(PrintAll(), 101);
  EXPECT_EQ(endNotice, "the printer failed (error 101); the report is not complete.");
}

}  // namespace
