// The help page decoder over arbitrary page data: no read or write outside its buffers,
// whatever the runs claim, in colour and in monochrome.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "shared/screen/help.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that the sanitizer sees any read past the page's end.
  std::vector<uint8_t> page(data, data + size);
  auto image = std::make_unique<uint8_t[]>(4000);
  DecodeHelpPage(page.data(), page.size(), false, image.get());
  uint8_t colourChars[2000];
  for (int c = 0; c < 2000; ++c) colourChars[c] = image[2 * c];
  DecodeHelpPage(page.data(), page.size(), true, image.get());
  for (int c = 0; c < 2000; ++c) {
    // Monochrome changes the attributes only.
    if (image[2 * c] != colourChars[c] || image[2 * c + 1] != 0x07) __builtin_trap();
  }
  return 0;
}
