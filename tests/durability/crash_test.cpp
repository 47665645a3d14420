// The crash test: the real wxbdesk in a pseudo-terminal of its own, typed at through a
// session of adds, edits and deletes, and killed with SIGKILL just before one of its file
// changes (a write, a sync, a rename, an unlink, a file made) — every one of them, or an
// even spread when there are more than kMaxPoints. The program is traced (ptrace), which
// is how the test knows where it is: a key is handed over only when the program waits
// for one, the kill lands before the chosen system call, and the keys it had read tell
// which changes it had confirmed on the screen. After each kill the desk program starts
// again in that folder (here, in this process, with its real start-up and check) and the
// docket must hold every confirmed change, nothing undone, and indexes that match.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "durability/durability_fixture.h"

namespace {
namespace fs = std::filesystem;

constexpr size_t kMaxPoints = 240;
constexpr int kParallelRuns = 8;
constexpr int kWaitSliceMs = 100;  // the terminal's wait for a key polls in these slices
// The start-up pauses 500 ms polling the same way; the first key waits it out.
constexpr int kQuietSlicesBeforeFirstKey = 7;
constexpr auto kRunTimeLimit = std::chrono::seconds(60);

enum class OpKind { Add, Edit, Delete };
struct Op {
  OpKind kind;
  std::string client;
};
struct Key {
  std::string bytes;
  int confirms = -1;  // the op whose end the program has shown once it reads this key
};
struct Session {
  std::vector<Op> ops;
  std::vector<Key> keys;
  std::map<std::string, std::string> dates;  // client -> date as stored (YYMMDD)
};

const std::string kTab = "\t", kEnter = "\r", kEsc = "\x1b", kF10 = "\x1b[21~";

void Type(Session& s, const std::string& text) {
  for (char c : text) s.keys.push_back({std::string(1, c)});
}
void Press(Session& s, const std::string& key, int confirms = -1) {
  s.keys.push_back({key, confirms});
}

// Fourteen entries added in one run of the single-shot form, then four given a time and
// four deleted, each found by its client.
Session MakeSession() {
  Session s;
  const int days[] = {4, 5, 11, 12, 18, 19, 25, 26, 4, 5, 11, 12, 18, 19};
  std::vector<std::string> clients;
  for (int i = 0; i < 14; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Client %02d", i + 1);
    clients.push_back(name);
    char stored[8];
    std::snprintf(stored, sizeof stored, "3103%02d", days[i]);
    s.dates[name] = stored;
  }
  Press(s, "a");
  Press(s, "s");
  for (size_t i = 0; i < clients.size(); ++i) {
    s.ops.push_back({OpKind::Add, clients[i]});
    Type(s, clients[i]);
    Press(s, kTab);
    Press(s, kTab);
    Type(s, i % 2 ? "kl" : "jb");
    for (int t = 0; t < 4; ++t) Press(s, kTab);
    Type(s, "3/" + std::to_string(days[i]) + "/31");
    Press(s, kF10);
    // "Add another one? (Y/N)"
    Press(s, i + 1 < clients.size() ? "y" : "n", static_cast<int>(s.ops.size()) - 1);
  }
  Press(s, kEsc);
  Press(s, "e");
  Press(s, "s");
  auto find = [&](const std::string& client) {
    Press(s, "c");
    Type(s, client);
    Press(s, kEnter);
  };
  for (int i : {1, 4, 7, 10}) {
    s.ops.push_back({OpKind::Edit, clients[i]});
    find(clients[i]);
    Press(s, "e");
    for (int t = 0; t < 6; ++t) Press(s, kTab);
    Press(s, kTab);  // into the time, from the date options
    Type(s, "2");
    Press(s, kTab);
    Type(s, "30");
    Press(s, kF10);
    Press(s, kEsc, static_cast<int>(s.ops.size()) - 1);  // "Changes stored"
  }
  for (int i : {0, 4, 9, 13}) {
    s.ops.push_back({OpKind::Delete, clients[i]});
    find(clients[i]);
    Press(s, "d");
    Press(s, "y");
    Press(s, kEsc, static_cast<int>(s.ops.size()) - 1);  // "Entry deleted"
  }
  Press(s, kEsc);
  Press(s, "q");
  Press(s, "q");
  return s;
}

struct RunResult {
  fs::path dir;
  long killAt = 0;      // 0: not killed
  bool killed = false;  // the kill point was reached
  bool exited = false;  // ended by itself
  int exitCode = -1;
  size_t keysRead = 0;
  long points = 0;  // file changes seen
  std::string failure;
};

bool ChangesFiles(const __ptrace_syscall_info& in) {
  switch (in.entry.nr) {
    case SYS_pwrite64:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_ftruncate:
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlink:
    case SYS_unlinkat:
      return true;
    case SYS_openat:
      return (in.entry.args[2] & O_CREAT) != 0;
    case SYS_write:
      return in.entry.args[0] > 2;
    default:
      return false;
  }
}

// One run of the program in dir, killed before file change killAt (0: never).
RunResult RunTraced(const fs::path& program, const fs::path& dir, const Session& s, long killAt) {
  RunResult res;
  res.dir = dir;
  res.killAt = killAt;
  const std::string path = program.string();
  std::vector<std::string> env = {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                  "HOME=" + dir.string(), "PATH=/usr/bin:/bin",
                                  // The leak check cannot run under a tracer.
                                  "ASAN_OPTIONS=detect_leaks=0"};
  std::vector<char*> envp, argv = {const_cast<char*>(path.c_str()), nullptr};
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string where = dir.string();

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    res.failure = "forkpty failed";
    return res;
  }
  if (pid == 0) {
    if (chdir(where.c_str()) != 0) _exit(120);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(121);
  }
  // The screen output goes nowhere, but must be taken or the program blocks on it.
  std::thread drain([master] {
    char buf[4096];
    for (;;) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      break;
    }
  });

  const auto start = std::chrono::steady_clock::now();
  size_t keysSent = 0, bytesSent = 0, bytesRead = 0;
  int quietSlices = 0;
  bool optionsSet = false;
  // The exit of a system call carries no arguments: the entry's are kept for it.
  uint64_t lastNr = 0, lastFd = 0, lastTimeout = 0;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, __WALL) < 0) {
      res.failure = "waitpid failed";
      break;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      res.exited = WIFEXITED(status);
      res.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (!optionsSet) {
      ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL | PTRACE_O_TRACEEXEC);
      optionsSet = true;
    }
    int deliver = 0;
    const int sig = WSTOPSIG(status);
    if (sig == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info in{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof in), &in);
      if (in.op == PTRACE_SYSCALL_INFO_ENTRY) {
        lastNr = in.entry.nr;
        lastFd = in.entry.args[0];
        lastTimeout = in.entry.args[2];
        const bool waitingForKey = lastNr == SYS_poll && lastTimeout == kWaitSliceMs;
        if (ChangesFiles(in) && ++res.points == killAt) {
          kill(pid, SIGKILL);
          res.killed = true;
        } else if (waitingForKey && bytesRead == bytesSent && keysSent < s.keys.size() &&
                   (keysSent > 0 || quietSlices >= kQuietSlicesBeforeFirstKey)) {
          const std::string& k = s.keys[keysSent].bytes;
          if (write(master, k.data(), k.size()) == static_cast<ssize_t>(k.size())) {
            ++keysSent;
            bytesSent += k.size();
          }
        }
      } else if (in.op == PTRACE_SYSCALL_INFO_EXIT) {
        if (lastNr == SYS_poll && lastTimeout == kWaitSliceMs && keysSent == 0)
          quietSlices = in.exit.rval == 0 ? quietSlices + 1 : 0;
        if (lastNr == SYS_read && lastFd == 0 && in.exit.rval > 0)
          bytesRead += static_cast<size_t>(in.exit.rval);
      }
    } else if (sig != SIGTRAP && sig != SIGSTOP) {
      deliver = sig;
    }
    if (std::chrono::steady_clock::now() - start > kRunTimeLimit) {
      kill(pid, SIGKILL);
      res.failure =
          "the session did not finish in time (" + std::to_string(keysSent) + " keys given)";
    }
    ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
  close(master);
  drain.join();
  // Keys are whole writes and the program reads them one wait at a time.
  size_t bytes = 0;
  for (const Key& k : s.keys) {
    if (bytes + k.bytes.size() > bytesRead) break;
    bytes += k.bytes.size();
    ++res.keysRead;
  }
  return res;
}

fs::path DeskProgram() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "wxbdesk";
}

class CrashTest : public DurabilityTest {
 protected:
  // The desk program started again in the current folder as a user would start it: the
  // repair accepted when offered, every message taken note of, then Q.
  int Restart(bool& repairOffered) {
    AsIfStopped();
    ResetDeskShell();
    ResetScreenKit();
    ResetDocketRun();
    repairOffered = false;
    ScriptedConsole console;
    SetConsole(&console);
    int waits = 0;
    console.onWait = [&] {
      if (console.PendingKeys() > 0) return;
      if (++waits > 20) return;  // the script runs out and the test fails
      if (console.Find("Repair now? (Y/N)")) {
        repairOffered = true;
        console.Char('Y');
      } else if (console.Find("Select a letter")) {
        console.Char('q');
      } else {
        console.Char(13);  // a message box
      }
    };
    int code = -1;
    EXPECT_TRUE(ClaimDocket());
    try {
      RunDesk();
    } catch (const ProgramEnded& e) {
      code = e.exitCode;
    } catch (const std::exception&) {
      ADD_FAILURE() << "the restart waited on an unexpected screen:\n" << console.Dump();
    }
    SetConsole(&con);
    ResetDocketRun();
    return code;
  }
};

TEST_F(CrashTest, KilledAtEveryFileChangeNothingConfirmedIsLost) {
  const fs::path program = DeskProgram();
  ASSERT_TRUE(fs::exists(program)) << program << " is built with the tests";
  const Session session = MakeSession();
  const fs::path root = fs::current_path();

  // The whole session once, not killed: how many file changes it makes, and what it
  // leaves (the edited times as the program stored them).
  fs::create_directory(root / "clean");
  const RunResult clean = RunTraced(program, root / "clean", session, 0);
  ASSERT_EQ(clean.failure, "");
  ASSERT_TRUE(clean.exited);
  ASSERT_EQ(clean.exitCode, 0);
  ASSERT_EQ(clean.keysRead, session.keys.size());
  fs::current_path(root / "clean");
  EXPECT_FALSE(fs::exists(kDocketMarkerName)) << "Q leaves no marker";
  bool sound = false;
  const std::map<std::string, DocketEntry> finalEntries = LiveEntries(sound);
  EXPECT_TRUE(sound);
  // Every edit types the same time; the one the program stored is the one to find.
  std::string editedTime;
  for (const Op& op : session.ops) {
    auto it = finalEntries.find(op.client);
    if (op.kind == OpKind::Edit && it != finalEntries.end()) editedTime = it->second.DueTime.str();
  }
  EXPECT_EQ(finalEntries.size(), 10u);
  EXPECT_FALSE(editedTime.empty());
  // Named, not a structured binding: clang 14 cannot capture a binding in the lambda.
  for (const auto& found : finalEntries) {
    const std::string& client = found.first;
    const auto& e = found.second;
    const bool edited = std::any_of(session.ops.begin(), session.ops.end(), [&](const Op& op) {
      return op.kind == OpKind::Edit && op.client == client;
    });
    EXPECT_EQ(e.DueTime.str(), edited ? editedTime : "") << client;
    EXPECT_EQ(e.DueDate.str(), session.dates.at(client)) << client;
  }
  fs::current_path(root);
  ASSERT_GE(clean.points, 200) << "too few file changes for the kill points";

  std::vector<long> points;
  const size_t total = static_cast<size_t>(clean.points);
  const size_t wanted = std::min(total, kMaxPoints);
  for (size_t i = 0; i < wanted; ++i) points.push_back(static_cast<long>(1 + i * total / wanted));

  std::vector<RunResult> results(points.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kParallelRuns; ++w) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < points.size(); i = next++) {
        const fs::path dir = root / ("kill" + std::to_string(points[i]));
        fs::create_directory(dir);
        results[i] = RunTraced(program, dir, session, points[i]);
      }
    });
  }
  for (std::thread& t : workers) t.join();

  size_t killed = 0, entriesChecked = 0, repairs = 0, lost = 0;
  for (const RunResult& r : results) {
    SCOPED_TRACE("killed before file change " + std::to_string(r.killAt));
    EXPECT_EQ(r.failure, "");
    EXPECT_TRUE(r.killed) << "the run ended before its kill point";
    if (!r.killed) continue;
    ++killed;
    fs::current_path(r.dir);
    bool offered = false;
    EXPECT_EQ(Restart(offered), 0);
    repairs += offered;
    EXPECT_FALSE(fs::exists(kDocketMarkerName)) << "the restart left the marker";

    // What each client must be after the confirmed ops; the op under way may have gone
    // either way.
    int confirmedUpTo = -1;
    for (size_t k = 0; k < r.keysRead; ++k)
      if (session.keys[k].confirms >= 0) confirmedUpTo = session.keys[k].confirms;
    const int underWay = confirmedUpTo + 1;
    enum State { Absent, Plain, Timed };
    std::map<std::string, State> must;
    for (const auto& [client, date] : session.dates) must[client] = Absent;
    auto apply = [&](const Op& op) {
      must[op.client] = op.kind == OpKind::Add ? Plain : op.kind == OpKind::Edit ? Timed : Absent;
    };
    for (int i = 0; i <= confirmedUpTo; ++i) apply(session.ops[static_cast<size_t>(i)]);
    std::map<std::string, State> may = must;
    if (underWay < static_cast<int>(session.ops.size())) {
      const Op& op = session.ops[static_cast<size_t>(underWay)];
      const State before = must[op.client];
      apply(op);
      may[op.client] = must[op.client];
      must[op.client] = before;
    }

    const std::map<std::string, DocketEntry> live = LiveEntries(sound);
    EXPECT_TRUE(sound) << "an index does not hold exactly the keys of the live entries";
    for (const auto& [client, e] : live) EXPECT_EQ(session.dates.count(client), 1u) << client;
    bool allKept = true;
    for (const auto& [client, want] : must) {
      auto it = live.find(client);
      State got = Absent;
      if (it != live.end()) {
        const DocketEntry& e = it->second;
        EXPECT_EQ(e.DueDate.str(), session.dates.at(client)) << client;
        got = e.DueTime.empty() ? Plain : Timed;
        if (got == Timed) {
          EXPECT_EQ(e.DueTime.str(), editedTime) << client;
        }
        ++entriesChecked;
      }
      const bool fine = got == want || got == may[client];
      EXPECT_TRUE(fine) << client << " is in state " << got << ", expected " << want;
      allKept = allKept && fine;
    }
    lost += !allKept;
    fs::current_path(root);
  }
  std::printf(
      "crash test: %zu kill points of %ld file changes, %zu restarts repaired, %zu "
      "entries checked, %zu runs with a change lost or undone\n",
      killed, clean.points, repairs, entriesChecked, lost);
}
}  // namespace
