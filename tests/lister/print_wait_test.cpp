// A print command that keeps the lister waiting: the report is already in memory and the
// docket let go, the wait is shown, and Esc or a stop request ends the command.
#include <sys/wait.h>

#include "lister_fixture.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/printer.h"

namespace {

// Whether another process could take the docket's lock for writing now.
bool ADeskCouldStart() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The copies of this program's lock files go; a lock it still holds stays held.
    UnlockDocket();
    _exit(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sees the waiting notice when the screen is shown, and then answers it.
class WaitWatcher : public ScriptedConsole {
 public:
  std::function<void()> onNotice;
  bool seen = false, docketFree = false;
  void Present() override {
    ScriptedConsole::Present();
    if (seen || !Find("Waiting for the print command")) return;
    seen = true;
    docketFree = !DocketFile.open && !DueDateIndex.data.open && ADeskCouldStart();
    if (onNotice) onNotice();
  }
};

TEST_F(ListerTest, AStuckPrintCommandIsShownAndEndedWithoutHoldingTheDocket) {
  MakeDocket(DailyEntries(30));
  MakeConfig();
  // The lock file a desk program would have made.
  ASSERT_TRUE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
  UnlockDocket();
  setenv("WXB_PRINTER", "|sleep 600", 1);
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "a stop request" : "Esc");
    ResetAll();
    ResetStopRequest();
    WaitWatcher watcher;
    watcher.onNotice = [&] {
      if (stop)
        RequestStop();
      else
        watcher.Char(Ascii::Esc);
    };
    SetConsole(&watcher);
    KeyFeed keys{watcher};
    keys.Char(Ascii::Esc).Char('Y');
    std::vector<std::string> seen;
    keys.Look([&] { seen.push_back(watcher.Dump()); }).Char(' ');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    SetConsole(&con);
    EXPECT_TRUE(watcher.seen);
    EXPECT_TRUE(watcher.docketFree);
    EXPECT_FALSE(PrinterOpen());
    if (stop) {
      EXPECT_TRUE(seen.empty());  // the program stopped as asked, with no more questions
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_TRUE(Shows(seen[0], "Printing stopped: the print command was ended.")) << seen[0];
    }
  }
  ResetStopRequest();
}
}  // namespace
