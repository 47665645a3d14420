/*
 * Gives the rest of the program its files through one replaceable object that reports failures as
 * DOS codes, with 0 for success. Callers fetch the current object and get the POSIX one unless
 * another has been set. The POSIX layer accepts plain files only, reads and writes at explicit
 * offsets, so no file position is shared, and syncs the folder after making or renaming a name. A
 * second layer passes calls on to an inner object but can make opens, reads and writes fail on
 * demand.
 */
#include "shared/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
// A symbolic link whose target is not there.
bool DanglingLink(const std::string& name) {
  // The lstat looks at the link itself and the stat at its target; only ENOENT counts, so a target
  // hidden by permissions is not taken for a missing one.
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(name.c_str(), &st) != 0 &&
         errno == ENOENT;
}

// A new or renamed name is only safe from a power cut once the folder holding it is on
// the disk too.
void SyncFolderOf(const std::string& name) {
  // "a/b.dat" gives "a", "/b.dat" gives "/", and a bare "b.dat" gives the current folder.
  size_t slash = name.rfind('/');
  std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Files* gFiles = nullptr;  // nullptr: the real files
// Never destroyed: files still open at exit are closed through it by their destructors.
Files& Posix() {
  static PosixFiles* posix = new PosixFiles;
  return *posix;
}
}  // namespace

// The process number keeps two programs running at once on this machine from choosing the same
// name.
std::string OwnScratchName(const std::string& base) {
  return base + "." + std::to_string(::getpid());
}

Files& TheFiles() {
  return gFiles ? *gFiles : Posix();
}
// Only the pointer is kept, so the object must outlive its use here; nullptr brings the real files
// back.
void SetFiles(Files* files) {
  gFiles = files;
}

std::string NotAFileText(const std::string& name) {
  return name + " is not a file I can use.";
}

// The direction matters only for errors not listed: EIO becomes 100 when reading and 101 when
// writing, while a full disk is 101 either way.
int DosCodeFromErrno(int err, bool writing) {
  switch (err) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
      return kDosAccessDenied;
    case EBADF:
      return kDosInvalidHandle;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case EINVAL:
      return kDosInvalidAccessCode;
    case EXDEV:
      return kDosNotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosDiskWrite;
    default:
      return writing ? kDosDiskWrite : kDosDiskRead;
  }
}

int PosixFiles::Open(const std::string& name, OpenMode mode, Handle& h) {
  // Not blocking on the open itself: a pipe of that name would wait for a writer for
  // ever. Its type is known only once it is open, and then it is refused.
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case OpenMode::ReadOnly:
      flags |= O_RDONLY;
      break;
    case OpenMode::ReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::Create:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  struct stat st {};
  const bool there = ::stat(name.c_str(), &st) == 0;
  // Emptying comes after the type is known, so that nothing but a plain file is touched.
  if (there && !S_ISREG(st.st_mode)) return kDosNotAFile;
  // A link to nothing would make a file wherever it points.
  if (!there && DanglingLink(name)) return kDosNotAFile;
  // O_TRUNC is held back here and done by ftruncate below, once the descriptor is known to be a
  // plain file.
  int fd = ::open(name.c_str(), flags & ~O_TRUNC, 0666);
  if (fd < 0) {
    // The name may have become a folder, pipe or device since the stat above.
    if (errno == EISDIR || errno == ENXIO || errno == ENODEV) return kDosNotAFile;
    return DosCodeFromErrno(errno, mode == OpenMode::Create);
  }
  // Asked of the descriptor this time, so the answer holds for what was really opened, whatever
  // happens to the name.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kDosNotAFile;
  }
  if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
    // Saved first because close may change errno.
    const int err = errno;
    ::close(fd);
    return DosCodeFromErrno(err, true);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!there) SyncFolderOf(name);
  // Set on success only; after a failure the caller's handle is as it was.
  h = fd;
  return 0;
}

int PosixFiles::Close(Handle h) {
  return ::close(h) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

// Reaching the end of the file is no error: the result is 0 with got below n, so callers must
// compare got themselves.
int PosixFiles::Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) {
  got = 0;
  char* p = static_cast<char*>(buf);
  while (got < n) {
    ssize_t r = ::pread(h, p + got, n - got, offset + static_cast<int64_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return DosCodeFromErrno(errno, false);
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return 0;
}

int PosixFiles::Write(Handle h, int64_t offset, const void* buf, size_t n) {
  size_t put = 0;
  const char* p = static_cast<const char*>(buf);
  while (put < n) {
    // A partial write goes on where it stopped: if 4 of 10 bytes went out, the next call writes 6
    // at offset + 4.
    ssize_t r = ::pwrite(h, p + put, n - put, offset + static_cast<int64_t>(put));
    if (r < 0) {
      if (errno == EINTR) continue;
      return DosCodeFromErrno(errno, true);
    }
    // No progress without an error would otherwise loop for ever.
    if (r == 0) return kDosDiskWrite;
    put += static_cast<size_t>(r);
  }
  return 0;
}

int PosixFiles::Size(Handle h, int64_t& size) {
  struct stat st {};
  if (fstat(h, &st) != 0) return DosCodeFromErrno(errno, false);
  size = st.st_size;
  return 0;
}

int PosixFiles::Truncate(Handle h, int64_t size) {
  return ::ftruncate(h, size) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

int PosixFiles::Sync(Handle h) {
  return ::fsync(h) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

int PosixFiles::Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return DosCodeFromErrno(errno, true);
  SyncFolderOf(to);
  return 0;
}

int PosixFiles::MakeFolder(const std::string& name) {
  if (::mkdir(name.c_str(), 0777) != 0) return DosCodeFromErrno(errno, true);
  SyncFolderOf(name);
  return 0;
}

int PosixFiles::Erase(const std::string& name) {
  return ::unlink(name.c_str()) == 0 ? 0 : DosCodeFromErrno(errno, true);
}

bool PosixFiles::Exists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name that is simply missing gives false here and in Exists alike.
bool PosixFiles::NotAFile(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) return !S_ISREG(st.st_mode);
  return DanglingLink(name);
}

int PosixFiles::FileSize(const std::string& name, int64_t& size) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return DosCodeFromErrno(errno, false);
  if (!S_ISREG(st.st_mode)) return kDosNotAFile;
  size = st.st_size;
  return 0;
}

// Names come in the order the folder yields them, unsorted; a folder that cannot be opened gives
// an empty list.
std::vector<std::string> PosixFiles::List() {
  std::vector<std::string> names;
  DIR* d = ::opendir(".");
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != ".." && Exists(n)) names.push_back(n);
  }
  ::closedir(d);
  return names;
}

int FaultyFiles::Open(const std::string& name, OpenMode mode, Handle& h) {
  if (failOpenCode) return failOpenCode;
  if (readOnlyMedium && mode != OpenMode::ReadOnly) return kDosAccessDenied;
  return inner_.Open(name, mode, h);
}

int FaultyFiles::Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) {
  ++reads;
  // Calls count from 1 and 0 turns the fault off. The halved read still returns 0, so it looks
  // like an early end of file.
  if (shortReadAt && reads == shortReadAt) {
    int rc = inner_.Read(h, offset, buf, n / 2, got);
    return rc;
  }
  return inner_.Read(h, offset, buf, n, got);
}

int FaultyFiles::Write(Handle h, int64_t offset, const void* buf, size_t n) {
  ++writes;
  // The match is exact, so only that one write fails and later ones go through.
  if (failWriteAt && writes == failWriteAt) return failWriteCode;
  if (shortWriteAt && writes == shortWriteAt) {
    if (n / 2) inner_.Write(h, offset, buf, n / 2);
    return kDosDiskWrite;
  }
  // A negative budget means no limit.
  if (diskBudget >= 0) {
    // Only growth of the file uses up the disk.
    int64_t size = 0;
    inner_.Size(h, size);
    // With a size of 100, 30 bytes at offset 90 grow the file by 20. If the budget is 5, the 10
    // overlapping bytes and 5 new ones fit, so 15 are written.
    int64_t growth = offset + static_cast<int64_t>(n) - size;
    if (growth > 0) {
      if (growth > diskBudget) {
        // What fits is written, as a full disk does, and the write reports the failure.
        size_t fits = static_cast<size_t>(diskBudget + (size - offset > 0 ? size - offset : 0));
        if (fits > n) fits = n;
        if (fits) inner_.Write(h, offset, buf, fits);
        diskBudget = 0;
        return kDosDiskWrite;
      }
      diskBudget -= growth;
    }
  }
  return inner_.Write(h, offset, buf, n);
}
