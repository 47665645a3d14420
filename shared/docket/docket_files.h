// The docket file set: WXBFIL.DAT and its four indexes, open for the run of a program.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "shared/docket/docket_entry.h"
#include "shared/docket/docket_keys.h"
#include "shared/records/data_file.h"
#include "shared/records/index_build.h"
#include "shared/records/index_file.h"

inline constexpr char kDocketDataName[] = "WXBFIL.DAT";
inline constexpr char kClientIndexName[] = "WXBFIL.IXC";
inline constexpr char kDueDateIndexName[] = "WXBFIL.IXD";
inline constexpr char kAttorneyIndexName[] = "WXBFIL.IXY";
inline constexpr char kRefNoIndexName[] = "WXBFIL.IXR";

// The four indexes in the order they are made, opened and checked.
inline constexpr DocketIndexId kDocketIndexes[] = {DocketIndexId::Client, DocketIndexId::DueDate,
                                                   DocketIndexId::Attorney, DocketIndexId::RefNo};
// Every docket index holds equal keys (the same client, date or initials).
inline constexpr int kDocketIndexDuplicates = 1;

// The docket's files as the record manager knows them: the data file and its four
// indexes, kept together for their one reset (ResetDocketFiles).
struct DocketFileSet {
  DataFile data;
  IndexFile client;
  IndexFile dueDate;
  IndexFile attorney;
  IndexFile refNo;
};
extern DocketFileSet DocketFiles;

// The names the programs use, referring into DocketFiles.
extern DataFile& DocketFile;
extern IndexFile& ClientIndex;
extern IndexFile& DueDateIndex;
extern IndexFile& AttorneyIndex;
extern IndexFile& RefNoIndex;

// Everything the programs say and do about one docket index, in one place.
struct DocketIndexInfo {
  DocketIndexId id;
  const char* fileName;
  int keyLength;
  const char* label;        // in a sentence: "The client index was missing."
  const char* title;        // on a line of its own: "Client index..."
  IndexFile* file;          // its descriptor
  const char* scratchName;  // the key sort's scratch file, erased when the sort is done
};

// In the order of kDocketIndexes (which is the order of DocketIndexId).
inline constexpr DocketIndexInfo kDocketIndexInfo[] = {
    {DocketIndexId::Client, kClientIndexName, static_cast<int>(kClientKeyLength), "client",
     "Client index", &DocketFiles.client, "WXBSORT.TMC"},
    {DocketIndexId::DueDate, kDueDateIndexName, static_cast<int>(kDueDateKeyLength), "due date",
     "Due date index", &DocketFiles.dueDate, "WXBSORT.TMD"},
    {DocketIndexId::Attorney, kAttorneyIndexName, static_cast<int>(kAttorneyKeyLength), "attorney",
     "Attorney index", &DocketFiles.attorney, "WXBSORT.TMY"},
    {DocketIndexId::RefNo, kRefNoIndexName, static_cast<int>(kRefNoKeyLength), "ref. no.",
     "Ref. no. index", &DocketFiles.refNo, "WXBSORT.TMR"},
};

constexpr const DocketIndexInfo& DocketIndex(DocketIndexId id) {
  return kDocketIndexInfo[static_cast<size_t>(id)];
}
inline IndexFile& DocketIndexFile(DocketIndexId id) {
  return *DocketIndex(id).file;
}
constexpr const char* DocketIndexName(DocketIndexId id) {
  return DocketIndex(id).fileName;
}
constexpr int DocketIndexKeyLength(DocketIndexId id) {
  return DocketIndex(id).keyLength;
}

// B: data file and all four indexes; D: the data file only; I: the indexes only; any
// other letter makes nothing. Existing files are emptied; the new files are left open.
void CreateDocketFiles(char selector);
// Opens the five files as they are; false (and nothing left open) when one is missing.
bool OpenDocketFiles();
// Closes the five files (everything cached goes to disk).
void CloseDocketFiles();
// Closes whichever of the five files are open (after a failed open, or to be sure).
void CloseOpenDocketFiles();
// Everything changed so far is on disk; the files stay open.
void FlushDocketFiles();

// One entry read from / written to DocketFile.
void GetEntry(int32_t recordNumber, DocketEntry& entry);
void PutEntry(int32_t recordNumber, const DocketEntry& entry);
// Adds every key of the entry to the open indexes, as for a new entry.
void AddKeysOfEntry(int32_t recordNumber, const DocketEntry& entry);

// The index keys of many entries gathered for the chosen indexes (client, due date,
// attorney, reference), sorted within a fixed amount of memory, then given back per index
// in index order: for building whole indexes and for checking them.
class DocketKeySorts {
 public:
  // forChecking: only reading the docket, perhaps while another program reads it too.
  // The scratch files are then this program's own, and where none can be made (a
  // read-only share) the keys stay in memory.
  explicit DocketKeySorts(std::array<bool, 4> chosen = {true, true, true, true},
                          bool forChecking = false);
  // Every key of the entry, cut to its index's key length, once per entry.
  void Add(int32_t recordNumber, const DocketEntry& entry);
  // Fills the index (open and just made) with the keys gathered for it.
  void Build(DocketIndexId id, IndexFile& ix);
  // The keys gathered for the index, in its order; they are given up as they go.
  void Merge(DocketIndexId id, const std::function<void(const IndexKey&, int32_t)>& out);
  // The same one key at a time: false when the index has no more (or was not chosen).
  bool Next(DocketIndexId id, KeySorter::Item& item);

 private:
  std::array<std::unique_ptr<KeySorter>, 4> sorters_;
};

// Every entry of DocketFile (a record on no free chain holding a sound entry), in record
// order, read many at a time.
void ForEachDocketRecord(const std::function<void(int32_t, const DocketEntry&)>& visit);
// Empties the chosen indexes and fills them from one pass over DocketFile: the keys of
// every entry, sorted, each tree built bottom-up. Each index is
// left open; before and after (may be empty) are told each index in turn.
void RebuildDocketIndexes(std::array<bool, 4> chosen,
                          const std::function<void(DocketIndexId)>& before = {},
                          const std::function<void(DocketIndexId)>& after = {});
// The same for one index.
void RebuildDocketIndex(DocketIndexId id);

// The descriptors (the archive's too) back to their start-up state (tests). Files still
// open are not closed.
void ResetDocketFiles();
