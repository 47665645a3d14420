/*
 * Turns the record of sent calendar events into bytes and back, keeps it on disk, and computes the
 * sums by which a changed entry is recognised. LoadLedger reads the whole file and passes it to
 * DecodeLedger, which checks each row before the caller's ledger is replaced; SaveLedger runs
 * EncodeLedger and puts the finished file in place by a rename. Encoding and decoding use the same
 * fixed offsets within a row, so a change to one must be made in the other.
 */
#include "shared/listing/calendar_ledger.h"

#include <cstring>
#include <random>
#include <set>

#include "shared/calendar/date_text.h"
#include "shared/platform/files.h"

namespace {

constexpr char kMagic[8] = {'W', 'X', 'B', 'I', 'C', 'A', 'L', '1'};
constexpr char kLedgerNewName[] = "WXBICS.NEW";
// Far beyond any docket (a row per event ever sent); a larger file is not ours.
constexpr int64_t kMaxLedgerBytes = kLedgerHeaderSize + kLedgerRowSize * 4'000'000LL;

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// Carries one 32-bit state across the fields of an entry, so the order of the Add calls is part of
// the result. The multiplication is meant to wrap.
struct Sum {
  uint32_t h = 2166136261u;  // FNV-1a
  void Add(std::string_view s) {
    // The length first, so that moving text from one field to the next changes the sum.
    h = (h ^ static_cast<uint8_t>(s.size())) * 16777619u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
  }
};

}  // namespace

uint32_t EntryIdentitySum(const DocketEntry& e) {
  Sum s;
  s.Add(e.Client.view());
  s.Add(e.Matter.view());
  return s.h;
}

// The sums are stored, so adding a field here or changing the order makes those in an existing
// ledger differ for entries that did not change.
uint32_t EntryContentSum(const DocketEntry& e) {
  Sum s;
  s.Add(e.Client.view());
  s.Add(e.Matter.view());
  s.Add(e.RefNo.view());
  for (const auto& a : e.Attorneys) s.Add(a.view());
  s.Add(e.DueDate.view());
  s.Add(e.DueTime.view());
  for (const auto& a : e.Action) s.Add(a.view());
  return s.h;
}

// Starts from zeros, so the spare bytes of the header and of each row need no writing. Two rows
// give 32 + 2 * 40 = 112 bytes.
std::vector<uint8_t> EncodeLedger(const CalendarLedger& ledger) {
  std::vector<uint8_t> out(kLedgerHeaderSize + kLedgerRowSize * ledger.rows.size(), 0);
  std::memcpy(out.data(), kMagic, 8);
  std::memcpy(out.data() + 8, ledger.docketId.data(), 16);
  uint8_t* p = out.data() + kLedgerHeaderSize;
  for (const LedgerRow& r : ledger.rows) {
    PutU32(p, static_cast<uint32_t>(r.record));
    PutU32(p + 4, r.generation);
    PutU32(p + 8, r.sequence);
    PutU32(p + 12, r.identity);
    PutU32(p + 16, r.content);
    r.date.Encode(p + 20);
    for (int i = 0; i < 3; ++i) {
      std::string a = r.attorneys[i].substr(0, 3);
      a.resize(3, ' ');
      std::memcpy(p + 27 + 3 * i, a.data(), 3);
    }
    p[36] = static_cast<uint8_t>(r.state);
    p += kLedgerRowSize;
  }
  return out;
}

bool DecodeLedger(const std::vector<uint8_t>& bytes, CalendarLedger& ledger,
                  std::string& complaint) {
  // The length test comes first: it keeps the unsigned subtraction from wrapping and the
  // comparison inside the buffer. 32 bytes are a ledger without rows, 72 bytes one row; 80 are
  // refused.
  if (bytes.size() < kLedgerHeaderSize ||
      (bytes.size() - kLedgerHeaderSize) % kLedgerRowSize != 0 ||
      std::memcmp(bytes.data(), kMagic, 8) != 0) {
    complaint = "it is not a calendar ledger of this system";
    return false;
  }
  // Filled apart from the caller's ledger, which stays as it was when a row is refused.
  CalendarLedger out;
  std::memcpy(out.docketId.data(), bytes.data() + 8, 16);
  std::set<int32_t> live;
  for (size_t at = kLedgerHeaderSize; at < bytes.size(); at += kLedgerRowSize) {
    const uint8_t* p = bytes.data() + at;
    LedgerRow r;
    r.record = static_cast<int32_t>(GetU32(p));
    r.generation = GetU32(p + 4);
    r.sequence = GetU32(p + 8);
    r.identity = GetU32(p + 12);
    r.content = GetU32(p + 16);
    bool clamped = !r.date.Decode(p + 20);
    for (int i = 0; i < 3; ++i) {
      std::string a(reinterpret_cast<const char*>(p + 27 + 3 * i), 3);
      // For three blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so an unused place
      // comes back as an empty string.
      a.erase(a.find_last_not_of(' ') + 1);
      r.attorneys[i] = a;
    }
    const size_t row = (at - kLedgerHeaderSize) / kLedgerRowSize + 1;
    if (p[36] != 1 && p[36] != 2) {
      complaint = "row " + std::to_string(row) + " has no state";
      return false;
    }
    r.state = static_cast<LedgerState>(p[36]);
    if (r.record < 1 || clamped || !IsCalendarDate(r.date.view())) {
      complaint = "row " + std::to_string(row) + " cannot be what was written";
      return false;
    }
    // Only live rows enter the set, so a record may have cancelled rows beside its one live row.
    if (r.state == LedgerState::Live && !live.insert(r.record).second) {
      complaint = "record " + std::to_string(r.record) + " has two live events";
      return false;
    }
    out.rows.push_back(std::move(r));
  }
  ledger = std::move(out);
  return true;
}

bool LoadLedger(CalendarLedger& ledger, std::string& complaint) {
  Files& files = TheFiles();
  int64_t size = 0;
  if (files.FileSize(kCalendarLedgerName, size) == kDosFileNotFound) {
    ledger = CalendarLedger{};
    std::random_device rd;
    for (size_t i = 0; i < ledger.docketId.size(); i += 4) {
      uint32_t v = rd();
      std::memcpy(ledger.docketId.data() + i, &v, 4);
    }
    return true;
  }
  if (size > kMaxLedgerBytes) {
    complaint = std::string(kCalendarLedgerName) + " is far too large to be a calendar ledger";
    return false;
  }
  Files::Handle h = -1;
  if (int code = files.Open(kCalendarLedgerName, OpenMode::ReadOnly, h)) {
    complaint =
        std::string(kCalendarLedgerName) + " cannot be read (error " + std::to_string(code) + ")";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t got = 0;
  // An empty file is not read; DecodeLedger then refuses it as shorter than a header, so it does
  // not pass for a new ledger.
  int code = size > 0 ? files.Read(h, 0, bytes.data(), bytes.size(), got) : 0;
  files.Close(h);
  // A read that succeeds but brings too few bytes has no code of its own and is reported as
  // kDosDiskRead.
  if (code != 0 || got != bytes.size()) {
    complaint = std::string(kCalendarLedgerName) + " cannot be read (error " +
                std::to_string(code ? code : kDosDiskRead) + ")";
    return false;
  }
  std::string why;
  if (!DecodeLedger(bytes, ledger, why)) {
    complaint = std::string(kCalendarLedgerName) + " is damaged: " + why;
    return false;
  }
  return true;
}

int SaveLedger(const CalendarLedger& ledger) {
  Files& files = TheFiles();
  std::vector<uint8_t> bytes = EncodeLedger(ledger);
  Files::Handle h = -1;
  if (int code = files.Open(kLedgerNewName, OpenMode::Create, h)) return code;
  int code = files.Write(h, 0, bytes.data(), bytes.size());
  // Sync and close come before the rename, so only a completely written file takes the ledger's
  // name. Close runs in any case, and the first failure is the one returned.
  if (code == 0) code = files.Sync(h);
  int closed = files.Close(h);
  if (code == 0) code = closed;
  if (code == 0) code = files.Rename(kLedgerNewName, kCalendarLedgerName);
  if (code != 0) files.Erase(kLedgerNewName);
  return code;
}
