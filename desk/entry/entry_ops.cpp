#include "desk/entry/entry_ops.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "desk/forms/docket_open.h"
#include "shared/docket/docket_archive.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_keys.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/charset.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/files.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {

IndexFile* IndexOfOrder(char order) {
  switch (order) {
    case 'C':
      return &ClientIndex;
    case 'D':
      return &DueDateIndex;
    case 'A':
      return &AttorneyIndex;
    case 'R':
      return &RefNoIndex;
    default:
      return nullptr;
  }
}

void Add(IndexFile& ix, int32_t recordNumber, std::string_view text) {
  IndexKey key(text);
  AddKey(ix, recordNumber, key);
}

void Delete(IndexFile& ix, int32_t recordNumber, std::string_view text) {
  IndexKey key(text);
  int32_t r = recordNumber;
  DeleteKey(ix, r, key);
}

void Replace(IndexFile& ix, int32_t recordNumber, const std::string& oldKey,
             const std::string& newKey) {
  if (!oldKey.empty()) Delete(ix, recordNumber, oldKey);
  if (!newKey.empty()) Add(ix, recordNumber, newKey);
}

std::string ClientKeyOf(const DocketEntry& e) {
  return ClientKey(e.Client.view(), e.Matter.view(), e.DueDate.view(), e.DueTime.view());
}
std::string DueDateKeyOf(const DocketEntry& e) {
  return DueDateKey(e.DueDate.view(), e.DueTime.view(), e.Client.view());
}

// A step that fails leaves a problem box and the deletion goes on.
void ReportIfFailed() {
  if (!AccessOk) ShowDeleteProblem();
}

void WaitForKey() {
  if (Con().ReadKey() == 0 && Con().KeyPressed()) Con().ReadKey();
}

using StepFunction = void (*)(IndexFile&, int32_t&, IndexKey&);

// One step that wraps: running off an end clears the position, so one more step lands
// on the other end. Two failures in a row mean the index is empty.
void StepWrapping(char order, int32_t& recordNumber, StepFunction step, IndexKey& key) {
  IndexFile* ix = IndexOfOrder(order);
  if (!ix) return;
  step(*ix, recordNumber, key);
  if (!AccessOk) step(*ix, recordNumber, key);
}
}  // namespace

void AddEntry(const DocketEntry& entry, int32_t& recordNumber) {
  DocketChange change;
  DocketEntry stored = entry;
  stored.RecordLink = 0;  // a live entry
  DocketRecordBytes bytes = EncodeDocketEntry(stored);
  AddRec(DocketFile, recordNumber, bytes.data());
  AddKeysOfEntry(recordNumber, stored);
  // On disk before the user goes on, without closing and reopening the five files; the
  // colours are put back as a close would.
  FlushDocketFiles();
  SetColors(NormalColors.fg, NormalColors.bg);
}

void UpdateEntry(int32_t recordNumber, const DocketEntry& n, DocketEntry& o) {
  DocketChange change;
  PutEntry(recordNumber, n);
  const bool dateTimeDiffer = !(o.DueDate == n.DueDate) || !(o.DueTime == n.DueTime);
  if (dateTimeDiffer || !(o.Client == n.Client) || !(o.Matter == n.Matter)) {
    Replace(ClientIndex, recordNumber, ClientKeyOf(o), ClientKeyOf(n));
  }
  if (dateTimeDiffer || !(o.Client == n.Client)) {
    Replace(DueDateIndex, recordNumber, DueDateKeyOf(o), DueDateKeyOf(n));
  }
  // The attorney keys are compared as sets: the same initials may stand in two fields
  // (one key), and initials moved from one field to another keep their key. Every old key
  // goes before any new one is added.
  const std::vector<std::string> oldKeys = AttorneyKeysOf(o);
  const std::vector<std::string> newKeys = AttorneyKeysOf(n);
  auto holds = [](const std::vector<std::string>& keys, const std::string& k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
  };
  for (const std::string& k : oldKeys)
    if (!holds(newKeys, k)) Replace(AttorneyIndex, recordNumber, k, "");
  for (const std::string& k : newKeys)
    if (!holds(oldKeys, k)) Replace(AttorneyIndex, recordNumber, "", k);
  if (!(o.RefNo == n.RefNo)) {
    Replace(RefNoIndex, recordNumber, RefNoKey(o.RefNo.view()), RefNoKey(n.RefNo.view()));
    if (o.RefNo.empty()) o.RefNo = BlankKey;
  }
  // The user is told the change is made only once it is on disk.
  FlushDocketFiles();
}

namespace {
// The entry's keys and its record off the docket; nothing is flushed.
void RemoveFromDocket(DocketEntry& entry, int32_t recordNumber) {
  Delete(ClientIndex, recordNumber, ClientKeyOf(entry));
  ReportIfFailed();
  Delete(DueDateIndex, recordNumber, DueDateKeyOf(entry));
  ReportIfFailed();
  for (const std::string& key : AttorneyKeysOf(entry)) {
    Delete(AttorneyIndex, recordNumber, key);
    ReportIfFailed();
  }
  if (entry.RefNo.empty()) entry.RefNo = BlankKey;
  Delete(RefNoIndex, recordNumber, entry.RefNo.view());
  ReportIfFailed();
  DeleteRec(DocketFile, recordNumber);
  ReportIfFailed();
}

DateText Today() {
  DateText today;
  TodayText(today);
  return today;
}
}  // namespace

void DeleteEntry(DocketEntry& entry, int32_t recordNumber) {
  DocketChange change;
  // Nothing removed is lost: the entry goes into the archive, on the disk, first.
  ArchiveRemovedEntry(entry, Today().view());
  RemoveFromDocket(entry, recordNumber);
  FlushDocketFiles();
}

void DeleteEntries(const std::vector<int32_t>& records,
                   const std::function<void(size_t done)>& progress) {
  DocketChange change;
  // All of them into the archive and on the disk before the first leaves the docket: a
  // stop half-way leaves some entries in both places, never one in neither.
  const DateText today = Today();
  const bool wasOpen = ArchiveFile.open;
  OpenArchive();
  DocketEntry entry;
  for (int32_t r : records) {
    GetEntry(r, entry);
    AppendToArchive(entry, today.view());
  }
  FlushFile(ArchiveFile);
  if (!wasOpen) CloseArchive();
  size_t done = 0;
  for (int32_t r : records) {
    GetEntry(r, entry);
    RemoveFromDocket(entry, r);
    if (progress) progress(++done);
  }
  FlushDocketFiles();
}

void PutBackArchivedEntry(int32_t archiveRecord, int32_t& recordNumber) {
  DocketChange change;
  ArchivedEntry a;
  GetArchivedEntry(archiveRecord, a);
  // On the docket, on the disk, before it leaves the archive: a stop in between leaves it
  // in both places rather than in neither.
  AddEntry(a.entry, recordNumber);
  DropArchivedEntry(archiveRecord);
}

void HoldEntry(int32_t recordNumber, HeldEntry& held) {
  held.record = recordNumber;
  GetRec(DocketFile, recordNumber, held.bytes.data());
  DecodeDocketEntry(held.bytes.data(), held.entry);
}

HeldEntryState CheckHeldEntry(const HeldEntry& held, HeldEntry& now) {
  now = HeldEntry{};
  now.record = held.record;
  // A record past the end is gone (a rebuild may have cut the file): reading it would be
  // a short read.
  int64_t size = 0;
  if (TheFiles().Size(DocketFile.handle, size) != 0 ||
      (int64_t{held.record} + 1) * static_cast<int64_t>(kDocketEntrySize) > size)
    return HeldEntryState::Deleted;
  GetRec(DocketFile, held.record, now.bytes.data());
  if (now.bytes == held.bytes) {
    now.entry = held.entry;
    return HeldEntryState::Unchanged;
  }
  // A free record links on through its first bytes; a live entry holds 0 there.
  if (!IsSoundDocketEntry(now.bytes.data(), now.entry) || now.entry.RecordLink != 0)
    return HeldEntryState::Deleted;
  if (SameEntryValues(now.entry, held.entry) && now.entry.Spare == held.entry.Spare)
    return HeldEntryState::Unchanged;
  // Another entry in the same record, or the same entry changed? An entry deleted went
  // into the archive first: the one read is there when its record was freed and taken
  // again.
  return ArchiveHoldsEntry(held.entry) ? HeldEntryState::Replaced : HeldEntryState::Changed;
}

HeldEntryState StoreHeldEntry(HeldEntry& held, const DocketEntry& edited, HeldEntry& now) {
  // The look and the write in one change: nobody can come between them.
  DocketChange change;
  const HeldEntryState state = CheckHeldEntry(held, now);
  if (state != HeldEntryState::Unchanged) return state;
  // The keys replaced are those of the record as it stands, which is the entry read.
  DocketEntry old = now.entry;
  UpdateEntry(held.record, edited, old);
  HoldEntry(held.record, held);
  return state;
}

HeldEntryState DeleteHeldEntry(HeldEntry& held, HeldEntry& now) {
  DocketChange change;
  const HeldEntryState state = CheckHeldEntry(held, now);
  if (state != HeldEntryState::Unchanged) return state;
  DeleteEntry(now.entry, held.record);
  held.entry = now.entry;
  return state;
}

void AddHeldEntryAnew(HeldEntry& held, const DocketEntry& edited) {
  int32_t recordNumber = 0;
  AddEntry(edited, recordNumber);
  HoldEntry(recordNumber, held);
}

void ShowDeleteProblem() {
  DefineWindow(WindowSlot::kDeleteProblem, 13, 3, 67, 14, kSingleFrame, Color::kBlue, Color::kCyan);
  OpenWindow(WindowSlot::kDeleteProblem);
  SetColors(Color::kWhite, Color::kBlue);
  Crt::WriteAt(3, 2, "I encountered a problem while deleting that record.");
  Crt::WriteAt(3, 4, "  You should Rebuild Indexes as soon as possible.");
  Crt::WriteAt(3, 6, "  See the Documentation if you have any questions.");
  SetColors(Color::kYellow, Color::kBlue);
  Crt::WriteAt(3, 9, "            Press any key to continue.");
  WaitForKey();
  CloseWindow();
}

void AskSearchOrder(uint8_t& letter) {
  const CharSet accepted = CharSet::Of("ACDHQR").Add(KeyCode::F1).Add(KeyCode::Esc);
  uint8_t key = 0;
  while (true) {
    DefineWindow(WindowSlot::kSearchOrder, 22, 3, 58, 21, kSingleFrame, Color::kBlue,
                 Color::kYellow);
    OpenWindow(WindowSlot::kSearchOrder);
    SetColors(Color::kWhite, Color::kBlue);
    Crt::WriteAt(3, 2, "In what order should I search?");
    const struct {
      int row;
      const char* text;
    } items[] = {{5, "Client"},    {7, "Due Date"}, {9, "Attorney"},
                 {11, "Ref. No."}, {14, "Quit"},    {16, "Help"}};
    for (const auto& item : items)
      DrawMenuItem(15, item.row, Color::kLightRed, Color::kLightGrey, item.text);
    ReadChoice(accepted, key);
    CloseWindow();
    if (key == KeyCode::F1 || key == 'H') {
      CallHelp(HelpPage::kSearchOrder);
      continue;
    }
    letter = key;
    return;
  }
}

void SearchInOrder(std::string_view value, char order, int32_t& recordNumber) {
  IndexKey copy(value);
  SearchInOrder(copy, order, recordNumber);
}

void SearchInOrder(IndexKey& value, char order, int32_t& recordNumber) {
  if (IndexFile* ix = IndexOfOrder(order)) SearchKey(*ix, recordNumber, value);
}

void NextInOrder(char order, int32_t& recordNumber, IndexKey& key) {
  if (IndexFile* ix = IndexOfOrder(order)) NextKey(*ix, recordNumber, key);
}

void PrevInOrder(char order, int32_t& recordNumber, IndexKey& key) {
  if (IndexFile* ix = IndexOfOrder(order)) PrevKey(*ix, recordNumber, key);
}

void StepForward(char order, int32_t& recordNumber) {
  IndexKey key;
  StepWrapping(order, recordNumber, NextKey, key);
}

void StepBack(char order, int32_t& recordNumber) {
  IndexKey key;
  StepWrapping(order, recordNumber, PrevKey, key);
}

void LocateInOrder(char order, int32_t recordNumber, IndexKey& key) {
  if (IndexFile* ix = IndexOfOrder(order)) LocateKey(*ix, recordNumber, key);
}

namespace {
// The entry's own key in the order: with its record number it names one item.
IndexKey OwnKeyInOrder(const DocketEntry& entry, char order) {
  switch (order) {
    case 'C':
      return IndexKey(ClientKeyOf(entry));
    case 'D':
      return IndexKey(DueDateKeyOf(entry));
    case 'A':
      return IndexKey(AttorneySlotKey(entry, 0));
    default:
      return IndexKey(RefNoKey(entry.RefNo.view()));
  }
}
}  // namespace

void SearchFromEntry(const DocketEntry& entry, char order, int32_t& recordNumber) {
  IndexFile* ix = IndexOfOrder(order);
  if (!ix) return;
  IndexKey key = OwnKeyInOrder(entry, order);
  SearchKey(*ix, recordNumber, key);
  if (!AccessOk) StepWrapping(order, recordNumber, NextKey, key);
}

void LocateEntry(const DocketEntry& entry, char order, int32_t& recordNumber) {
  IndexFile* ix = IndexOfOrder(order);
  if (!ix) return;
  const int32_t wanted = recordNumber;
  const IndexKey value = OwnKeyInOrder(entry, order);
  IndexKey key = value;
  LocateKey(*ix, wanted, key);
  if (AccessOk) return;

  // Not under its own key: an index that does not match the entry. The whole order is
  // walked for the record, from the first entry at or above the value.
  int32_t found = 0;
  key = value;
  SearchKey(*ix, found, key);
  if (!AccessOk) {
    // Nothing at or above the value: the walk starts over at the first entry.
    StepWrapping(order, found, NextKey, key);
    if (!AccessOk) {
      recordNumber = wanted;
      return;
    }
  }
  // (key, record number) pairs are unique in an index, so meeting the first one again
  // means the whole order was walked without finding the entry.
  const int32_t firstRecord = found;
  const IndexKey firstKey = key;
  while (found != wanted) {
    StepWrapping(order, found, NextKey, key);
    if (!AccessOk || (found == firstRecord && key == firstKey)) {
      AccessOk = false;
      recordNumber = wanted;
      return;
    }
  }
  recordNumber = found;
  AccessOk = true;
}
