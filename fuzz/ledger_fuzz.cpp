// The calendar ledger's reader over arbitrary file contents: no read outside the buffer,
// and whatever it takes comes back the same after being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shared/listing/calendar_ledger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  CalendarLedger ledger;
  std::string why;
  if (!DecodeLedger(bytes, ledger, why)) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  CalendarLedger again;
  if (!DecodeLedger(EncodeLedger(ledger), again, why)) std::abort();
  if (again.docketId != ledger.docketId || again.rows != ledger.rows) std::abort();
  return 0;
}
