// Reading a stored index as it lies on disk, without the page stack and without the fatal
// report: for the check after a program was stopped in the middle of a change, when any
// page may be half way between two states.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "shared/records/index_file.h"

struct IndexEntry {
  IndexKey key;
  int32_t record = 0;
};

enum class IndexScanResult { Sound, Missing, Damaged };

// The entries of the index file in key order. Damaged: anything the index operations
// could trip over later — a header of another page size, a free chain that leaves the
// file, loops or miscounts, a page linked twice or also free, a page that does not decode,
// a page below the minimum fill, leaves at different depths, or keys out of order.
IndexScanResult ScanIndexFile(std::string_view name, int keyLength, bool allowDuplicates,
                              std::vector<IndexEntry>& entries);
// The same walk handing each entry to visit as it is read, holding none of them: what was
// visited counts only when the answer is Sound (damage may show after many entries).
IndexScanResult ScanIndexFile(std::string_view name, int keyLength, bool allowDuplicates,
                              const std::function<void(const IndexEntry&)>& visit);

// What opening the index and a first step into it would meet, checked without the fatal
// report, for every start: the header (page size, counts, free head, root inside the
// file), the whole free chain, and the root page (decodes, items in order, children
// inside the file, each once, none the root or free). empty: the index holds nothing.
IndexScanResult CheckIndexTop(std::string_view name, int keyLength, bool allowDuplicates,
                              bool& empty);
