/*
 * Keeps whole files as byte vectors in a map by name. Open ties a new number to a name, and the
 * calls that take a handle look the bytes up through that name each time. Sizes and limits are
 * checked against the vector itself, and failures come back as DOS codes.
 */
#include "shared/platform/memory_files.h"

#include <algorithm>
#include <cstring>

std::vector<uint8_t>* MemoryFiles::File(Handle h) {
  auto it = open_.find(h);
  return it == open_.end() ? nullptr : &files[it->second];
}

int MemoryFiles::Open(const std::string& name, OpenMode mode, Handle& h) {
  if (mode == OpenMode::Create)
    files[name].clear();
  else if (!files.count(name))
    return kDosFileNotFound;
  h = next_++;
  open_[h] = name;
  return 0;
}

int MemoryFiles::Close(Handle h) {
  return open_.erase(h) ? 0 : 6;
}

int MemoryFiles::Read(Handle h, int64_t offset, void* buf, size_t n, size_t& got) {
  got = 0;
  auto* f = File(h);
  if (!f) return kDosInvalidHandle;
  if (offset < 0) return kDosDiskRead;
  if (static_cast<uint64_t>(offset) >= f->size()) return 0;
  // With 10 bytes in the file, asking for 5 at offset 8 gives got 2 and answer 0.
  got = std::min(n, f->size() - static_cast<size_t>(offset));
  std::memcpy(buf, f->data() + offset, got);
  return 0;
}

int MemoryFiles::Write(Handle h, int64_t offset, const void* buf, size_t n) {
  auto* f = File(h);
  if (!f) return kDosInvalidHandle;
  const int64_t end = offset + static_cast<int64_t>(n);
  // Checked before anything grows, so a refused write leaves the file as it was.
  if (offset < 0 || (sizeLimit >= 0 && end > sizeLimit)) return kDosDiskWrite;
  // A gap is filled with zeros: 2 bytes at offset 6 of a 4-byte file make it 8 long.
  if (f->size() < static_cast<size_t>(end)) f->resize(static_cast<size_t>(end));
  if (n) std::memcpy(f->data() + offset, buf, n);
  return 0;
}

int MemoryFiles::Size(Handle h, int64_t& size) {
  auto* f = File(h);
  if (!f) return kDosInvalidHandle;
  size = static_cast<int64_t>(f->size());
  return 0;
}

int MemoryFiles::Truncate(Handle h, int64_t size) {
  auto* f = File(h);
  if (!f) return kDosInvalidHandle;
  if (size < 0) return kDosInvalidAccessCode;
  f->resize(static_cast<size_t>(size));
  return 0;
}

int MemoryFiles::Rename(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end()) return kDosFileNotFound;
  // Taken out before the erase, so a rename to the same name keeps the bytes; a file already under
  // the new name is replaced.
  std::vector<uint8_t> bytes = std::move(it->second);
  files.erase(it);
  files[to] = std::move(bytes);
  return 0;
}

int MemoryFiles::FileSize(const std::string& name, int64_t& size) {
  auto it = files.find(name);
  if (it == files.end()) return kDosFileNotFound;
  size = static_cast<int64_t>(it->second.size());
  return 0;
}

std::vector<std::string> MemoryFiles::List() {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}
