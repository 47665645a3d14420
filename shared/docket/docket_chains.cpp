/*
 * Collects a chain's entries and picks new chain numbers by walking every docket record, and keeps
 * the note of an unfinished chain store as a small binary file. WritePendingChain and
 * ReadPendingChain share one fixed layout, so an offset changed in one must change in the other.
 * The reader gives back a complete note or nothing.
 */
#include "shared/docket/docket_chains.h"

#include <algorithm>
#include <string>

#include "shared/docket/docket_files.h"
#include "shared/platform/files.h"

std::string ChainDateOrderKey(const DateText& date, const PString<6>& time) {
  // The century digit leads, so that plain string comparison puts dates of different centuries in
  // order.
  std::string key(1, CenturyDigit(date.view()));
  key += date.view();
  key += time.empty() ? std::string("A00:00") : time.str();
  return key;
}

std::vector<ChainMember> ChainMembers(uint32_t chain) {
  std::vector<ChainMember> out;
  // 0 is no chain number; ReadPendingChain refuses it too.
  if (chain == 0) return out;
  ForEachDocketRecord([&](int32_t r, const DocketEntry& entry) {
    std::optional<ChainLink> link = ReadChainLink(entry);
    if (link && link->Chain == chain) out.push_back({r, entry, *link});
  });
  std::stable_sort(out.begin(), out.end(), [](const ChainMember& a, const ChainMember& b) {
    const std::string ka = ChainDateOrderKey(a.Entry.DueDate, a.Entry.DueTime);
    const std::string kb = ChainDateOrderKey(b.Entry.DueDate, b.Entry.DueTime);
    return ka != kb ? ka < kb : a.Link.Step < b.Link.Step;
  });
  return out;
}

uint32_t NewChainNumber() {
  uint32_t highest = 0;
  ForEachDocketRecord([&](int32_t, const DocketEntry& entry) {
    if (std::optional<ChainLink> link = ReadChainLink(entry))
      highest = std::max(highest, link->Chain);
  });
  // Gaps are not filled: chains 3 and 7 give 8.
  return highest + 1;
}

// The note: "WXBPND1", chain number (4, little-endian), client (51), step count (1), then
// per step: step number (1), due date (7), action (51).
namespace {
constexpr char kMark[] = "WXBPND1";
// The head is 63 bytes and a step 59, so a note of two steps takes 181.
constexpr size_t kMarkSize = 7, kHeadSize = kMarkSize + 4 + 51 + 1, kStepSize = 1 + 7 + 51;
constexpr size_t kMostSteps = 10;
}  // namespace

int WritePendingChain(const PendingChain& p) {
  // Refused before the file is created, so an existing note stays as it was.
  if (p.Steps.size() > kMostSteps) return kDosDiskWrite;
  std::vector<uint8_t> bytes(kHeadSize + kStepSize * p.Steps.size(), 0);
  std::copy(kMark, kMark + kMarkSize, bytes.begin());
  // Low byte first: chain 258 is stored as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) bytes[kMarkSize + i] = static_cast<uint8_t>(p.Chain >> (8 * i));
  p.Client.Encode(&bytes[kMarkSize + 4]);
  bytes[kHeadSize - 1] = static_cast<uint8_t>(p.Steps.size());
  for (size_t i = 0; i < p.Steps.size(); ++i) {
    uint8_t* at = &bytes[kHeadSize + kStepSize * i];
    at[0] = p.Steps[i].Step;
    p.Steps[i].Due.Encode(at + 1);
    // The action starts at 8, after the step byte and the 7 date bytes.
    p.Steps[i].Action.Encode(at + 8);
  }
  Files& fs = TheFiles();
  Files::Handle h;
  if (int rc = fs.Open(kPendingChainFile, OpenMode::Create, h)) return rc;
  int rc = fs.Write(h, 0, bytes.data(), bytes.size());
  // Synced only after a good write, but closed either way; the first failure is the one answered.
  if (rc == 0) rc = fs.Sync(h);
  const int closeRc = fs.Close(h);
  return rc != 0 ? rc : closeRc;
}

std::optional<PendingChain> ReadPendingChain() {
  Files& fs = TheFiles();
  Files::Handle h;
  if (!fs.Exists(kPendingChainFile) || fs.Open(kPendingChainFile, OpenMode::ReadOnly, h) != 0) {
    return std::nullopt;
  }
  // One byte more than the longest note (653), so that a longer file shows as 654 and fails the
  // length test below.
  uint8_t bytes[kHeadSize + kStepSize * kMostSteps + 1] = {};
  size_t got = 0;
  const int rc = fs.Read(h, 0, bytes, sizeof bytes, got);
  fs.Close(h);
  if (rc != 0 || got < kHeadSize || !std::equal(kMark, kMark + kMarkSize, bytes)) {
    return std::nullopt;
  }
  PendingChain p;
  for (int i = 0; i < 4; ++i) p.Chain |= static_cast<uint32_t>(bytes[kMarkSize + i]) << (8 * i);
  const size_t steps = bytes[kHeadSize - 1];
  // The length must fit the step count exactly, so a note cut short or with bytes added is
  // refused.
  if (p.Chain == 0 || steps > kMostSteps || got != kHeadSize + kStepSize * steps ||
      !p.Client.Decode(&bytes[kMarkSize + 4])) {
    return std::nullopt;
  }
  for (size_t i = 0; i < steps; ++i) {
    const uint8_t* at = &bytes[kHeadSize + kStepSize * i];
    PendingStep s;
    s.Step = at[0];
    // One bad step discards the whole note, the steps already read included.
    if (s.Step > 9 || !s.Due.Decode(at + 1) || !s.Action.Decode(at + 8)) return std::nullopt;
    p.Steps.push_back(s);
  }
  return p;
}

void ErasePendingChain() {
  TheFiles().Erase(kPendingChainFile);
}
