#include "shared/platform/docket_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shared/platform/files.h"

namespace {
int gLockFd = -1;
bool gLockNotAFile = false;

// Opened without waiting: a pipe of that name would block a reader for ever.
int OpenLockFile(int flags) {
  int fd = ::open(kDocketLockName, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return fd;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    gLockNotAFile = true;
    return -1;
  }
  return fd;
}
}  // namespace

bool LockDocket(DocketLockMode mode) {
  if (gLockFd >= 0) return true;
  gLockNotAFile = false;
  // A reader makes no file: where there is no lock file, no writer has the docket.
  int fd = mode == DocketLockMode::Exclusive ? OpenLockFile(O_RDWR | O_CREAT) : -1;
  if (fd < 0 && !gLockNotAFile) fd = OpenLockFile(O_RDONLY);
  if (gLockNotAFile) return false;
  if (fd < 0) return true;
  const int how = (mode == DocketLockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int rc;
  do {
    rc = ::flock(fd, how);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return !held;
  }
  gLockFd = fd;
  return true;
}

bool DocketLockNotAFile() {
  return gLockNotAFile;
}

void UnlockDocket() {
  if (gLockFd < 0) return;
  ::close(gLockFd);  // the lock goes with the descriptor
  gLockFd = -1;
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
