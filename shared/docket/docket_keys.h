// The index keys of a docket entry. Every writer of the docket indexes (storing, changing
// and deleting entries, index rebuilds, the converter) builds its keys here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shared/docket/docket_entry.h"

// Stands in for an empty first attorney and for an empty reference number.
inline constexpr std::string_view BlankKey = "   ";

inline constexpr size_t kClientKeyLength = 30;
inline constexpr size_t kDueDateKeyLength = 18;
inline constexpr size_t kAttorneyKeyLength = 15;
inline constexpr size_t kRefNoKeyLength = 15;

// Each builder takes field values rather than a whole entry, so that the old and the new
// values of an edited entry can be keyed separately.
std::string ClientKey(std::string_view client, std::string_view matter, std::string_view date,
                      std::string_view time);
std::string DueDateKey(std::string_view date, std::string_view time, std::string_view client);
std::string AttorneyKey(std::string_view initials, std::string_view date, std::string_view time);

// The attorney-index key of attorney field `slot` (0..2) of an entry: the first field
// always has one (BlankKey when empty); the other two only when filled (else "").
std::string AttorneySlotKey(const DocketEntry& entry, int slot);
// The entry's distinct keys in the attorney order, in field order.
std::vector<std::string> AttorneyKeysOf(const DocketEntry& entry);
// The reference-index key: the reference as stored, or BlankKey when it is empty.
std::string RefNoKey(std::string_view refNo);

enum class DocketIndexId { Client, DueDate, Attorney, RefNo };

struct DocketKey {
  DocketIndexId index;
  std::string key;
};
// Every index key of one entry, in the order they are added for a new entry: client,
// due date, one to three attorney keys, reference.
std::vector<DocketKey> KeysOfEntry(const DocketEntry& entry);
