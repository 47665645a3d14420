#include "shared/docket/docket_keys.h"

#include <algorithm>

#include "shared/calendar/date_text.h"

namespace {
// Only a-z change; every other byte (the PC's accented letters included) stays.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The source field is cut first, then upper-cased, then padded.
std::string Part(std::string_view field, size_t n, bool pad) {
  std::string out = Upper(field.substr(0, n));
  if (pad) out.resize(n, ' ');
  return out;
}

std::string Cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

std::string DatePart(std::string_view date) {
  std::string out(1, CenturyDigit(date));
  out += date;
  return out;
}
}  // namespace

std::string ClientKey(std::string_view client, std::string_view matter, std::string_view date,
                      std::string_view time) {
  return Cut(Part(client, 10, true) + Part(matter, 8, true) + DatePart(date) + std::string(time),
             kClientKeyLength);
}

std::string DueDateKey(std::string_view date, std::string_view time, std::string_view client) {
  std::string t = time.empty() ? std::string("A00:00") : std::string(time);
  return Cut(DatePart(date) + t + Part(client, 5, false), kDueDateKeyLength);
}

// The initials go in as stored (the entry form stores them upper-cased); only padded.
std::string AttorneyKey(std::string_view initials, std::string_view date, std::string_view time) {
  std::string padded(initials.substr(0, 3));
  padded.resize(3, ' ');
  return Cut(padded + DatePart(date) + std::string(time), kAttorneyKeyLength);
}

std::string AttorneySlotKey(const DocketEntry& e, int slot) {
  const PString<3>& initials = e.Attorneys[slot];
  if (initials.empty()) return slot == 0 ? std::string(BlankKey) : std::string();
  return AttorneyKey(initials.view(), e.DueDate.view(), e.DueTime.view());
}

std::vector<std::string> AttorneyKeysOf(const DocketEntry& e) {
  std::vector<std::string> keys;
  for (int slot = 0; slot < 3; ++slot) {
    std::string k = AttorneySlotKey(e, slot);
    // The same initials in two fields make one key: the index holds a key and record once.
    if (!k.empty() && std::find(keys.begin(), keys.end(), k) == keys.end())
      keys.push_back(std::move(k));
  }
  return keys;
}

std::string RefNoKey(std::string_view refNo) {
  return refNo.empty() ? std::string(BlankKey) : std::string(refNo);
}

std::vector<DocketKey> KeysOfEntry(const DocketEntry& e) {
  std::vector<DocketKey> keys;
  keys.push_back({DocketIndexId::Client,
                  ClientKey(e.Client.view(), e.Matter.view(), e.DueDate.view(), e.DueTime.view())});
  keys.push_back(
      {DocketIndexId::DueDate, DueDateKey(e.DueDate.view(), e.DueTime.view(), e.Client.view())});
  for (std::string& k : AttorneyKeysOf(e)) keys.push_back({DocketIndexId::Attorney, std::move(k)});
  keys.push_back({DocketIndexId::RefNo, RefNoKey(e.RefNo.view())});
  return keys;
}
