// The printer texts from the configuration, and the printer behind WXB_PRINTER.
#include "shared/platform/printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shared/listing/printer_setup.h"

namespace {

namespace fs = std::filesystem;

struct SetupCase {
  const char* name;
  std::vector<std::pair<int, const char*>> items;
  int status;
  std::string formFeed, pageEnd, setup;
};

TEST(PrinterTexts, FromConfigurationItems) {
  const std::string esc = "\x1b";
  const SetupCase cases[] = {
      {"blank", {}, 0, "", "", ""},
      {"form feed 12 and page end with escape",
       {{1, "Y"}, {2, "&l0H"}, {3, "12"}},
       0,
       "\x0c",
       esc + "&l0H",
       ""},
      {"form feed modulo 256", {{3, "266"}}, 0, "\x0a", "", ""},
      {"small y is no escape", {{1, "y"}, {2, "X"}}, 0, "", "X", ""},
      {"escape alone before an empty code", {{1, "Y"}}, 0, "", esc, ""},
      {"pieces in order A to J",
       {{4, "Yes"},
        {5, "a"},
        {6, "66"},
        {7, "67"},
        {8, "Y"},
        {9, "d"},
        {10, "69"},
        {11, "Y"},
        {12, "f"},
        {13, "71"},
        {14, "Y"},
        {15, "h"},
        {16, "Y"},
        {17, "i"},
        {18, "74"}},
       0,
       "",
       "",
       esc + "aBC" + esc + "dE" + esc + "fG" + esc + "h" + esc + "iJ"},
      {"items 14 and 16 must be Y exactly",
       {{14, "Yes"}, {15, "h"}, {16, "Yes"}, {17, "i"}},
       0,
       "",
       "",
       "hi"},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigRecord cfg = BlankConfig();
    for (auto [k, v] : c.items) cfg.Item(k) = v;
    std::string ff = "old", pe = "old", setup = "old";
    EXPECT_EQ(BuildPrinterTexts(cfg, ff, pe, setup), c.status);
    EXPECT_EQ(ff, c.formFeed);
    EXPECT_EQ(pe, c.pageEnd);
    EXPECT_EQ(setup, c.setup);
  }
}

TEST(PrinterTexts, FaultyNumbers) {
  // A faulty form feed stops before anything is built; a faulty set-up byte after the
  // page texts, with no set-up sent.
  for (int item : {6, 7, 10, 13, 18}) {
    SCOPED_TRACE(item);
    ConfigRecord cfg = BlankConfig();
    cfg.Item(3) = "12";
    cfg.Item(5) = "abc";
    cfg.Item(item) = "1x";
    std::string ff, pe, setup = "old";
    EXPECT_EQ(BuildPrinterTexts(cfg, ff, pe, setup), kFaultyConfigValue);
    EXPECT_EQ(ff, "\x0c");
    EXPECT_EQ(setup, "");
  }
  ConfigRecord cfg = BlankConfig();
  cfg.Item(3) = "x";
  cfg.Item(2) = "P";
  std::string ff = "kept", pe = "kept", setup;
  EXPECT_EQ(BuildPrinterTexts(cfg, ff, pe, setup), kFaultyConfigValue);
  EXPECT_EQ(ff, "kept");
  EXPECT_EQ(pe, "kept");
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/wxb-printer-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    const char* old = getenv("WXB_PRINTER");
    hadOld = old != nullptr;
    if (old) oldValue = old;
  }
  void TearDown() override {
    ClosePrinter();
    if (hadOld)
      setenv("WXB_PRINTER", oldValue.c_str(), 1);
    else
      unsetenv("WXB_PRINTER");
    fs::remove_all(dir);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
  bool hadOld = false;
  std::string oldValue;
};

TEST_F(PrinterTest, Destinations) {
  setenv("WXB_PRINTER", "/dev/lp1", 1);
  PrinterDestination d = CurrentPrinterDestination();
  EXPECT_FALSE(d.command);
  EXPECT_EQ(d.text, "/dev/lp1");
  setenv("WXB_PRINTER", "| lpr -P office ", 1);
  d = CurrentPrinterDestination();
  EXPECT_TRUE(d.command);
  EXPECT_EQ(d.text, "lpr -P office");
  unsetenv("WXB_PRINTER");
  d = CurrentPrinterDestination();
  EXPECT_TRUE(d.command ? d.text == "lp -o raw" : d.text == "/dev/lp0") << d.text;
}

TEST_F(PrinterTest, FileIsWrittenAnewByEachJob) {
  fs::path file = dir / "report.prn";
  setenv("WXB_PRINTER", file.c_str(), 1);
  EXPECT_TRUE(PrinterReady());
  EXPECT_FALSE(fs::exists(file)) << "asking whether it is ready creates nothing";
  ASSERT_EQ(PrinterSend("first run, a long report\r\n"), 0);
  ASSERT_EQ(ClosePrinter(), 0);
  ASSERT_EQ(PrinterSend("second"), 0);
  ASSERT_EQ(PrinterSend(" run"), 0);
  EXPECT_TRUE(PrinterOpen());
  ASSERT_EQ(ClosePrinter(), 0);
  EXPECT_EQ(Read(file), "second run");
}

// Each destination that cannot take the report says why, naming itself; a device that
// is not there is never made (no plain file appears under /dev).
TEST_F(PrinterTest, NotReadyDestinationsSayWhy) {
  fs::create_directory(dir / "folder");
  const std::string missingDevice = "/dev/wxb-no-such-printer";
  struct Case {
    std::string target, problem;
  } cases[] = {
      {(dir / "missing" / "x").string(), "no folder " + (dir / "missing").string()},
      {(dir / "folder").string(), (dir / "folder").string() + " is a folder"},
      {"|no-such-command-wxb -x", "no command no-such-command-wxb on PATH"},
      {"|/no/such/prog", "no program /no/such/prog"},
      {missingDevice, "no device " + missingDevice},
      {"/dev/shm", "/dev/shm is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    setenv("WXB_PRINTER", c.target.c_str(), 1);
    EXPECT_FALSE(PrinterReady());
    EXPECT_EQ(PrinterProblem(), c.problem);
    EXPECT_NE(PrinterSend("x"), 0);
    EXPECT_FALSE(PrinterOpen());
  }
  EXPECT_FALSE(fs::exists(missingDevice));
  // A plain file under /dev (left there by an older run) is no printer either.
  const std::string plain = "/dev/shm/wxb-plain-" + std::to_string(getpid());
  std::ofstream(plain) << "old";
  setenv("WXB_PRINTER", plain.c_str(), 1);
  EXPECT_EQ(PrinterProblem(), plain + " is not a device");
  EXPECT_NE(PrinterSend("x"), 0);
  EXPECT_EQ(Read(plain), "old");
  fs::remove(plain);
  // A character device is ready and takes the stored bytes; a file takes UTF-8.
  setenv("WXB_PRINTER", "/dev/null", 1);
  EXPECT_EQ(PrinterProblem(), "");
  EXPECT_FALSE(PrinterTakesUtf8());
  setenv("WXB_PRINTER", (dir / "r.txt").c_str(), 1);
  EXPECT_EQ(PrinterProblem(), "");
  EXPECT_TRUE(PrinterTakesUtf8());
  setenv("WXB_PRINTER", "|cat", 1);
  EXPECT_TRUE(PrinterTakesUtf8());
}

TEST_F(PrinterTest, CommandGetsTheBytesOnItsInput) {
  fs::path out = dir / "piped";
  // The report holds shell syntax; it must arrive as data, never run.
  std::string data = "$(touch " + (dir / "ran").string() + ") `x` ; | \x1b\x0c\r\n";
  std::string command = "|cat > '" + out.string() + "'";
  setenv("WXB_PRINTER", command.c_str(), 1);
  EXPECT_TRUE(PrinterReady());
  ASSERT_EQ(PrinterSend(data), 0);
  ASSERT_EQ(ClosePrinter(), 0);
  EXPECT_EQ(Read(out), data);
  EXPECT_FALSE(fs::exists(dir / "ran"));
}

TEST_F(PrinterTest, FailingCommandIsAFault) {
  // One that stops at once: its exit status is the failure; one that never reads makes
  // the writes fail rather than end the program.
  setenv("WXB_PRINTER", "|false", 1);
  int sent = PrinterSend("x");  // the command may be gone before the byte is
  EXPECT_TRUE(sent == 0 || sent == 160) << sent;
  EXPECT_EQ(ClosePrinter(), 160);
  setenv("WXB_PRINTER", "|true", 1);
  std::string big(1 << 20, 'x');
  int code = 0;
  for (int i = 0; i < 8 && code == 0; ++i) code = PrinterSend(big);
  EXPECT_EQ(code, 160);
  ClosePrinter();
}

// A print command that neither reads nor ends: the wait is told to the hook, and when
// the hook gives up the command and everything it started are ended; nothing waits on.
int hookCalls = 0;

// Processes of the group that still run (one that ended but is not yet reaped by whoever
// took it over does not count).
int LiveInGroup(pid_t group) {
  int live = 0;
  for (const auto& p : fs::directory_iterator("/proc")) {
    std::ifstream in(p.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0, pgrp = 0;
    if (rest >> state >> parent >> pgrp && pgrp == group && state != 'Z') ++live;
  }
  return live;
}

bool waitOverTold = false;
bool GiveUpAtOnce(int elapsedMs) {
  if (elapsedMs < 0) {
    waitOverTold = true;
    return true;
  }
  ++hookCalls;
  return false;
}

TEST_F(PrinterTest, AStuckCommandIsEndedWhenTheWaitIsGivenUp) {
  const fs::path pidFile = dir / "pid";
  const std::string command = "|echo $$ > '" + pidFile.string() + "'; sleep 600";
  setenv("WXB_PRINTER", command.c_str(), 1);
  SetPrinterWaitHook(GiveUpAtOnce);
  for (size_t size : {size_t{10}, size_t{4} << 20}) {  // taken by the pipe, or not
    SCOPED_TRACE(size);
    hookCalls = 0;
    waitOverTold = false;
    fs::remove(pidFile);
    const auto start = std::chrono::steady_clock::now();
    int code = PrinterSend(std::string(size, 'x'));
    if (code == 0) code = ClosePrinter();
    EXPECT_EQ(code, kPrintCommandStopped);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(waitOverTold);
    EXPECT_FALSE(PrinterOpen());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    std::ifstream in(pidFile);
    pid_t group = 0;
    ASSERT_TRUE(in >> group);
    EXPECT_EQ(LiveInGroup(group), 0) << "the command's group still runs";
  }
  SetPrinterWaitHook(nullptr);
}

}  // namespace
