// The run-length form of a help page, as stored in WXBSCR.DAT.
#pragma once
#include <cstdint>
#include <vector>

#include "help/page_source.h"

struct EncodedHelpPage {
  std::vector<uint8_t> bytes;  // the character stream, then the attribute stream
  size_t attributesAt = 0;     // where the attribute stream begins
};

// Encodes a screen image: each plane as runs over its first 1999 cells, then a trailer
// for the last cell.
EncodedHelpPage EncodeHelpImage(const HelpImage& image);

// One 12-byte record of WXBSCR.PTR: start, start of the attributes, end (little-endian).
void AppendPageRecord(std::vector<uint8_t>& table, uint32_t start, uint32_t attributes,
                      uint32_t end);
