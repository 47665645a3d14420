#include "help/encoder.h"

namespace {

constexpr int kRunCells = 1999;  // cells covered by runs; the last cell is the trailer
constexpr uint8_t kFillChar = 0x20;
constexpr uint8_t kLiteralMarker = 0;

int RunLength(const uint8_t* v, int at) {
  int k = at + 1;
  while (k < kRunCells && v[k] == v[at]) ++k;
  return k - at;
}

// A run that is shorter as a repeat or a fill than as literal bytes. The values 1 and 2
// always go into repeats: inside a literal they would start a new run.
bool StartsRun(const uint8_t* v, int at) {
  if (v[at] == 1 || v[at] == 2) return true;
  int n = RunLength(v, at);
  return v[at] == kFillChar ? n >= 4 : n >= 5;
}

void Count(std::vector<uint8_t>& out, int n) {
  out.push_back(static_cast<uint8_t>(n >> 8));
  out.push_back(static_cast<uint8_t>(n & 0xFF));
}

// v holds the 2000 values of one plane.
void EncodePlane(const uint8_t* v, std::vector<uint8_t>& out) {
  int at = 0;
  while (at < kRunCells) {
    if (StartsRun(v, at)) {
      int n = RunLength(v, at);
      if (v[at] == kFillChar) {
        out.push_back(2);
      } else {
        out.push_back(1);
        out.push_back(v[at]);
      }
      Count(out, n);
      at += n;
      continue;
    }
    out.push_back(kLiteralMarker);
    out.push_back(v[at++]);
    while (at < kRunCells && !StartsRun(v, at)) out.push_back(v[at++]);
  }
  // The last cell: a marker byte, then its value.
  out.push_back(0);
  out.push_back(v[kRunCells]);
}

}  // namespace

EncodedHelpPage EncodeHelpImage(const HelpImage& image) {
  uint8_t chars[2000], attrs[2000];
  for (int c = 0; c < 2000; ++c) {
    chars[c] = image[2 * c];
    attrs[c] = image[2 * c + 1];
  }
  EncodedHelpPage page;
  EncodePlane(chars, page.bytes);
  page.attributesAt = page.bytes.size();
  EncodePlane(attrs, page.bytes);
  return page;
}

void AppendPageRecord(std::vector<uint8_t>& table, uint32_t start, uint32_t attributes,
                      uint32_t end) {
  for (uint32_t v : {start, attributes, end})
    for (int k = 0; k < 4; ++k) table.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
