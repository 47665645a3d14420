// Kinds of damage done to a stored file in place, for the corruption sweeps: what any file
// can suffer (cut short, emptied, bytes flipped, header zeroed, replaced by a folder, a
// pipe or a link to nothing), and what a record-manager file can suffer in its header
// and pages (a looping or miscounted free chain, a page pointing at itself, two items
// sharing a child). Each is built from the stored layouts.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "shared/records/index_file.h"

namespace damage {

using FileBytes = std::vector<uint8_t>;

inline FileBytes Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline void Write(const std::string& name, const FileBytes& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}
inline int32_t GetLE32(const FileBytes& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
inline void PutLE32(FileBytes& b, size_t at, int32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

// Changes the file; false when the kind does not apply to it as it is.
using Apply = std::function<bool(const std::string& name)>;
struct Kind {
  const char* what;
  Apply apply;
};

// What any file can suffer.
inline std::vector<Kind> AnyFileKinds() {
  namespace fs = std::filesystem;
  auto resized = [](double part, uintmax_t most) {
    return [=](const std::string& name) {
      const uintmax_t size = fs::file_size(name);
      const uintmax_t to = std::min<uintmax_t>(static_cast<uintmax_t>(size * part), most);
      if (size < 2 || to >= size) return false;
      fs::resize_file(name, to);
      return true;
    };
  };
  return {
      {"cut to half", resized(0.5, UINTMAX_MAX)},
      {"cut inside its first bytes", resized(1.0, 10)},
      {"emptied", resized(0.0, 0)},
      {"bytes flipped",
       [](const std::string& name) {
         FileBytes b = Read(name);
         if (b.size() < 8) return false;
         for (size_t at : {size_t{5}, b.size() / 3, b.size() / 2, b.size() - 1}) b[at] ^= 0xA5;
         Write(name, b);
         return true;
       }},
      {"header zeroed",
       [](const std::string& name) {
         FileBytes b = Read(name);
         if (b.empty()) return false;
         std::fill(b.begin(), b.begin() + static_cast<long>(std::min<size_t>(b.size(), 16)), 0);
         Write(name, b);
         return true;
       }},
      {"a folder",
       [](const std::string& name) {
         fs::remove(name);
         return fs::create_directory(name);
       }},
      {"a pipe",
       [](const std::string& name) {
         fs::remove(name);
         return ::mkfifo(name.c_str(), 0600) == 0;
       }},
      {"a link to nothing",
       [](const std::string& name) {
         fs::remove(name);
         return ::symlink("gone/nowhere", name.c_str()) == 0;
       }},
  };
}

// A record-manager file's header: free head, free count, root page (indexes), record size.
inline std::vector<Kind> RecordFileKinds() {
  return {
      {"a free chain looping on itself",
       [](const std::string& name) {
         FileBytes b = Read(name);
         const size_t size = static_cast<size_t>(b.size() >= 14 ? (b[12] | b[13] << 8) : 0);
         if (size < 4 || b.size() < 2 * size) return false;
         PutLE32(b, 0, 1);     // head: record 1
         PutLE32(b, 4, 2);     // two free
         PutLE32(b, size, 1);  // record 1 links to itself
         Write(name, b);
         return true;
       }},
      {"a free count beyond the file",
       [](const std::string& name) {
         FileBytes b = Read(name);
         if (b.size() < 8) return false;
         PutLE32(b, 4, 0x7FFFFFF0);
         Write(name, b);
         return true;
       }},
  };
}

// An index file's pages; the root must have children for these to apply.
inline std::vector<Kind> IndexPageKinds(int keyLength) {
  auto onRoot = [keyLength](std::function<bool(IndexPage&, int32_t)> change) {
    return [keyLength, change](const std::string& name) {
      FileBytes b = Read(name);
      const size_t page = static_cast<size_t>(PageRecordSize(keyLength));
      if (b.size() < 2 * page) return false;
      const int32_t root = GetLE32(b, 8);
      if (root < 1 || (static_cast<size_t>(root) + 1) * page > b.size()) return false;
      IndexPage p;
      if (!DecodePage(b.data() + root * page, keyLength, p) || p.LeftPage == 0) return false;
      if (!change(p, root)) return false;
      EncodePage(p, keyLength, b.data() + root * page);
      Write(name, b);
      return true;
    };
  };
  return {
      {"a root pointing at itself", onRoot([](IndexPage& p, int32_t root) {
         p.LeftPage = root;
         return true;
       })},
      {"two root items sharing a child", onRoot([](IndexPage& p, int32_t) {
         if (p.ItemCount < 2) return false;
         p.Item(2).ChildPage = p.Item(1).ChildPage;
         return true;
       })},
      {"a root with no items", onRoot([](IndexPage& p, int32_t) {
         p.ItemCount = 0;
         return true;
       })},
      {"the root page 0",
       [](const std::string& name) {
         FileBytes b = Read(name);
         if (b.size() < 12) return false;
         PutLE32(b, 8, 0);
         Write(name, b);
         return true;
       }},
  };
}
}  // namespace damage
