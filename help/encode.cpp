// Build tool: encodes the help page sources (pages/NN.txt) into WXBSCR.DAT and WXBSCR.PTR.
//   wxbhelpenc <pages folder> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "help/encoder.h"
#include "help/page_source.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxPageBytes = 4001;

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The page number of a source file name such as "07.txt"; 0 when it is not one.
int PageNumber(const fs::path& p) {
  if (p.extension() != ".txt") return 0;
  std::string stem = p.stem().string();
  // The length and digit tests also keep std::stoi from throwing on what follows. A name of zeros
  // such as 00.txt comes out as 0 and so counts as no page.
  if (stem.empty() || stem.size() > 3 || stem.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  return std::stoi(stem);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <pages folder> <output folder>\n", argv[0]);
    return 2;
  }
  const fs::path pagesDir = argv[1], outDir = argv[2];
  // Sorted by page number, which both the gap check and the joining of the pages below rely on; a
  // folder lists its files in no fixed order.
  std::map<int, fs::path> sources;
  std::error_code ec;
  // With ec given, a folder that can't be opened yields an empty range instead of an exception,
  // and the test after the loop reports it.
  for (const auto& entry : fs::directory_iterator(pagesDir, ec)) {
    int page = PageNumber(entry.path());
    if (page > 0) sources[page] = entry.path();
  }
  if (ec || sources.empty()) {
    std::fprintf(stderr, "%s: no page sources in %s\n", argv[0], argv[1]);
    return 1;
  }
  // Page k is record k - 1 of the table, so the pages must run from 1 without a gap.
  int expected = 1;
  for (const auto& [page, path] : sources) {
    if (page != expected) {
      std::fprintf(stderr, "%s: page %d is missing\n", argv[0], expected);
      return 1;
    }
    ++expected;
  }

  std::vector<uint8_t> data, table;
  for (const auto& [page, path] : sources) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    HelpImage image{};
    std::string error;
    if (!RenderHelpSource(text.str(), page, image, error)) {
      std::fprintf(stderr, "%s: %s\n", path.string().c_str(), error.c_str());
      return 1;
    }
    EncodedHelpPage encoded = EncodeHelpImage(image);
    if (encoded.bytes.size() > kMaxPageBytes) {
      std::fprintf(stderr, "%s: encodes to %zu bytes, more than a page may take (%zu)\n",
                   path.string().c_str(), encoded.bytes.size(), kMaxPageBytes);
      return 1;
    }
    // The table holds offsets from the start of the whole data file, while attributesAt counts
    // from the page's own start, hence the sum. If page 1 takes 900 bytes with its attributes at
    // 600, its record is 0, 600, 900 and page 2 starts at 900.
    uint32_t start = static_cast<uint32_t>(data.size());
    data.insert(data.end(), encoded.bytes.begin(), encoded.bytes.end());
    AppendPageRecord(table, start, start + static_cast<uint32_t>(encoded.attributesAt),
                     static_cast<uint32_t>(data.size()));
  }

  // Nothing is written until the whole set has rendered and encoded, so a mistake in a source
  // leaves earlier output as it was. A folder that can't be made shows up as a failed write just
  // below.
  fs::create_directories(outDir, ec);
  if (!WriteFile(outDir / "WXBSCR.DAT", data) || !WriteFile(outDir / "WXBSCR.PTR", table)) {
    std::fprintf(stderr, "%s: cannot write the help files in %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
