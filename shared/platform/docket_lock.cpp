#include "shared/platform/docket_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "shared/platform/files.h"

namespace {
int gLockFd = -1;
DocketLockMode gMode = DocketLockMode::Shared;
std::string gProgram;
DocketLockRefusal gRefusal = DocketLockRefusal::None;
int gOpenError = 0;

// Open-file-description locks go with this open of the file, not with the process, so
// that another open and close of the lock file elsewhere in the program cannot drop them;
// systems without them get the classic process locks.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

// Opened without waiting: a pipe of that name would block a reader for ever. -1 with
// gRefusal set, or -2 when the file is not there and was not to be made.
int OpenLockFile(int flags) {
  int fd;
  do {
    fd = ::open(kDocketLockName, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) return -2;
    gOpenError = DosCodeFromErrno(errno, (flags & O_ACCMODE) != O_RDONLY);
    gRefusal = DocketLockRefusal::CannotOpen;
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    gRefusal = DocketLockRefusal::NotAFile;
    return -1;
  }
  return fd;
}

// The first byte of the file: shared by readers, exclusive for a writer.
bool LockByte(int fd, DocketLockMode mode) {
  struct flock fl {};
  fl.l_type = mode == DocketLockMode::Exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  int rc;
  do {
    rc = ::fcntl(fd, kSetLock, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool SameFile(int fd) {
  struct stat held {}, there {};
  if (fstat(fd, &held) != 0 || ::stat(kDocketLockName, &there) != 0) return false;
  return held.st_dev == there.st_dev && held.st_ino == there.st_ino;
}

std::string Identity() {
  const char* user = std::getenv("USER");
  if (user == nullptr || *user == '\0') user = std::getenv("LOGNAME");
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char since[32];
  std::strftime(since, sizeof since, "%m/%d/%y %H:%M", &local);
  std::string who = (user && *user) ? user : "someone";
  who += std::string(" on ") + (host[0] ? host : "this machine");
  who += ", process " + std::to_string(::getpid());
  if (!gProgram.empty()) who += ", " + gProgram;
  who += std::string(", since ") + since;
  return who;
}

// The holder's note is written where it can be read without the lock; a failure to write
// it only costs the name in a message.
void WriteIdentity(int fd) {
  const std::string who = Identity() + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(fd, who.data(), who.size(), 0);
  }
}

// One try: open (making the file where allowed), lock, and check that the file locked is
// still the one in the folder.
enum class Try { Locked, Refused, NoFile, Again };
Try TryLock(DocketLockMode mode) {
  int fd = OpenLockFile(O_RDWR | O_CREAT);
  // A reader may be where it cannot write; the lock file, if there, is then opened to read.
  if (fd == -1 && mode == DocketLockMode::Shared &&
      gRefusal == DocketLockRefusal::CannotOpen) {
    gRefusal = DocketLockRefusal::None;
    fd = OpenLockFile(O_RDONLY);
  }
  if (fd == -2) return Try::NoFile;
  if (fd < 0) return Try::Refused;
  if (!LockByte(fd, mode)) {
    ::close(fd);
    if (errno == EAGAIN || errno == EACCES) {
      gRefusal = DocketLockRefusal::InUse;
    } else {
      gOpenError = DosCodeFromErrno(errno, true);
      gRefusal = DocketLockRefusal::CannotOpen;
    }
    return Try::Refused;
  }
  if (!SameFile(fd)) {
    ::close(fd);
    return Try::Again;
  }
  gLockFd = fd;
  gMode = mode;
  if (mode == DocketLockMode::Exclusive) WriteIdentity(fd);
  return Try::Locked;
}
}  // namespace

bool LockDocket(DocketLockMode mode, const char* program) {
  if (gLockFd >= 0) return true;
  gRefusal = DocketLockRefusal::None;
  gOpenError = 0;
  gProgram = program ? program : "";
  for (int attempt = 0; attempt < 5; ++attempt) {
    switch (TryLock(mode)) {
      case Try::Locked:
        return true;
      case Try::Refused:
        return false;
      case Try::NoFile:
        // Only a reader that cannot make the file gets here: nobody can write the docket
        // from this folder, and a writer elsewhere makes the file before it starts.
        if (mode == DocketLockMode::Shared) return true;
        gRefusal = DocketLockRefusal::CannotOpen;
        gOpenError = 2;
        return false;
      case Try::Again:
        break;  // removed or replaced while we locked it: lock the one there now
    }
  }
  gRefusal = DocketLockRefusal::InUse;
  return false;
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
             std::to_string(gOpenError) + "), so I can't keep others out. Check it, then try again.";
    case DocketLockRefusal::InUse:
    case DocketLockRefusal::None:
      break;
  }
  return "Sorry, someone else is using this docket. Try again later.";
}

std::string DocketLockHolder() {
  const int fd = ::open(kDocketLockName, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return "";
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[200];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n > 0) text.assign(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // One line of printable text: the file is anyone's to write.
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  if (text.size() > 70) text.resize(70);
  return text;
}

void UnlockDocket() {
  if (gLockFd < 0) return;
  ::close(gLockFd);  // the lock goes with the open file
  gLockFd = -1;
}

bool DocketLockIntact() {
  if (gLockFd < 0) return false;
  if (SameFile(gLockFd)) return true;
  // The file was removed or replaced: take the one in the folder now, as at the start.
  const DocketLockMode mode = gMode;
  const std::string program = gProgram;
  UnlockDocket();
  return LockDocket(mode, program.c_str());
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
