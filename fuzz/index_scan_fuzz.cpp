// Reads index files made from arbitrary bytes with the check's scan, which must never
// crash, hang or read outside a buffer. Whatever it calls sound must be an index the
// record manager can use: opened and walked with no fatal report, giving the same entries
// in the same order, and every one of them deleted again without a fatal report.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/platform/program.h"
#include "shared/records/index_scan.h"
#include "shared/records/record_manager.h"
#include "shared/records/records_internal.h"

using records_detail::PutLE32;

namespace {
// In a folder of its own, named in full: libFuzzer keeps its corpus in the current one.
std::string gName;

struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
};

// A header and pages shaped like a tree (ascending keys, links to pages of the file) with
// counts, links, fills and free-chain entries from the input, or raw bytes.
std::vector<uint8_t> MakeIndex(Input& in, int keyLength) {
  const size_t page = static_cast<size_t>(PageRecordSize(keyLength));
  const int pages = 1 + in.Byte() % 8;
  std::vector<uint8_t> ix(page * static_cast<size_t>(pages + 1), 0);
  const uint8_t shape = in.Byte();
  PutLE32(ix.data(), shape & 1 ? -1 : in.Byte() % (pages + 1));
  PutLE32(ix.data() + 4, shape & 1 ? 0 : in.Byte() % 3);
  PutLE32(ix.data() + 8, 1 + in.Byte() % pages);
  ix[12] = static_cast<uint8_t>(page);
  ix[13] = static_cast<uint8_t>(page >> 8);
  uint8_t next = 1;
  for (int pg = 1; pg <= pages; ++pg) {
    uint8_t* pp = ix.data() + static_cast<size_t>(pg) * page;
    const uint8_t flags = in.Byte();
    if (flags & 0x40) {  // raw bytes at the start of the page
      for (int i = 0; i < 24; ++i) pp[i] = in.Byte();
      continue;
    }
    const int count = flags & 0x80 ? in.Byte() % 57 : 28 + in.Byte() % 29;
    const int32_t left = flags & 1 ? 0 : 1 + in.Byte() % pages;
    pp[0] = static_cast<uint8_t>(count);
    PutLE32(pp + 1, left);
    for (int i = 0; i < count; ++i) {
      uint8_t* it = pp + 5 + i * (keyLength + 9);
      PutLE32(it, 1 + in.Byte() % 4);
      PutLE32(it + 4, left ? 1 + in.Byte() % pages : 0);
      const int len = std::min(keyLength, 2);
      it[8] = static_cast<uint8_t>(len);
      next = static_cast<uint8_t>(next + in.Byte() % 3);
      for (int c = 0; c < len; ++c) it[9 + c] = c == len - 1 ? next : 'K';
    }
  }
  return ix;
}

void WriteFile(const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(gName.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    char tmpl[] = "/tmp/wxbscanfuzzXXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    gName = std::string(tmpl) + "/FUZZ.IX";
    // A fatal report here means the scan called sound what the manager cannot use.
    SetExitHandler([](int, std::string_view) { std::abort(); });
    return true;
  }();
  (void)once;
  if (size < 3) return 0;
  Input in{data, size};
  const int keyLength = 1 + in.Byte() % 30;
  const bool duplicates = in.Byte() & 1;
  WriteFile(MakeIndex(in, keyLength));

  std::vector<IndexEntry> scanned;
  if (ScanIndexFile(gName, keyLength, duplicates, scanned) != IndexScanResult::Sound) return 0;
  InitRecordManager();
  IndexFile ix;
  OpenIndex(ix, gName, keyLength, duplicates);
  if (!AccessOk) std::abort();
  std::vector<IndexEntry> walked;
  int32_t r = 0;
  IndexKey key;
  for (NextKey(ix, r, key); AccessOk; NextKey(ix, r, key)) walked.push_back({key, r});
  if (walked.size() != scanned.size()) std::abort();
  for (size_t i = 0; i < walked.size(); ++i)
    if (!(walked[i].key == scanned[i].key) || walked[i].record != scanned[i].record) std::abort();
  for (IndexEntry& e : scanned) {
    int32_t rec = e.record;
    DeleteKey(ix, rec, e.key);
  }
  CloseIndex(ix);
  ResetRecordManager();
  return 0;
}
