// Full-screen help pages from WXBSCR.DAT and WXBSCR.PTR.
#pragma once
#include <cstddef>
#include <cstdint>

// Shows help page `page`; N and P leaf forwards and back, any other key leaves. The
// screen is put back as it was and the keyboard is flushed.
void ShowHelp(int page);

// The most bytes of page data that are looked at; anything beyond is not read.
inline constexpr size_t kHelpPageMaxBytes = 4001;

// Decodes one page's run-length data into a 4000-byte screen image (character, attribute
// per cell). The data is untrusted: at most kHelpPageMaxBytes of it are used, bytes the
// runs claim beyond its end count as 0, and nothing outside either buffer is touched.
// With `mono` every attribute is light grey on black and the attribute stream is not read.
void DecodeHelpPage(const uint8_t* data, size_t size, bool mono, uint8_t* image);
