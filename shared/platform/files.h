// The files of the current directory. Every operation answers 0 or a DOS-style error
// code (2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 6 invalid handle, 100 disk read error, 101 disk write error, ...), so that callers
// report what the record manager's error table names. Tests replace the implementation
// to make a read short, a write fail or a disk fill up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shared/platform/dos_codes.h"

// kDosNotAFile is answered for a name that is there but is no plain file (a folder, a
// pipe, a device): nothing is opened, and nothing waits on it.
// "NAME is not a file I can use."
std::string NotAFileText(const std::string& name);

enum class OpenMode {
  ReadOnly,   // existing file, reading only
  ReadWrite,  // existing file
  Create,     // created, or emptied when it exists; reading and writing
};

class Files {
 public:
  using Handle = int;
  virtual ~Files() = default;

  virtual int Open(const std::string& name, OpenMode mode, Handle& h) = 0;
  virtual int Close(Handle h) = 0;
  // Reads up to n bytes at offset; got tells how many came (fewer at the end of file).
  virtual int Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) = 0;
  // Writes n bytes at offset; a write that stops short answers 101.
  virtual int Write(Handle h, int64_t offset, const void* buf, size_t n) = 0;
  virtual int Size(Handle h, int64_t& size) = 0;
  virtual int Truncate(Handle h, int64_t size) = 0;
  // Everything written so far is on the disk.
  virtual int Sync(Handle h) = 0;

  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // A new folder of that name (5 where there is none to make, e.g. in memory).
  virtual int MakeFolder(const std::string& /*name*/) { return kDosAccessDenied; }
  virtual int Erase(const std::string& name) = 0;
  // A plain file of that name is there.
  virtual bool Exists(const std::string& name) = 0;
  // Something other than a plain file is there under that name (a folder, a pipe, a
  // link to nothing...).
  virtual bool NotAFile(const std::string& /*name*/) { return false; }
  // Size of a file by name without opening it for use; 2 when it does not exist.
  virtual int FileSize(const std::string& name, int64_t& size) = 0;
  // Names of the plain files in the current directory.
  virtual std::vector<std::string> List() = 0;
};

Files& TheFiles();
// A name for a scratch file of this program beside the docket that no other program
// running at the same time uses: the base name with the process number after it.
std::string OwnScratchName(const std::string& base);
// nullptr puts the real file system back.
void SetFiles(Files* files);

// The DOS code for an operating-system error number; writing chooses 101 over 100 for
// errors that have no closer code.
int DosCodeFromErrno(int err, bool writing);

// The real files, through POSIX calls. Creating a new file and renaming one also put the
// folder on the disk, so that the name survives a power cut as its contents do.
class PosixFiles : public Files {
 public:
  int Open(const std::string& name, OpenMode mode, Handle& h) override;
  int Close(Handle h) override;
  int Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) override;
  int Write(Handle h, int64_t offset, const void* buf, size_t n) override;
  int Size(Handle h, int64_t& size) override;
  int Truncate(Handle h, int64_t size) override;
  int Sync(Handle h) override;
  int Rename(const std::string& from, const std::string& to) override;
  int MakeFolder(const std::string& name) override;
  int Erase(const std::string& name) override;
  bool Exists(const std::string& name) override;
  bool NotAFile(const std::string& name) override;
  int FileSize(const std::string& name, int64_t& size) override;
  std::vector<std::string> List() override;
};

// Wraps other files and fails on command: the nth write from now (1-based) fails with a
// code, writes stop fitting after a byte budget (a full disk), or the nth read or write
// comes back short. Counts are of Write and Read calls through this wrapper.
class FaultyFiles : public Files {
 public:
  explicit FaultyFiles(Files& inner) : inner_(inner) {}

  int failWriteAt = 0;          // 0: never
  int failWriteCode = 101;      // code answered by the failing write
  int64_t diskBudget = -1;      // bytes that still fit; -1: unlimited
  int shortReadAt = 0;          // 0: never; that read returns half of what was asked
  int shortWriteAt = 0;         // 0: never; that write puts down its first half and answers 101
  int failOpenCode = 0;         // every Open answers this code when not 0
  bool readOnlyMedium = false;  // a read-only share: only opens for reading succeed
  int writes = 0, reads = 0;

  int Open(const std::string& name, OpenMode mode, Handle& h) override;
  int Close(Handle h) override { return inner_.Close(h); }
  int Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) override;
  int Write(Handle h, int64_t offset, const void* buf, size_t n) override;
  int Size(Handle h, int64_t& size) override { return inner_.Size(h, size); }
  int Truncate(Handle h, int64_t size) override { return inner_.Truncate(h, size); }
  int Sync(Handle h) override { return inner_.Sync(h); }
  int Rename(const std::string& from, const std::string& to) override {
    return inner_.Rename(from, to);
  }
  int MakeFolder(const std::string& name) override { return inner_.MakeFolder(name); }
  int Erase(const std::string& name) override { return inner_.Erase(name); }
  bool Exists(const std::string& name) override { return inner_.Exists(name); }
  bool NotAFile(const std::string& name) override { return inner_.NotAFile(name); }
  int FileSize(const std::string& name, int64_t& size) override {
    return inner_.FileSize(name, size);
  }
  std::vector<std::string> List() override { return inner_.List(); }

 private:
  Files& inner_;
};
