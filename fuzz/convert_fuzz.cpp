// The converter's readers of old files: docket records of 120 and 199 bytes, AutoChain
// forms of 380 and 578 bytes and configuration records of every release, each given a
// buffer of exactly its size so that a read beyond the record is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "convert/config_convert.h"
#include "convert/old_records.h"
#include "shared/docket/autochain.h"
#include "shared/docket/docket_entry.h"

namespace {
std::vector<uint8_t> Exactly(const uint8_t* data, size_t size, size_t n) {
  std::vector<uint8_t> buf(n, 0);
  std::memcpy(buf.data(), data, size < n ? size : n);
  return buf;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

template <size_t N>
bool Fits(const PString<N>& s) {
  return s.size() <= N;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t which = data[0] % 4;
  ++data;
  --size;
  switch (which) {
    case 0:
    case 1: {
      const size_t n = which == 0 ? kRelease1xSize : kRelease21Size;
      std::vector<uint8_t> rec = Exactly(data, size, n);
      OldDocketRecord old;
      const int repaired = DecodeOldDocketRecord(rec.data(), n, old);
      Check(repaired >= 0 && Fits(old.Client) && Fits(old.DueTime) && Fits(old.Action1));
      if (n == kRelease1xSize) Check(old.Client.size() <= 30 && old.Matter.size() <= 20);
      break;
    }
    case 2: {
      std::vector<uint8_t> rec = Exactly(data, size, OldChainForm::kSize);
      OldChainForm old;
      old.Decode(rec.data());
      ChainForm form = ConvertChainForm(old);
      Check(form.StepCount >= 0 && form.StepCount <= kChainSteps);
      std::vector<uint8_t> out(ChainForm::kSize);
      form.Encode(out.data());
      ChainForm back;
      Check(back.Decode(out.data()) == 0);
      for (int i = 0; i < kChainSteps; ++i)
        Check(back.StepAmount[i].view() == form.StepAmount[i].view());
      std::vector<uint8_t> current = Exactly(data, size, ChainForm::kSize);
      back.Decode(current.data());
      Check(back.StepCount >= 0 && back.StepCount <= kChainSteps);
      break;
    }
    default: {
      // The record as much of it as the file held: the release comes from its length.
      const size_t n = size < static_cast<size_t>(kConfigRecordBytes) ? size : kConfigRecordBytes;
      std::vector<uint8_t> rec(data, data + n);
      ConfigRecord old;
      old.Decode(rec.data(), rec.size());
      const int oversized = OversizedConfigItems(rec.data(), rec.size());
      Check(oversized >= 0 && oversized <= kConfigItems);
      const char code = ConfigReleaseForItemCount(static_cast<int>(n / kConfigItemBytes));
      ConfigRecord fresh = ConvertConfigRecord(code, old);
      std::vector<uint8_t> out(kConfigRecordBytes);
      fresh.Encode(out.data());
      for (int k = 0; k < kConfigItems; ++k) {
        const uint8_t* item = out.data() + k * kConfigItemBytes;
        Check(item[0] <= 12);
        for (int i = 1 + item[0]; i < kConfigItemBytes; ++i) Check(item[i] == 0);
      }
      break;
    }
  }
  return 0;
}
