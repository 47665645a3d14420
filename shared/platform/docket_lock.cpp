#include "shared/platform/docket_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "shared/platform/files.h"
#include "shared/platform/program.h"

namespace {
// Open-file-description locks go with this open of the file, not with the process, so
// that the record layer's own opens and closes of the data file cannot drop the guard;
// systems without them get the classic process locks (and a weaker guard).
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kGetLock = F_GETLK;
#endif

// The byte locked in each file. Locks are advisory: the one in the data file, far past
// any entry, keeps nobody from reading or writing it.
constexpr off_t kLockByte = 0;
constexpr off_t kGuardByte = 0x7FFFFFFF;
// How long another program's changes are waited for before the holder is shown (through
// the hook), and, without a hook, before the program is turned away: a queue of changes
// by many programs passes in well under the first, a change waiting on its user may not.
constexpr int kChangeWaitMs = 2000;
constexpr int kChangeGiveUpMs = 30000;
// Any other holder (a reader, a program that holds the docket for its run) is waited for
// a moment only.
constexpr int kOtherWaitMs = 500;

int gLockFd = -1;
int gGuardFd = -1;
DocketLockMode gMode = DocketLockMode::Shared;
std::string gProgram;
std::string gGuard;
DocketLockRefusal gRefusal = DocketLockRefusal::None;
int gOpenError = 0;
std::string gHolder;
std::time_t gSince = 0;         // when this program took the docket, kept when it locks anew
std::string gJob;               // the long job this program runs, for the holder's note
bool gHolderOnAJob = false;     // the program in the way runs a long job (worth waiting for)
bool gHolderOnAChange = false;  // it holds the docket for one change only
bool gSpans = false;            // this program holds the docket for one change at a time
DocketWaitHook gWaitHook;

// Opened without waiting: a pipe of that name would block a reader for ever.
int OpenNoWait(const char* name, int flags) {
  int fd;
  do {
    fd = ::open(name, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool IsPlainFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool SameFile(int fd, const char* name) {
  struct stat held {
  }, there{};
  if (fstat(fd, &held) != 0 || ::stat(name, &there) != 0) return false;
  return held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

// 0, or the error number of the failed lock.
int LockByte(int fd, off_t at, DocketLockMode mode) {
  struct flock fl {};
  fl.l_type = mode == DocketLockMode::Exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  int rc;
  do {
    rc = ::fcntl(fd, kSetLock, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

bool HeldByAnother(int err) {
  return err == EAGAIN || err == EACCES;
}

// The kind of lock another program holds on the byte: F_WRLCK, F_RDLCK or F_UNLCK.
int HeldKind(int fd, off_t at) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  if (::fcntl(fd, kGetLock, &fl) != 0) return F_UNLCK;
  return fl.l_type;
}

// The holder's note, one line: program, user, host, process, the time it took the
// docket (seconds since 1970) and the long job it runs (may be empty), parted by tabs. Anyone may
// write the file, so what is read back is cut to printable text of a bounded length.
std::string Printable(const std::string& s, size_t most) {
  std::string out;
  for (char c : s) {
    if (out.size() == most) break;
    const auto u = static_cast<unsigned char>(c);
    out += u < 32 || u > 126 ? '?' : c;
  }
  return out;
}

std::string IdentityLine() {
  const char* user = std::getenv("USER");
  if (user == nullptr || *user == '\0') user = std::getenv("LOGNAME");
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string line = Printable(gProgram.empty() ? "a program" : gProgram, 24);
  line += '\t' + Printable(user && *user ? user : "someone", 24);
  line += '\t' + Printable(host[0] ? host : "this machine", 24);
  line += '\t' + std::to_string(::getpid());
  line += '\t' + std::to_string(static_cast<long long>(gSince));
  line += '\t' + Printable(gJob, 24);
  if (gSpans && gJob.empty()) line += "\tc";  // one change: over in a moment
  return line + '\n';
}

// The note fills the first kNoteBytes of the lock file, the rest of them zeros; the change
// count follows it (eight bytes, little-endian). A failure to write the note only costs
// the name in a message.
constexpr off_t kNoteBytes = 256;
constexpr off_t kCountAt = kNoteBytes;

void WriteNote(int fd, const std::string& line) {
  std::string note = line.substr(0, static_cast<size_t>(kNoteBytes));
  note.resize(static_cast<size_t>(kNoteBytes), '\0');
  [[maybe_unused]] ssize_t n = ::pwrite(fd, note.data(), note.size(), 0);
}

void WriteIdentity(int fd) {
  WriteNote(fd, IdentityLine());
}

uint64_t ReadCount(int fd) {
  uint8_t b[8] = {};
  if (::pread(fd, b, sizeof b, kCountAt) != static_cast<ssize_t>(sizeof b)) return 0;
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
  return v;
}

void WriteCount(int fd, uint64_t v) {
  uint8_t b[8];
  for (uint8_t& c : b) {
    c = static_cast<uint8_t>(v);
    v >>= 8;
  }
  [[maybe_unused]] ssize_t n = ::pwrite(fd, b, sizeof b, kCountAt);
}

// The note as the waiting message shows it; jobOut tells whether the holder runs a long
// job. A note of five fields (no job) is read too.
std::string HolderLine(int fd, bool& jobOut, bool& changeOut) {
  jobOut = false;
  changeOut = false;
  char buf[256];
  const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
  if (n <= 0) return "";
  std::string text(buf, static_cast<size_t>(n));
  const size_t end = text.find('\n');
  if (end == std::string::npos) return "";  // half written, or no note of ours
  text.resize(end);
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  if (fields.size() < 5 || fields.size() > 7) return "";
  if (fields.size() == 7 && fields[6] != "c") return "";
  if (fields[4].empty() || fields[4].size() > 18) return "";
  for (char c : fields[4])
    if (c < '0' || c > '9') return "";
  const std::time_t since = static_cast<std::time_t>(std::strtoll(fields[4].c_str(), nullptr, 10));
  std::tm local{};
  char when[32];
  if (localtime_r(&since, &local) == nullptr ||
      std::strftime(when, sizeof when, "%m/%d/%y %H:%M", &local) == 0)
    return "";
  const std::string job = fields.size() == 6 ? Printable(fields[5], 24) : "";
  jobOut = !job.empty();
  changeOut = fields.size() == 7;
  return "The docket is busy: " + (job.empty() ? Printable(fields[0], 24) : job) + " by " +
         Printable(fields[1], 24) + " on " + Printable(fields[2], 24) + " since " + when + ".";
}

void Refuse(DocketLockRefusal why, int dosCode) {
  gRefusal = why;
  gOpenError = dosCode;
}

// A lock file made here gets the permissions of the guard file, so that whoever may
// change the docket can lock it too (the file mode alone, minus the umask, would often
// keep the others of the office out).
void LikeTheGuard(int fd) {
  struct stat st {};
  if (gGuard.empty() || ::stat(gGuard.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  [[maybe_unused]] int rc = ::fchmod(fd, st.st_mode & 0666);
}

bool GuardThere() {
  struct stat st {};
  return !gGuard.empty() && ::stat(gGuard.c_str(), &st) == 0;
}

// The lock file opened for the lock: -1 refused, -2 no lock file and none made, for a
// reader on a file system mounted read-only (nobody can change the docket there) or one
// where the docket's guard file is missing too (there is nothing to read).
int OpenLockFile(DocketLockMode mode) {
  int fd = OpenNoWait(kDocketLockName, O_RDWR);
  if (fd < 0 && errno == ENOENT && mode == DocketLockMode::Shared && !GuardThere()) {
    // No docket here to read and no lock file: a reader makes nothing, and finds the
    // docket files missing. A writer that makes the docket makes the lock file first.
    return -2;
  }
  if (fd < 0 && errno == ENOENT) {
    fd = OpenNoWait(kDocketLockName, O_RDWR | O_CREAT | O_EXCL);
    if (fd >= 0)
      LikeTheGuard(fd);
    else if (errno == EEXIST)
      fd = OpenNoWait(kDocketLockName, O_RDWR);  // made meanwhile by another program
  }
  // A reader may be where it cannot write: the lock file is then opened to read.
  if (fd < 0 && mode == DocketLockMode::Shared &&
      (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const int writeError = errno;
    fd = OpenNoWait(kDocketLockName, O_RDONLY);
    if (fd < 0 && errno == ENOENT) {
      if (writeError == EROFS) return -2;
      errno = writeError;  // a folder others may write: not knowing them is no free pass
    }
  }
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    if (::stat(kDocketLockName, &st) == 0 && !S_ISREG(st.st_mode))
      Refuse(DocketLockRefusal::NotAFile, kDosNotAFile);
    else
      Refuse(DocketLockRefusal::CannotOpen, DosCodeFromErrno(err, true));
    return -1;
  }
  if (!IsPlainFile(fd)) {
    ::close(fd);
    Refuse(DocketLockRefusal::NotAFile, kDosNotAFile);
    return -1;
  }
  return fd;
}

enum class Try { Locked, Refused, NoFile, Again };

// One try at the lock file: open (making it where missing), lock, and check that the file
// locked is still the one in the folder.
Try TryLockFile(DocketLockMode mode, int& out) {
  const int fd = OpenLockFile(mode);
  if (fd == -2) return Try::NoFile;
  if (fd < 0) return Try::Refused;
  if (const int err = LockByte(fd, kLockByte, mode)) {
    if (HeldByAnother(err)) {
      Refuse(DocketLockRefusal::InUse, 0);
      const int kind = HeldKind(fd, kLockByte);
      gHolderOnAJob = gHolderOnAChange = false;
      if (kind == F_WRLCK)
        gHolder = HolderLine(fd, gHolderOnAJob, gHolderOnAChange);
      else if (kind == F_RDLCK)
        gHolder = "The docket is being read by a lister.";
    } else {
      Refuse(DocketLockRefusal::CannotOpen, DosCodeFromErrno(err, true));
    }
    ::close(fd);
    return Try::Refused;
  }
  if (!SameFile(fd, kDocketLockName)) {
    ::close(fd);
    return Try::Again;
  }
  out = fd;
  return Try::Locked;
}

// The guard file locked the same way; false (with the refusal set) when another program
// has it. A guard file that is missing or cannot be opened is no refusal: the program says
// so itself when it opens the docket, and the lock file keeps the others out meanwhile.
bool TakeGuard(DocketLockMode mode, int& out) {
  out = -1;
  if (gGuard.empty()) return true;
  const int fd = OpenNoWait(gGuard.c_str(), mode == DocketLockMode::Exclusive ? O_RDWR : O_RDONLY);
  if (fd < 0) return true;
  if (!IsPlainFile(fd)) {
    ::close(fd);
    return true;
  }
  if (const int err = LockByte(fd, kGuardByte, mode)) {
    ::close(fd);
    if (!HeldByAnother(err)) return true;
    // Only a program holding another lock file than the one in the folder gets here.
    Refuse(DocketLockRefusal::InUse, 0);
    gHolder = std::string(kDocketLockName) + " was removed while the docket was in use.";
    return false;
  }
  out = fd;
  return true;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}
}  // namespace

namespace {
bool LockDocketOnce(DocketLockMode mode, const char* program, const char* guard) {
  Refuse(DocketLockRefusal::None, 0);
  gHolderOnAJob = gHolderOnAChange = false;
  gHolder.clear();
  gProgram = program ? program : "";
  gGuard = guard ? guard : "";
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = -1;
    switch (TryLockFile(mode, fd)) {
      case Try::Locked: {
        int guardFd = -1;
        if (!TakeGuard(mode, guardFd)) {
          ::close(fd);
          return false;
        }
        gLockFd = fd;
        gGuardFd = guardFd;
        gMode = mode;
        gSince = std::time(nullptr);
        if (mode == DocketLockMode::Exclusive) WriteIdentity(fd);
        return true;
      }
      case Try::Refused:
        return false;
      case Try::NoFile:
        return true;  // a reader with nothing to keep others from
      case Try::Again:
        break;  // removed or replaced while we locked it: lock the one there now
    }
  }
  Refuse(DocketLockRefusal::InUse, 0);
  return false;
}
}  // namespace

namespace {
// The turn: a read lock on byte 1 that every program that has waited a while holds until
// it gets in. A program that has not waited yet lets them go first, so that a reader is
// not kept out for ever by writers coming back one after another (nor a writer by
// readers).
constexpr off_t kTurnByte = 1;
constexpr int kTurnAfterMs = 20;

bool AnotherHasTheTurn() {
  const int fd = OpenNoWait(kDocketLockName, O_RDONLY);
  if (fd < 0) return false;
  const bool held = HeldKind(fd, kTurnByte) != F_UNLCK;
  ::close(fd);
  return held;
}

struct Turn {
  int fd = -1;
  ~Turn() {
    if (fd >= 0) ::close(fd);
  }
  void Take() {
    if (fd >= 0) return;
    fd = OpenNoWait(kDocketLockName, O_RDONLY);
    if (fd >= 0 && LockByte(fd, kTurnByte, DocketLockMode::Shared) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
};
}  // namespace

bool LockDocket(DocketLockMode mode, const char* program, const char* guard) {
  if (gLockFd >= 0) return true;
  // Another program's change is over in a moment and is waited for; one that takes
  // longer than that (a long job, or a change waiting on its user) is waited for while
  // the hook wants to, and without a hook the program is turned away. A hook that was
  // asked is told once more, with an empty text, when the wait is over.
  const auto start = std::chrono::steady_clock::now();
  Turn turn;
  bool asked = false;
  bool locked = false;
  for (;;) {
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= std::chrono::milliseconds(kTurnAfterMs)) turn.Take();
    if (turn.fd < 0 && waited < std::chrono::milliseconds(kOtherWaitMs) && AnotherHasTheTurn()) {
      ::usleep(1000);
      continue;
    }
    if (LockDocketOnce(mode, program, guard)) {
      locked = true;
      break;
    }
    if (gRefusal != DocketLockRefusal::InUse) break;
    const auto quiet = std::chrono::milliseconds(gHolderOnAChange ? kChangeWaitMs : kOtherWaitMs);
    if (!gHolderOnAJob && waited < quiet) {
      ::usleep(1000);
      continue;
    }
    if (!gWaitHook) {
      if (!gHolderOnAChange || waited >= std::chrono::milliseconds(kChangeGiveUpMs)) break;
      ::usleep(1000);
      continue;
    }
    asked = true;
    if (!gWaitHook(gHolder)) break;
    ::usleep(100 * 1000);
  }
  if (asked && gWaitHook) gWaitHook(std::string());  // the wait is over
  return locked;
}

bool DocketLocked() {
  return gLockFd >= 0;
}

DocketStamp DocketChangeStamp() {
  DocketStamp stamp;
  struct stat st {};
  if (gLockFd < 0 || fstat(gLockFd, &st) != 0) return stamp;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.count = ReadCount(gLockFd);
  stamp.known = true;
  return stamp;
}

void SetDocketLockSpans(bool spans) {
  gSpans = spans;
}

void SetDocketJob(const std::string& job) {
  gJob = job;
  if (gLockFd >= 0 && gMode == DocketLockMode::Exclusive) WriteIdentity(gLockFd);
}

const std::string& DocketJobName() {
  return gJob;
}

void SetDocketWaitHook(DocketWaitHook hook) {
  gWaitHook = std::move(hook);
}

DocketLockRefusal DocketLockRefused() {
  return gRefusal;
}

bool DocketLockNotAFile() {
  return gRefusal == DocketLockRefusal::NotAFile;
}

int DocketLockOpenError() {
  return gOpenError;
}

std::string DocketLockRefusalText() {
  switch (gRefusal) {
    case DocketLockRefusal::NotAFile:
      return NotAFileText(kDocketLockName) + " Check it, then start again.";
    case DocketLockRefusal::CannotOpen:
      return "I can't open " + std::string(kDocketLockName) + " (error " +
             std::to_string(gOpenError) + "), so I can't keep others out.";
    case DocketLockRefusal::InUse:
    case DocketLockRefusal::None:
      break;
  }
  return kDocketInUseText;
}

int DocketLockExitCode() {
  return gRefusal == DocketLockRefusal::CannotOpen ? ExitCode::kCannotWrite : ExitCode::kInUse;
}

std::string DocketLockHolder() {
  return gRefusal == DocketLockRefusal::InUse ? gHolder : "";
}

void UnlockDocket() {
  if (gLockFd >= 0 && gMode == DocketLockMode::Exclusive) {
    // Whatever this holder did, the others look at the docket afresh.
    WriteCount(gLockFd, ReadCount(gLockFd) + 1);
    WriteNote(gLockFd, "");
  }
  CloseFd(gGuardFd);
  CloseFd(gLockFd);  // the locks go with the open files
}

bool DocketLockIntact() {
  if (gLockFd < 0) return false;
  // While the guard on the data file in the folder is ours, nobody else gets in.
  bool guarded = gGuardFd >= 0 && SameFile(gGuardFd, gGuard.c_str());
  if (!guarded && !gGuard.empty()) {
    int fd = -1;
    if (!TakeGuard(gMode, fd)) return false;  // another program has the data file there now
    if (fd >= 0) {
      CloseFd(gGuardFd);
      gGuardFd = fd;
      guarded = true;
    }
  }
  if (SameFile(gLockFd, kDocketLockName)) return true;
  // The lock file was removed or replaced: take the one there now, as at the start.
  int fd = -1;
  if (TryLockFile(gMode, fd) == Try::Locked) {
    CloseFd(gLockFd);
    gLockFd = fd;
    if (gMode == DocketLockMode::Exclusive) WriteIdentity(fd);
    return true;
  }
  // Someone else has the new lock file: while the guard is ours it turns them away.
  return guarded;
}

bool DocketMarkedOpen() {
  return TheFiles().Exists(kDocketMarkerName);
}

int MarkDocketOpen() {
  Files& files = TheFiles();
  Files::Handle h = -1;
  if (int rc = files.Open(kDocketMarkerName, OpenMode::Create, h)) return rc;
  int rc = files.Sync(h);
  int closed = files.Close(h);
  return rc ? rc : closed;
}

void MarkDocketClosed() {
  Files& files = TheFiles();
  if (files.Exists(kDocketMarkerName)) files.Erase(kDocketMarkerName);
}
