// The docket lock between programs: a lock that cannot be taken turns the program away
// with a message, a lock file removed under a running desk lets nobody in beside it, a
// lister keeps a desk out even where it had to make the lock file, and whoever is turned
// away is told who has the docket.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "durability/durability_fixture.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/keys.h"
#include "shared/screen/colors.h"
#include "shared/screen/lock_message.h"

namespace {
namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Another program on the same docket: a child process with the lock code's state of its
// own, told over a pipe what to do and answering a line each time. Made before this
// process takes the lock (it would inherit it otherwise).
class AnotherProgram {
 public:
  // asAnotherUser: as the user "nobody" where the tests run as root, so that a file
  // mode keeps it out.
  explicit AnotherProgram(bool asAnotherUser = false) {
    int down[2], up[2];
    EXPECT_EQ(::pipe(down), 0);
    EXPECT_EQ(::pipe(up), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      Serve(down[0], up[1], asAnotherUser);
      ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    to_ = down[1];
    from_ = up[0];
  }
  ~AnotherProgram() {
    ::close(to_);  // the child ends at the end of its orders
    ::close(from_);
    ::waitpid(pid_, nullptr, 0);
  }

  // X: lock as the desk, J: the same for a Clean-Up, B: a brief change, S: lock as the
  // lister, I: the desk's watch, U: unlock.
  std::string Ask(char order) {
    if (::write(to_, &order, 1) != 1) return "no answer";
    std::string line;
    char c;
    while (::read(from_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

 private:
  static void Serve(int in, int out, bool asAnotherUser) {
    if (asAnotherUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return;
    char order;
    while (::read(in, &order, 1) == 1) {
      std::string reply;
      switch (order) {
        case 'X':
        case 'J':
        case 'S': {
          const bool desk = order != 'S';
          SetDocketJob(order == 'J' ? "Clean-Up" : "");
          if (LockDocket(desk ? DocketLockMode::Exclusive : DocketLockMode::Shared,
                         desk ? "wxbdesk" : "wxblist", kDocketDataName))
            reply = "granted";
          else
            reply = "refused: " + DocketLockRefusalText() + " | " + DocketLockHolder();
          break;
        }
        case 'I':
          reply = DocketLockIntact() ? "intact" : "lost";
          break;
        case 'U':
          UnlockDocket();
          reply = "unlocked";
          break;
        case 'B':  // a change: the lock held for a fifth of a second after the answer
          SetDocketJob("");
          reply = LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName) ? "granted"
                                                                                    : "refused";
          reply += '\n';
          if (::write(out, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size()))
            return;
          ::usleep(200 * 1000);
          UnlockDocket();
          continue;
        default:
          reply = "?";
      }
      reply += '\n';
      if (::write(out, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) return;
    }
  }

  pid_t pid_ = -1;
  int to_ = -1, from_ = -1;
};

// The lock held in this process as another program would hold it: its own open of the
// lock file.
class HeldLock {
 public:
  explicit HeldLock(short type) {
    fd_ = ::open(kDocketLockName, O_RDWR | O_CREAT, 0666);
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_len = 1;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &fl), 0);
  }
  ~HeldLock() { ::close(fd_); }

 private:
  int fd_;
};

class DocketLockTest : public DurabilityTest {
 protected:
  void SetUp() override {
    DurabilityTest::SetUp();
    CreateDocketFiles('B');
    CloseDocketFiles();
  }
  void TearDown() override {
    ::chmod(".", 0700);
    DurabilityTest::TearDown();
  }
};

TEST_F(DocketLockTest, ALockThatCannotBeTakenIsARefusalWithAMessageNeverAFreePass) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    std::function<void()> make;
    bool asAnotherUser;
  } cases[] = {
      {"another user's lock file, mode 0600",
       [&] {
         std::ofstream(kDocketLockName) << "";
         // Not being root, this process's own file can only be made unopenable.
         ::chmod(kDocketLockName, root ? 0600 : 0000);
         ::chmod(".", 0755);
       },
       root},
      {"a lock file name that leads nowhere (a link to itself)",
       [] { fs::create_symlink(kDocketLockName, kDocketLockName); }, false},
      {"no lock file, in a folder this user may read but not write", [] { ::chmod(".", 0555); },
       root},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(".", 0700);
    fs::remove(kDocketLockName);
    c.make();
    AnotherProgram other(c.asAnotherUser);
    for (char order : {'X', 'S'}) {
      const std::string reply = other.Ask(order);
      EXPECT_TRUE(Has(reply, "refused: I can't open WXBFIL.LCK (error ")) << order << ": " << reply;
      EXPECT_TRUE(Has(reply, "), so I can't keep others out.")) << order << ": " << reply;
    }
    if (!c.asAnotherUser) {
      // The desk says so and touches nothing.
      bool told = false;
      feed.Look([&] { told = con.Find("I can't open WXBFIL.LCK (error "); }).Char(13);
      EXPECT_FALSE(ClaimDocket());
      EXPECT_TRUE(told);
      ResetDocketRun();
    }
  }
}

TEST_F(DocketLockTest, ALockFileRemovedWhileADeskRunsLetsNoSecondProgramIn) {
  const struct {
    const char* what;
    std::function<void(AnotherProgram&)> meanwhile;
  } cases[] = {
      {"the lock file removed", [](AnotherProgram&) { fs::remove(kDocketLockName); }},
      {"the lock file replaced",
       [](AnotherProgram&) {
         std::ofstream("WXBFIL.NEW") << "";
         fs::rename("WXBFIL.NEW", kDocketLockName);
       }},
      {"the data file rebuilt (a new file), then the lock file removed",
       [](AnotherProgram& desk) {
         fs::rename(kDocketDataName, "WXBFIL.OLD");
         fs::copy_file("WXBFIL.OLD", kDocketDataName);
         fs::remove("WXBFIL.OLD");
         EXPECT_EQ(desk.Ask('I'), "intact");  // its watch takes the new data file
         fs::remove(kDocketLockName);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnotherProgram desk;
    ASSERT_EQ(desk.Ask('X'), "granted");
    c.meanwhile(desk);
    for (DocketLockMode mode : {DocketLockMode::Exclusive, DocketLockMode::Shared}) {
      EXPECT_FALSE(LockDocket(mode, "wxbdesk", kDocketDataName));
      EXPECT_EQ(DocketLockRefused(), DocketLockRefusal::InUse);
      EXPECT_EQ(DocketLockHolder(), "WXBFIL.LCK was removed while the docket was in use.");
    }
    // The running desk's watch takes the lock file there now and names itself in it.
    EXPECT_EQ(desk.Ask('I'), "intact");
    EXPECT_FALSE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
    EXPECT_TRUE(Has(DocketLockHolder(), "The docket is busy: wxbdesk by ")) << DocketLockHolder();
    EXPECT_EQ(desk.Ask('U'), "unlocked");
    EXPECT_TRUE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
    UnlockDocket();
  }

  // With no data file yet to guard, the one who took the new lock file has the docket,
  // and the desk's watch tells the first one so.
  fs::remove(kDocketDataName);
  AnotherProgram desk;
  ASSERT_EQ(desk.Ask('X'), "granted");
  fs::remove(kDocketLockName);
  ASSERT_TRUE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
  EXPECT_EQ(desk.Ask('I'), "lost");
}

TEST_F(DocketLockTest, AListerThatHadToMakeTheLockFileKeepsADeskOut) {
  ASSERT_FALSE(fs::exists(kDocketLockName));
  ::chmod(kDocketDataName, 0664);
  AnotherProgram desk, lister;
  ASSERT_TRUE(LockDocket(DocketLockMode::Shared, "wxblist", kDocketDataName));
  ASSERT_TRUE(fs::is_regular_file(kDocketLockName));
  struct stat st {};
  ASSERT_EQ(::stat(kDocketLockName, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u) << "the lock file gets the data file's permissions";

  EXPECT_EQ(desk.Ask('X'),
            "refused: Sorry, someone else is using this docket. Try again "
            "later. | The docket is being read by a lister.");
  EXPECT_EQ(lister.Ask('S'), "granted");
  UnlockDocket();
  EXPECT_EQ(desk.Ask('X'),
            "refused: Sorry, someone else is using this docket. Try again "
            "later. | The docket is being read by a lister.");
  EXPECT_EQ(lister.Ask('U'), "unlocked");
  EXPECT_EQ(desk.Ask('X'), "granted");

  EXPECT_FALSE(LockDocket(DocketLockMode::Shared, "wxblist", kDocketDataName));
  EXPECT_TRUE(Has(DocketLockHolder(), "The docket is busy: wxbdesk by ")) << DocketLockHolder();
  EXPECT_EQ(desk.Ask('U'), "unlocked");
  {
    HeldLock stale(F_WRLCK);  // as a program that did not write its name
    EXPECT_FALSE(LockDocket(DocketLockMode::Shared, "wxblist", kDocketDataName));
    EXPECT_EQ(DocketLockHolder(), "") << "the holder's name is wiped as it leaves";
  }
}

// A program turned away by a long job waits for it through the hook, asked about every
// tenth of a second, for as long as the hook wants; another program's change is waited
// for a moment, then through the hook too; without a hook the program is refused.
TEST_F(DocketLockTest, ALongJobIsWaitedForThroughTheHookOnly) {
  AnotherProgram desk;
  ASSERT_EQ(desk.Ask('J'), "granted");
  std::vector<std::string> told;
  int ended = 0;  // the empty text that ends each wait the hook was asked about
  SetDocketWaitHook([&](const std::string& busy) {
    if (busy.empty()) return ++ended, false;
    told.push_back(busy);
    return told.size() < 3;
  });
  EXPECT_FALSE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
  ASSERT_EQ(told.size(), 3u) << "given up on the hook's word";
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(Has(told[0], "The docket is busy: Clean-Up by ")) << told[0];
  EXPECT_EQ(DocketLockRefused(), DocketLockRefusal::InUse);
  EXPECT_EQ(DocketLockHolder(), told[0]);

  // The job ends while the hook is waiting: the program is let in.
  told.clear();
  ended = 0;
  SetDocketWaitHook([&](const std::string& busy) {
    if (busy.empty()) return ++ended, false;
    told.push_back(busy);
    if (told.size() == 2) {
      EXPECT_EQ(desk.Ask('U'), "unlocked");
    }
    return true;
  });
  EXPECT_TRUE(LockDocket(DocketLockMode::Shared, "wxblist", kDocketDataName));
  EXPECT_EQ(told.size(), 2u);
  EXPECT_EQ(ended, 1);
  UnlockDocket();

  // A change of another program is over in a moment: it is waited for without the hook.
  told.clear();
  ended = 0;
  ASSERT_EQ(desk.Ask('B'), "granted");
  EXPECT_TRUE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(ended, 0) << "nothing was shown, so nothing is put away";
  UnlockDocket();
  EXPECT_EQ(desk.Ask('U'), "unlocked");

  // One that goes on longer (waiting on its user) is shown through the hook as well.
  ASSERT_EQ(desk.Ask('X'), "granted");
  SetDocketWaitHook([&](const std::string& busy) {
    if (busy.empty()) return ++ended, false;
    told.push_back(busy);
    return false;
  });
  EXPECT_FALSE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(Has(told[0], "The docket is busy: wxbdesk by ")) << told[0];
  SetDocketWaitHook({});
  EXPECT_EQ(desk.Ask('U'), "unlocked");
  ASSERT_EQ(desk.Ask('J'), "granted");
  EXPECT_FALSE(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName))
      << "no hook: refused as before";
  EXPECT_TRUE(Has(DocketLockHolder(), "The docket is busy: Clean-Up by ")) << DocketLockHolder();
}

// The box of the desk and the lister while a long job holds the docket: the holder's
// text and the waiting words, Esc giving up; the screen as it was once the wait is over,
// given up or not.
TEST_F(DocketLockTest, TheWaitingBoxNamesTheJobAndPutsTheScreenBackWhenTheWaitEnds) {
  AnotherProgram desk;
  ASSERT_EQ(desk.Ask('J'), "granted");
  SetColors(10, 0);
  Crt::WriteAt(3, 12, "The main menu stands here.");
  const std::vector<uint8_t> beneath(con.Image(), con.Image() + Console::kImageBytes);
  // The box's lines, read off the screen and joined.
  const auto boxText = [this] {
    std::string text;
    for (int row = 11; row < 16; ++row) {
      std::string line = con.Text(9, row, 66);
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.empty()) break;
      text += (text.empty() ? "" : " ") + line;
    }
    return text;
  };
  const struct {
    const char* what;
    bool giveUp;  // Esc at the third look; else the job ends at the second
  } cases[] = {{"Esc given", true}, {"the job ends", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string busy, shown;
    int looks = 0;
    SetDocketWaitHook([&](const std::string& text) {
      if (!text.empty()) {
        ++looks;
        busy = text;
        if (c.giveUp && looks == 3) con.Char(Ascii::Esc);
        if (!c.giveUp && looks == 2) {
          EXPECT_EQ(desk.Ask('U'), "unlocked");
        }
      }
      const bool wait = ShowDocketWait(text);
      if (looks == 1 && shown.empty()) shown = boxText();
      return wait;
    });
    EXPECT_EQ(LockDocket(DocketLockMode::Exclusive, "wxbdesk", kDocketDataName), !c.giveUp);
    EXPECT_EQ(looks, c.giveUp ? 3 : 2);
    EXPECT_TRUE(Has(busy, "The docket is busy: Clean-Up by ")) << busy;
    EXPECT_EQ(shown, busy + " Waiting... (Esc to give up)");
    EXPECT_FALSE(Has(con.Dump(), "Esc Give up"));
    EXPECT_TRUE(std::equal(beneath.begin(), beneath.end(), con.Image()))
        << "the screen is put back:\n"
        << con.Dump();
  }
  SetDocketWaitHook({});
  UnlockDocket();
}

// The holder's note is anyone's to write: only a whole note of ours names someone, and
// then in printable text.
TEST_F(DocketLockTest, TheHolderIsReadFromTheLockFileAsUntrustedText) {
  const char* oldTz = std::getenv("TZ");
  const std::string savedTz = oldTz ? oldTz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const struct {
    std::string note;
    std::string holder;
  } cases[] = {
      {"wxbdesk\tjb\tws3\t4242\t0\n",
       "The docket is busy: wxbdesk by jb on ws3 since 01/01/70 00:00."},
      {"wxbdesk\tjb\tws3\t4242\t1798017240\nmore",
       "The docket is busy: wxbdesk by jb on ws3 since 12/23/26 09:14."},
      {"wxb\x1b[2Jdesk\tj\x07"
       "b\tws3\t1\t0\n",
       "The docket is busy: wxb?[2Jdesk by j?b on ws3 since 01/01/70 00:00."},
      {std::string(40, 'w') + "\tjb\tws3\t1\t0\n",
       "The docket is busy: " + std::string(24, 'w') + " by jb on ws3 since 01/01/70 00:00."},
      {"wxbdesk\tjb\tws3\t4242\t0\tClean-Up\n",
       "The docket is busy: Clean-Up by jb on ws3 since 01/01/70 00:00."},
      {"wxbdesk\tjb\tws3\t4242\t0\t\x1b]Scrub\n",
       "The docket is busy: ?]Scrub by jb on ws3 since 01/01/70 00:00."},
      {"wxbdesk\tjb\tws3\t4242\t0\t\tc\n",
       "The docket is busy: wxbdesk by jb on ws3 since 01/01/70 00:00."},  // one change
      {"wxbdesk\tjb\tws3\t4242\t0\tClean-Up\tmore\n", ""},  // a field that is no mark
      {"wxbdesk\tjb\tws3\t4242\t0", ""},                    // half written
      {"wxbdesk\tjb\tws3\t0\n", ""},                        // a field short
      {"wxbdesk\tjb\tws3\t4242\t12:00\n", ""},              // no time
      {"wxbdesk\tjb\tws3\t4242\t99999999999999999999\n", ""},
      {"", ""},
  };
  // Turned away at the first word of the holder: not kept waiting by a note of a change.
  SetDocketWaitHook([](const std::string&) { return false; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    { std::ofstream(kDocketLockName, std::ios::binary | std::ios::trunc) << c.note; }
    HeldLock desk(F_WRLCK);
    EXPECT_FALSE(LockDocket(DocketLockMode::Shared, "wxblist", kDocketDataName));
    EXPECT_EQ(DocketLockHolder(), c.holder);
  }
  if (oldTz)
    ::setenv("TZ", savedTz.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
