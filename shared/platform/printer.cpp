#include "shared/platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "shared/platform/files.h"
#include "shared/platform/program.h"

namespace {

constexpr int kCommandFailed = kDosDeviceWriteFault;

struct Job {
  int fd = -1;
  pid_t child = -1;  // the command taking the output, when the printer is one
  bool hookAdded = false;
  struct sigaction oldPipe {};
};
Job job;

constexpr int kQuietWaitMs = 300;  // a wait shorter than this is not told
constexpr int kSliceMs = 100;
constexpr int kGraceMs = 1000;  // between asking the command to end and making it

PrinterWaitHook waitHook = nullptr;
bool inWait = false;  // a wait under way: one started meanwhile (a stop) does not wait

// One slice of a wait: true to go on waiting. The hook is asked once the wait has lasted
// a moment; a wait inside a wait (the program ending from the hook) is given up at once.
class Wait {
 public:
  Wait() : nested_(inWait), start_(std::chrono::steady_clock::now()) { inWait = true; }
  ~Wait() {
    inWait = nested_;
    if (told_ && waitHook) waitHook(-1);  // the wait is over
  }
  bool GoOn() const {
    if (nested_) return false;
    const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start_)
                                        .count());
    if (ms < kQuietWaitMs || !waitHook) return true;
    told_ = true;
    return waitHook(ms);
  }

 private:
  bool nested_;
  mutable bool told_ = false;
  std::chrono::steady_clock::time_point start_;
};

void Sleep(int ms) {
  poll(nullptr, 0, ms);
}

// Asks the command (and what it started) to end, then makes it; reaps it.
void EndCommand() {
  kill(-job.child, SIGTERM);
  kill(job.child, SIGTERM);
  int status = 0;
  for (int waited = 0; waitpid(job.child, &status, WNOHANG) == 0; waited += 10) {
    if (waited >= kGraceMs) {
      kill(-job.child, SIGKILL);
      kill(job.child, SIGKILL);
      while (waitpid(job.child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    Sleep(10);
  }
  job.child = -1;
  sigaction(SIGPIPE, &job.oldPipe, nullptr);
}

std::string Trimmed(std::string_view s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

bool IsExecutable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program a command line starts, found the way the shell would find it.
bool CommandFound(const std::string& commandLine) {
  std::string word = commandLine.substr(0, commandLine.find_first_of(" \t"));
  if (word.empty()) return false;
  if (word.find('/') != std::string::npos) return IsExecutable(word);
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (true) {
    size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (IsExecutable((dir.empty() ? std::string(".") : dir) + "/" + word)) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

// Devices live under /dev; nothing is ever created there (a missing printer is not
// ready, never a new plain file).
bool IsDevicePath(const std::string& path) {
  return path.rfind("/dev/", 0) == 0;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Why the path cannot take the report now; empty when it can.
std::string PathProblem(const std::string& path) {
  if (path.empty()) return "no printer named";
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return path + " is a folder";
    if (IsDevicePath(path) && !S_ISCHR(st.st_mode)) return path + " is not a device";
    // Opening without creating or emptying anything; a device that is busy or offline,
    // or a pipe nobody reads, refuses here.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    close(fd);
    return {};
  }
  if (errno != ENOENT) return path + ": " + std::strerror(errno);
  if (IsDevicePath(path)) return "no device " + path;
  const std::string dir = FolderOf(path);
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no folder " + dir;
  if (access(dir.c_str(), W_OK | X_OK) != 0) return "cannot write in the folder " + dir;
  return {};
}

std::string CommandProblem(const std::string& commandLine) {
  std::string word = commandLine.substr(0, commandLine.find_first_of(" \t"));
  if (word.empty()) return "no command named";
  if (CommandFound(commandLine)) return {};
  if (word.find('/') != std::string::npos) return "no program " + word;
  return "no command " + word + " on PATH";
}

int OpenPath(const std::string& path) {
  struct stat st {};
  int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // A plain file holds this run's output only; a device is written as it is, and a
  // missing one is never made.
  const bool exists = stat(path.c_str(), &st) == 0;
  if (IsDevicePath(path) && (!exists || !S_ISCHR(st.st_mode))) return kDosFileNotFound;
  if (!exists || S_ISREG(st.st_mode)) flags |= O_CREAT | O_TRUNC;
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) return DosCodeFromErrno(errno, true);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  job.fd = fd;
  return 0;
}

int StartCommand(const std::string& commandLine) {
  if (!CommandFound(commandLine)) return kCommandFailed;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return DosCodeFromErrno(errno, true);
  // A command that stops reading must give a write error, not end the program unseen.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &job.oldPipe);
  pid_t pid = fork();
  if (pid < 0) {
    int err = errno;
    close(fds[0]);
    close(fds[1]);
    sigaction(SIGPIPE, &job.oldPipe, nullptr);
    return DosCodeFromErrno(err, true);
  }
  if (pid == 0) {
    // A group of its own, so that ending the command ends what it started.
    setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);
    dup2(fds[0], 0);
    // The command's chatter would land on the program's screen.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  close(fds[0]);
  // Writes that the command does not take are waited for in slices, never blindly.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  job.fd = fds[1];
  job.child = pid;
  return 0;
}

int OpenJob() {
  PrinterDestination dest = CurrentPrinterDestination();
  int code = dest.command ? StartCommand(dest.text) : OpenPath(dest.text);
  if (code != 0) return code;
  if (!job.hookAdded) {
    // A program that ends in the middle of a report still hands its job over.
    job.hookAdded = true;
    AddExitHook([] {
      job.hookAdded = false;
      ClosePrinter();
    });
  }
  return 0;
}

}  // namespace

PrinterDestination CurrentPrinterDestination() {
  const char* env = std::getenv("WXB_PRINTER");
  std::string value = env ? Trimmed(env) : std::string();
  if (!value.empty()) {
    if (value[0] == '|') return {true, Trimmed(std::string_view(value).substr(1))};
    return {false, value};
  }
  if (CommandFound("lp")) return {true, "lp -o raw"};
  return {false, "/dev/lp0"};
}

std::string PrinterProblem() {
  if (job.fd >= 0) return {};
  PrinterDestination dest = CurrentPrinterDestination();
  return dest.command ? CommandProblem(dest.text) : PathProblem(dest.text);
}

bool PrinterReady() {
  return PrinterProblem().empty();
}

bool PrinterTakesUtf8() {
  PrinterDestination dest = CurrentPrinterDestination();
  if (dest.command) return true;
  struct stat st {};
  return !(stat(dest.text.c_str(), &st) == 0 && S_ISCHR(st.st_mode));
}

bool PrinterOpen() {
  return job.fd >= 0;
}

int PrinterSend(std::string_view bytes) {
  if (job.fd < 0) {
    int code = OpenJob();
    if (code != 0) return code;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  Wait wait;
  while (left > 0) {
    ssize_t n = write(job.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!wait.GoOn()) {
          close(job.fd);
          job.fd = -1;
          EndCommand();
          return kPrintCommandStopped;
        }
        pollfd pfd{job.fd, POLLOUT, 0};
        poll(&pfd, 1, kSliceMs);
        continue;
      }
      if (errno == EPIPE) return kCommandFailed;
      return DosCodeFromErrno(errno, true);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

int ClosePrinter() {
  if (job.fd < 0) return 0;
  int code = 0;
  if (close(job.fd) != 0 && job.child < 0) code = DosCodeFromErrno(errno, true);
  job.fd = -1;
  if (job.child >= 0) {
    int status = 0;
    Wait wait;
    pid_t got = 0;
    while ((got = waitpid(job.child, &status, WNOHANG)) == 0 || (got < 0 && errno == EINTR)) {
      if (!wait.GoOn()) {
        EndCommand();
        return kPrintCommandStopped;
      }
      Sleep(got == 0 ? 20 : 0);
    }
    if (got < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) code = kCommandFailed;
    job.child = -1;
    sigaction(SIGPIPE, &job.oldPipe, nullptr);
  }
  return code;
}

void SetPrinterWaitHook(PrinterWaitHook hook) {
  waitHook = hook;
}
