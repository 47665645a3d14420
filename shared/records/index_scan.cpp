#include "shared/records/index_scan.h"

#include <string>
#include <unordered_set>

#include "shared/platform/files.h"
#include "shared/records/records_internal.h"

using records_detail::GetLE16;
using records_detail::GetLE32;

namespace {
struct Scan {
  Files& files;
  Files::Handle handle;
  int keyLength;
  bool duplicates;
  int32_t recordCount;
  // The pages met so far, on the free chain or reached from the root.
  std::unordered_set<int32_t> pages;
  std::vector<uint8_t> image;
  int leafDepth = -1;
  const std::function<void(const IndexEntry&)>& visit;
  bool anyEntry = false;
  IndexEntry last;

  bool Read(int32_t r) {
    size_t got = 0;
    const int64_t size = static_cast<int64_t>(image.size());
    return files.Read(handle, int64_t{r} * size, image.data(), image.size(), got) == 0 &&
           got == image.size();
  }

  bool InOrder(const IndexItem& item) {
    if (!anyEntry) return true;
    return CompareKeys(last.key, last.record, item, duplicates) < 0;
  }

  bool Walk(int32_t p, int depth, bool root) {
    if (depth > kMaxTreeDepth || p < 1 || p >= recordCount || !pages.insert(p).second || !Read(p))
      return false;
    IndexPage page;
    if (!DecodePage(image.data(), keyLength, page)) return false;
    if (page.ItemCount < (root ? 1 : kMinPageFill)) return false;
    const bool leaf = page.LeftPage == 0;
    if (leaf) {
      if (leafDepth < 0) leafDepth = depth;
      if (leafDepth != depth) return false;
    } else if (!Walk(page.LeftPage, depth + 1, false)) {
      return false;
    }
    for (int i = 1; i <= page.ItemCount; ++i) {
      const IndexItem& item = page.Item(i);
      if (!InOrder(item)) return false;
      last.key = item.Key;
      last.record = item.RecordRef;
      anyEntry = true;
      visit(last);
      if (!leaf && !Walk(item.ChildPage, depth + 1, false)) return false;
    }
    return true;
  }

  bool Check() {
    const int recordSize = PageRecordSize(keyLength);
    image.resize(static_cast<size_t>(recordSize));
    int64_t length = 0;
    if (files.Size(handle, length) != 0 || !Read(0)) return false;
    if (GetLE16(image.data() + 12) != recordSize) return false;
    const int64_t count = length / recordSize;
    if (count > INT32_MAX) return false;
    recordCount = static_cast<int32_t>(count);
    const int32_t head = GetLE32(image.data()), freeCount = GetLE32(image.data() + 4);
    const int32_t rootPage = GetLE32(image.data() + 8);
    if (freeCount < 0 || freeCount > recordCount - 1) return false;
    int32_t r = head;
    for (int32_t n = 0; n < freeCount; ++n) {
      if (r < 1 || r >= recordCount || !pages.insert(r).second || !Read(r)) return false;
      r = GetLE32(image.data());
    }
    if (r != -1) return false;
    return rootPage == 0 || Walk(rootPage, 1, true);
  }
};
}  // namespace

IndexScanResult ScanIndexFile(std::string_view name, int keyLength, bool allowDuplicates,
                              const std::function<void(const IndexEntry&)>& visit) {
  if (keyLength < 1 || keyLength > kMaxKeyLen) return IndexScanResult::Damaged;
  Files& files = TheFiles();
  Files::Handle h = -1;
  const std::string fileName(name);
  if (!files.Exists(fileName)) return IndexScanResult::Missing;
  if (files.Open(fileName, OpenMode::ReadOnly, h) != 0) return IndexScanResult::Damaged;
  Scan scan{files, h, keyLength, allowDuplicates, 0, {}, {}, -1, visit, false, {}};
  const bool sound = scan.Check();
  files.Close(h);
  return sound ? IndexScanResult::Sound : IndexScanResult::Damaged;
}

IndexScanResult ScanIndexFile(std::string_view name, int keyLength, bool allowDuplicates,
                              std::vector<IndexEntry>& entries) {
  entries.clear();
  const IndexScanResult result = ScanIndexFile(name, keyLength, allowDuplicates,
                                               [&](const IndexEntry& e) { entries.push_back(e); });
  if (result != IndexScanResult::Sound) entries.clear();
  return result;
}
