// Opens an index and a data file made of arbitrary bytes and walks, searches and changes
// them. Whatever the bytes, the record manager must answer or end in its fatal report:
// never crash, hang or read outside a buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "shared/platform/files.h"
#include "shared/platform/memory_files.h"
#include "shared/platform/program.h"
#include "shared/records/record_manager.h"
#include "shared/records/records_internal.h"

using records_detail::PutLE32;

namespace {

struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  IndexKey Key() {
    IndexKey k;
    int len = Byte() % 32;
    for (int i = 0; i < len; ++i) k.push_back(static_cast<char>(Byte()));
    return k;
  }
};

void Exercise(Input& in, int keyLength, bool dup, uint16_t recordSize) {
  InitRecordManager(3 + in.Byte() % 40);
  IndexFile ix;
  OpenIndex(ix, "FUZZ.IX", keyLength, dup);
  if (!AccessOk) return;
  DataFile df;
  OpenFile(df, "FUZZ.DAT", recordSize);

  int32_t r = 0;
  IndexKey k;
  // Walks are bounded: a damaged tree may share pages between branches.
  for (int i = 0; i < 3000; ++i) {
    NextKey(ix, r, k);
    if (!AccessOk) break;
  }
  for (int i = 0; i < 3000; ++i) {
    PrevKey(ix, r, k);
    if (!AccessOk) break;
  }
  std::vector<uint8_t> rec(recordSize, 0);
  while (in.n) {
    uint8_t op = in.Byte();
    k = in.Key();
    r = static_cast<int32_t>(in.Byte()) - 3;
    switch (op % 9) {
      case 0:
        FindKey(ix, r, k);
        break;
      case 1:
        SearchKey(ix, r, k);
        break;
      case 2:
        NextKey(ix, r, k);
        break;
      case 3:
        PrevKey(ix, r, k);
        break;
      case 4:
        AddKey(ix, r, k);
        break;
      case 5:
        DeleteKey(ix, r, k);
        break;
      case 6:
        if (df.open) AddRec(df, r, rec.data());
        break;
      case 7:
        if (df.open) DeleteRec(df, r);
        break;
      case 8:
        if (df.open && r >= 0 && r < FileRecordCount(df)) GetRec(df, r, rec.data());
        break;
    }
  }
  CloseIndex(ix);
  if (df.open) CloseFile(df);
  // What was written must open again as a sound index.
  OpenIndex(ix, "FUZZ.IX", keyLength, dup);
  for (int i = 0; i < 3000; ++i) {
    NextKey(ix, r, k);
    if (!AccessOk) break;
  }
  CloseIndex(ix);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFiles mem;
  static bool once = [] {
    mem.sizeLimit = 8 << 20;  // a disk that fills up: no file beyond a few megabytes
    SetFiles(&mem);
    // The fatal report ends the program; here it ends the run instead.
    SetExitHandler([](int code, std::string_view notice) { throw ProgramEnded(code, notice); });
    return true;
  }();
  (void)once;
  if (size < 4) return 0;
  Input in{data, size};
  int keyLength = 1 + in.Byte() % 30;
  bool dup = in.Byte() & 1;
  const size_t page = PageRecordSize(keyLength);
  std::vector<uint8_t> index;
  if (in.Byte() & 1) {
    // Raw bytes: header and pages straight from the input, spread over the start of each
    // page so that a few bytes make a page.
    size_t indexBytes = std::min<size_t>(in.n, static_cast<size_t>(in.Byte()) * 64);
    index.assign(page * (1 + indexBytes / 32 + 1), 0);
    for (size_t i = 0; i < indexBytes; ++i) {
      size_t at = (i / 32) * page + i % 32;
      if (at < index.size()) index[at] = in.Byte();
    }
  } else {
    // Pages that look like a tree (ascending keys, child links to pages of the file) but
    // with counts, links and fills taken from the input: the repairs meet trees they
    // never made.
    int pages = 1 + in.Byte() % 12;
    index.assign(page * (pages + 1), 0);
    PutLE32(index.data(), -1);
    PutLE32(index.data() + 8, 1 + in.Byte() % pages);
    uint8_t next = 1;
    for (int pg = 1; pg <= pages; ++pg) {
      uint8_t* pp = index.data() + pg * page;
      uint8_t flags = in.Byte();
      int count = flags & 0x80 ? in.Byte() % 57 : 27 + in.Byte() % 30;
      int32_t left = flags & 1 ? 0 : in.Byte() % (pages + 1);
      pp[0] = static_cast<uint8_t>(count);
      PutLE32(pp + 1, left);
      for (int i = 0; i < count; ++i) {
        uint8_t* it = pp + 5 + i * (keyLength + 9);
        PutLE32(it, 1 + in.Byte());
        PutLE32(it + 4, left ? 1 + in.Byte() % pages : 0);
        int len = std::min(keyLength, 3);
        it[8] = static_cast<uint8_t>(len);
        next = static_cast<uint8_t>(next + in.Byte() % 4);
        for (int c = 0; c < len; ++c) it[9 + c] = c == len - 1 ? next : 'K';
      }
    }
  }
  index[12] = static_cast<uint8_t>(page);
  index[13] = static_cast<uint8_t>(page >> 8);
  mem.files.clear();
  mem.files["FUZZ.IX"] = index;
  uint8_t sizeByte = in.Byte();
  uint16_t recordSize = static_cast<uint16_t>(14 + sizeByte % 50);
  size_t dataBytes = std::min<size_t>(in.n, in.Byte());
  std::vector<uint8_t>& dat = mem.files["FUZZ.DAT"];
  dat.assign(in.p, in.p + dataBytes);
  in.p += dataBytes;
  in.n -= dataBytes;
  // Mostly a header of the right record size, so the free chain is reached.
  if (sizeByte & 0x80 && dat.size() >= 14) {
    dat[12] = static_cast<uint8_t>(recordSize);
    dat[13] = 0;
  }
  try {
    Exercise(in, keyLength, dup, recordSize);
  } catch (const ProgramEnded&) {
  }
  ResetRecordManager();
  return 0;
}
