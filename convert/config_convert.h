// Bringing a configuration record of an earlier release to the 60-item layout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shared/docket/config.h"

// Release code from the number of whole 13-byte items read (at most 60): '4' (2.2, 60),
// '3' (2.x, 45), '2' (1.3, 40), '1' (1.2, below 40) or '0' (a count that matches no
// release; also used when there is no file).
char ConfigReleaseForItemCount(int items);
// The version text shown for a release code; empty for '0'.
std::string_view ConfigVersionText(char code);

// How many of the whole items among the first `size` bytes have a length byte beyond the
// item's capacity (they are cut to it when read).
int OversizedConfigItems(const uint8_t* bytes, size_t size);

// The new record for a release code from the record read out of the old file. Every byte
// beyond an item's length is zero in the result.
ConfigRecord ConvertConfigRecord(char code, const ConfigRecord& old);
