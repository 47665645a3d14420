#include "shared/docket/docket_files.h"

#include <new>
#include <string>

#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

DataFile DocketFile;
IndexFile ClientIndex;
IndexFile DueDateIndex;
IndexFile AttorneyIndex;
IndexFile RefNoIndex;

namespace {
constexpr DocketIndexId kIndexes[] = {DocketIndexId::Client, DocketIndexId::DueDate,
                                      DocketIndexId::Attorney, DocketIndexId::RefNo};
constexpr int kDuplicates = 1;

void MakeDocketIndex(DocketIndexId id) {
  MakeIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id), kDuplicates);
}

// What the desk can say about a file set with pieces missing.
const char* IndexLabel(DocketIndexId id) {
  switch (id) {
    case DocketIndexId::Client:
      return "client";
    case DocketIndexId::DueDate:
      return "due date";
    case DocketIndexId::Attorney:
      return "attorney";
    case DocketIndexId::RefNo:
      return "ref. no.";
  }
  return "";
}
// A file that is there but cannot be opened (no permission, too many files): the desk
// cannot work without it.
[[noreturn]] void CannotOpen(const char* name) {
  for (DocketIndexId id : kIndexes) {
    if (DocketIndexFile(id).data.open) CloseIndex(DocketIndexFile(id));
  }
  if (DocketFile.open) CloseFile(DocketFile);
  MessageBox(std::string("I can't open ") + name + ". Check it, then start again.");
  EndProgram(0);
}
}  // namespace

IndexFile& DocketIndexFile(DocketIndexId id) {
  switch (id) {
    case DocketIndexId::Client:
      return ClientIndex;
    case DocketIndexId::DueDate:
      return DueDateIndex;
    case DocketIndexId::Attorney:
      return AttorneyIndex;
    case DocketIndexId::RefNo:
      break;
  }
  return RefNoIndex;
}

const char* DocketIndexName(DocketIndexId id) {
  switch (id) {
    case DocketIndexId::Client:
      return kClientIndexName;
    case DocketIndexId::DueDate:
      return kDueDateIndexName;
    case DocketIndexId::Attorney:
      return kAttorneyIndexName;
    case DocketIndexId::RefNo:
      break;
  }
  return kRefNoIndexName;
}

int DocketIndexKeyLength(DocketIndexId id) {
  switch (id) {
    case DocketIndexId::Client:
      return static_cast<int>(kClientKeyLength);
    case DocketIndexId::DueDate:
      return static_cast<int>(kDueDateKeyLength);
    case DocketIndexId::Attorney:
      return static_cast<int>(kAttorneyKeyLength);
    case DocketIndexId::RefNo:
      break;
  }
  return static_cast<int>(kRefNoKeyLength);
}

void CreateDocketFiles(char selector) {
  if (selector == 'B' || selector == 'D') MakeFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (selector == 'B' || selector == 'I') {
    for (DocketIndexId id : kIndexes) MakeDocketIndex(id);
  }
}

bool OpenDocketFiles() {
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) return false;
  for (size_t i = 0; i < std::size(kIndexes); ++i) {
    DocketIndexId id = kIndexes[i];
    OpenIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id), kDuplicates);
    if (!AccessOk) {
      for (size_t j = 0; j < i; ++j) CloseIndex(DocketIndexFile(kIndexes[j]));
      CloseFile(DocketFile);
      AccessOk = false;
      return false;
    }
  }
  return true;
}

void CloseDocketFiles() {
  CloseFile(DocketFile);
  for (DocketIndexId id : kIndexes) CloseIndex(DocketIndexFile(id));
  SetColors(NormalColors.fg, NormalColors.bg);
}

void FlushDocketFiles() {
  FlushFile(DocketFile);
  for (DocketIndexId id : kIndexes) FlushIndex(DocketIndexFile(id));
}

void OpenDocketFilesStep() {
  Files& files = TheFiles();
  bool dataThere = files.Exists(kDocketDataName);
  bool missing[4] = {};
  int missingCount = 0;
  for (size_t i = 0; i < std::size(kIndexes); ++i) {
    missing[i] = !files.Exists(DocketIndexName(kIndexes[i]));
    missingCount += missing[i];
  }

  if (!dataThere && missingCount == 4) {
    CreateDocketFiles('B');  // first run here: a new, empty docket
    return;
  }
  if (!dataThere) {
    // A new data file would hide the loss of every entry behind the surviving indexes.
    MessageBox("WXBFIL.DAT is missing. Restore it, then start again.");
    EndProgram(0);
  }

  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) CannotOpen(kDocketDataName);
  std::string rebuilt;
  for (size_t i = 0; i < std::size(kIndexes); ++i) {
    DocketIndexId id = kIndexes[i];
    if (missing[i]) {
      RebuildDocketIndex(id);
      // The rebuilt index goes to disk now, so that a crash later does not lose it again.
      FlushIndex(DocketIndexFile(id));
      rebuilt = IndexLabel(id);
    } else {
      OpenIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id), kDuplicates);
      if (!AccessOk) CannotOpen(DocketIndexName(id));
    }
  }
  if (missingCount == 1) {
    MessageBox("The " + rebuilt + " index was missing. I rebuilt it from WXBFIL.DAT.");
  } else if (missingCount > 1) {
    MessageBox(std::to_string(missingCount) +
               " docket indexes were missing. I rebuilt them from WXBFIL.DAT.");
  }
}

void GetEntry(int32_t recordNumber, DocketEntry& entry) {
  DocketRecordBytes bytes{};
  GetRec(DocketFile, recordNumber, bytes.data());
  DecodeDocketEntry(bytes.data(), entry);
}

void PutEntry(int32_t recordNumber, const DocketEntry& entry) {
  DocketRecordBytes bytes = EncodeDocketEntry(entry);
  PutRec(DocketFile, recordNumber, bytes.data());
}

void AddKeysOfEntry(int32_t recordNumber, const DocketEntry& entry) {
  for (const DocketKey& k : KeysOfEntry(entry)) {
    IndexKey key(k.key);
    AddKey(DocketIndexFile(k.index), recordNumber, key);
  }
}

void RebuildDocketIndex(DocketIndexId id) {
  MakeDocketIndex(id);
  IndexFile& ix = DocketIndexFile(id);
  int32_t count = FileRecordCount(DocketFile);
  DocketEntry entry;
  for (int32_t r = 1; r < count; ++r) {
    if (RecordIsFree(DocketFile, r)) continue;  // deleted: its slot is on the free chain
    GetEntry(r, entry);
    for (const DocketKey& k : KeysOfEntry(entry)) {
      if (k.index != id) continue;
      IndexKey key(k.key);
      AddKey(ix, r, key);
    }
  }
  AccessOk = true;
}

void ResetDocketFiles() {
  DocketFile.~DataFile();
  new (&DocketFile) DataFile();
  for (DocketIndexId id : kIndexes) {
    IndexFile& ix = DocketIndexFile(id);
    ix.~IndexFile();
    new (&ix) IndexFile();
  }
}
