// Runs a fuzz harness over the saved inputs of its seed corpus, without libFuzzer, so that
// ctest replays every seed with the ordinary build (and the sanitizer build). Each argument
// is a folder of inputs or one input file. An argument that holds no input fails: a
// replay of nothing would pass without checking anything.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

namespace {
bool Replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A buffer of exactly the input's size, as libFuzzer gives, so that a read past its end
  // is caught.
  auto exact = std::make_unique<uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  LLVMFuzzerTestOneInput(exact.get(), bytes.size());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR_OR_FILE...\n", argv[0]);
    return 2;
  }
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path arg(argv[i]);
    std::vector<fs::path> inputs;
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      for (const auto& e : fs::directory_iterator(arg, ec))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else if (fs::is_regular_file(arg, ec)) {
      inputs.push_back(arg);
    }
    if (inputs.empty()) {
      std::fprintf(stderr, "no input in %s\n", argv[i]);
      ++failures;
      continue;
    }
    std::sort(inputs.begin(), inputs.end());  // the same order on every run
    for (const fs::path& p : inputs) {
      if (!Replay(p)) ++failures;
    }
    std::printf("%s: %zu inputs replayed\n", argv[i], inputs.size());
  }
  return failures == 0 ? 0 : 1;
}
