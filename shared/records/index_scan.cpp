#include "shared/records/index_scan.h"

#include <string>
#include <unordered_set>

#include "shared/platform/files.h"
#include "shared/records/records_internal.h"

namespace {
struct Scan {
  Files& files;
  Files::Handle handle;
  int keyLength;
  bool duplicates;
  int32_t recordCount;
  std::unordered_set<int32_t> free, seen;
  std::vector<uint8_t> image;
  int leafDepth = -1;
  std::vector<IndexEntry>& out;

  bool Read(int32_t r) {
    size_t got = 0;
    const int64_t size = static_cast<int64_t>(image.size());
    return files.Read(handle, int64_t{r} * size, image.data(), image.size(), got) == 0 &&
           got == image.size();
  }

  bool InOrder(const IndexItem& item) {
    if (out.empty()) return true;
    return CompareKeys(out.back().key, out.back().record, item, duplicates) < 0;
  }

  bool Walk(int32_t p, int depth, bool root) {
    if (depth > kMaxTreeDepth || p < 1 || p >= recordCount || free.count(p) ||
        !seen.insert(p).second || !Read(p))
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
      out.push_back({item.Key, item.RecordRef});
      if (!leaf && !Walk(item.ChildPage, depth + 1, false)) return false;
    }
    return true;
  }

  // The header and the free chain; false when either is not what the manager writes.
  bool CheckHeaderAndChain(int32_t& rootPage) {
    const int recordSize = PageRecordSize(keyLength);
    image.resize(static_cast<size_t>(recordSize));
    int64_t length = 0;
    if (files.Size(handle, length) != 0 || !Read(0)) return false;
    const int64_t count = length / recordSize;
    if (count > INT32_MAX) return false;
    recordCount = static_cast<int32_t>(count);
    const records_detail::HeaderFields header = records_detail::DecodeHeader(image.data());
    if (records_detail::CheckHeader(header, image.size(), static_cast<uint16_t>(recordSize),
                                    recordCount, true) != records_detail::HeaderFault::None)
      return false;
    std::vector<uint8_t> onChain;
    if (!records_detail::FollowFreeChain(files, handle, static_cast<uint16_t>(recordSize),
                                         recordCount, header, &onChain))
      return false;
    for (size_t r = 0; r < onChain.size(); ++r)
      if (onChain[r]) free.insert(static_cast<int32_t>(r));
    rootPage = header.rootPage;
    return true;
  }

  bool Check() {
    int32_t rootPage = 0;
    if (!CheckHeaderAndChain(rootPage)) return false;
    return rootPage == 0 || Walk(rootPage, 1, true);
  }

  // The root page alone: it decodes, holds items in order, and names children inside the
  // file, each once, none of them the root itself or free.
  bool CheckTop(bool& empty) {
    int32_t rootPage = 0;
    if (!CheckHeaderAndChain(rootPage)) return false;
    empty = rootPage == 0;
    if (empty) return true;
    if (!Read(rootPage)) return false;
    IndexPage page;
    if (!DecodePage(image.data(), keyLength, page) || page.ItemCount < 1) return false;
    std::unordered_set<int32_t> children;
    auto child = [&](int32_t c) {
      return page.LeftPage == 0 || (c >= 1 && c < recordCount && c != rootPage && !free.count(c) &&
                                    children.insert(c).second);
    };
    if (!child(page.LeftPage)) return false;
    for (int i = 1; i <= page.ItemCount; ++i) {
      const IndexItem& item = page.Item(i);
      if (!InOrder(item) || !child(item.ChildPage)) return false;
      out.push_back({item.Key, item.RecordRef});
    }
    return true;
  }
};
}  // namespace

IndexScanResult ScanIndexFile(std::string_view name, int keyLength, bool allowDuplicates,
                              std::vector<IndexEntry>& entries) {
  entries.clear();
  if (keyLength < 1 || keyLength > kMaxKeyLen) return IndexScanResult::Damaged;
  Files& files = TheFiles();
  Files::Handle h = -1;
  const std::string fileName(name);
  if (!files.Exists(fileName)) return IndexScanResult::Missing;
  if (files.Open(fileName, OpenMode::ReadOnly, h) != 0) return IndexScanResult::Damaged;
  Scan scan{files, h, keyLength, allowDuplicates, 0, {}, {}, {}, -1, entries};
  const bool sound = scan.Check();
  files.Close(h);
  if (!sound) entries.clear();
  return sound ? IndexScanResult::Sound : IndexScanResult::Damaged;
}

IndexScanResult CheckIndexTop(std::string_view name, int keyLength, bool allowDuplicates,
                              bool& empty) {
  empty = false;
  if (keyLength < 1 || keyLength > kMaxKeyLen) return IndexScanResult::Damaged;
  Files& files = TheFiles();
  Files::Handle h = -1;
  const std::string fileName(name);
  if (!files.Exists(fileName)) return IndexScanResult::Missing;
  if (files.Open(fileName, OpenMode::ReadOnly, h) != 0) return IndexScanResult::Damaged;
  std::vector<IndexEntry> rootItems;
  Scan scan{files, h, keyLength, allowDuplicates, 0, {}, {}, {}, -1, rootItems};
  const bool sound = scan.CheckTop(empty);
  files.Close(h);
  return sound ? IndexScanResult::Sound : IndexScanResult::Damaged;
}
