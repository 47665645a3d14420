// Files held in memory: for fuzzers and tools that must not touch the disk, so that each
// input costs no disk work and leaves nothing behind.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shared/platform/files.h"

class MemoryFiles : public Files {
 public:
  // The files by name; a test fills and reads them directly.
  std::map<std::string, std::vector<uint8_t>> files;
  // A disk that fills up: no file grows beyond this many bytes (-1: no limit).
  int64_t sizeLimit = -1;

  int Open(const std::string& name, OpenMode mode, Handle& h) override;
  int Close(Handle h) override;
  int Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) override;
  int Write(Handle h, int64_t offset, const void* buf, size_t n) override;
  int Size(Handle h, int64_t& size) override;
  int Truncate(Handle h, int64_t size) override;
  int Sync(Handle) override { return 0; }
  int Rename(const std::string& from, const std::string& to) override;
  int Erase(const std::string& name) override { return files.erase(name) ? 0 : 2; }
  bool Exists(const std::string& name) override { return files.count(name) > 0; }
  int FileSize(const std::string& name, int64_t& size) override;
  std::vector<std::string> List() override;

 private:
  std::vector<uint8_t>* File(Handle h);
  std::map<Handle, std::string> open_;
  Handle next_ = 3;
};
