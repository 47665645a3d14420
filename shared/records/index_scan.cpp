/*
 * Checks an index file as it stands on disk, opened read-only and without the page cache or an
 * IndexFile. The header and free chain come first, and the free pages are noted; then either the
 * whole tree is walked in key order, with each entry passed to a callback, or the root page alone
 * is examined. A Scan gathers the pages met, the last entry and the leaf depth as it goes, so it
 * serves for one check. The first fault ends the check with Damaged.
 */
#include "shared/records/index_scan.h"

#include <string>
#include <unordered_set>

#include "shared/platform/files.h"
#include "shared/records/records_internal.h"

namespace {
// Filled by position where it is created, so the order of the fields matters. The callback is held
// by reference and must outlive the scan.
struct Scan {
  Files& files;
  Files::Handle handle;
  int keyLength;
  bool duplicates;
  int32_t recordCount;
  // The pages met so far, on the free chain or reached from the root.
  std::unordered_set<int32_t> pages;
  // One buffer serves all levels of the walk, so a page is decoded before its children are read
  // over it.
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

  // Entries must rise strictly; without duplicates, equal keys fail even with different records.
  // As last carries over between pages, this also shows that a subtree lies between the items
  // around it.
  bool InOrder(const IndexItem& item) {
    if (!anyEntry) return true;
    return CompareKeys(last.key, last.record, item, duplicates) < 0;
  }

  bool Walk(int32_t p, int depth, bool root) {
    // The range is tested before the page enters the set. The insert fails for a page already
    // reached or on the free chain, which rules out cycles and shared children.
    if (depth > kMaxTreeDepth || p < 1 || p >= recordCount || !pages.insert(p).second || !Read(p))
      return false;
    IndexPage page;
    if (!DecodePage(image.data(), keyLength, page)) return false;
    if (page.ItemCount < (root ? 1 : kMinPageFill)) return false;
    const bool leaf = page.LeftPage == 0;
    if (leaf) {
      // The leftmost path sets the depth, and each later leaf must match it.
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
      // Entries are handed over as they are met, so a fault found later does not take back earlier
      // calls.
      visit(last);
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
    // A partial record at the end is not counted: with 1069-byte pages, 5400 bytes make 5 records.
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
      if (onChain[r]) pages.insert(static_cast<int32_t>(r));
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
    pages.insert(rootPage);
    // A leaf has no children to test, DecodePage having refused links that disagree with LeftPage.
    auto child = [&](int32_t c) {
      return page.LeftPage == 0 || (c >= 1 && c < recordCount && pages.insert(c).second);
    };
    if (!child(page.LeftPage)) return false;
    for (int i = 1; i <= page.ItemCount; ++i) {
      const IndexItem& item = page.Item(i);
      if (!InOrder(item) || !child(item.ChildPage)) return false;
      last.key = item.Key;
      last.record = item.RecordRef;
      anyEntry = true;
    }
    return true;
  }
};
}  // namespace

IndexScanResult ScanIndexFile(std::string_view name, int keyLength, bool allowDuplicates,
                              const std::function<void(const IndexEntry&)>& visit) {
  if (keyLength < 1 || keyLength > kMaxKeyLen) return IndexScanResult::Damaged;
  Files& files = TheFiles();
  Files::Handle h = -1;
  const std::string fileName(name);
  // Asked separately, so that a file that exists but will not open counts as Damaged and not
  // Missing.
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
  // The caller gets the full list or none, not the entries met before a fault.
  if (result != IndexScanResult::Sound) entries.clear();
  return result;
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
  // CheckTop does not call it, but Scan needs a callback to refer to.
  const std::function<void(const IndexEntry&)> none = [](const IndexEntry&) {};
  Scan scan{files, h, keyLength, allowDuplicates, 0, {}, {}, -1, none, false, {}};
  const bool sound = scan.CheckTop(empty);
  files.Close(h);
  return sound ? IndexScanResult::Sound : IndexScanResult::Damaged;
}
