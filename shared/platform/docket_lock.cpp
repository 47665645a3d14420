#include "shared/platform/docket_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "shared/platform/files.h"

namespace {
int gLockFd = -1;
}  // namespace

bool LockDocket(DocketLockMode mode) {
  if (gLockFd >= 0) return true;
  // A reader makes no file: where there is no lock file, no writer has the docket.
  int fd = mode == DocketLockMode::Exclusive
               ? ::open(kDocketLockName, O_RDWR | O_CREAT | O_CLOEXEC, 0666)
               : -1;
  if (fd < 0) fd = ::open(kDocketLockName, O_RDONLY | O_CLOEXEC);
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
