#include "desk/forms/docket_open.h"

#include <string>

#include "shared/docket/docket_files.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
// A file that is there but cannot be opened (no permission, too many files): the desk
// cannot work without it.
[[noreturn]] void CannotOpen(const char* name) {
  CloseOpenDocketFiles();
  MessageBox(std::string("I can't open ") + name + ". Check it, then start again.");
  EndProgram(ExitCode::kCannotWrite);
}
}  // namespace

void OpenDocketFilesStep() {
  Files& files = TheFiles();
  // Something else under a docket file's name is neither a missing file to make anew
  // nor one to open.
  for (const char* name : {kDocketDataName, kClientIndexName, kDueDateIndexName, kAttorneyIndexName,
                           kRefNoIndexName}) {
    if (files.NotAFile(name)) {
      MessageBox(NotAFileText(name) + " Check it, then start again.");
      EndProgram(kDosNotAFile);
    }
  }
  bool dataThere = files.Exists(kDocketDataName);
  bool missing[4] = {};
  int missingCount = 0;
  for (size_t i = 0; i < std::size(kDocketIndexes); ++i) {
    missing[i] = !files.Exists(DocketIndexName(kDocketIndexes[i]));
    missingCount += missing[i];
  }

  if (!dataThere && missingCount == 4) {
    CreateDocketFiles('B');  // first run here: a new, empty docket
    return;
  }
  if (!dataThere) {
    // A new data file would hide the loss of every entry behind the surviving indexes.
    MessageBox("WXBFIL.DAT is missing. Restore it, then start again.");
    EndProgram(ExitCode::kFilesMissing);
  }

  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) CannotOpen(kDocketDataName);
  std::string rebuilt;
  for (size_t i = 0; i < std::size(kDocketIndexes); ++i) {
    DocketIndexId id = kDocketIndexes[i];
    if (missing[i]) {
      RebuildDocketIndex(id);
      // The rebuilt index goes to disk now, so that a crash later does not lose it again.
      FlushIndex(DocketIndexFile(id));
      rebuilt = DocketIndex(id).label;
    } else {
      OpenIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id),
                kDocketIndexDuplicates);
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

void CloseDocket() {
  CloseDocketFiles();
  SetColors(NormalColors.fg, NormalColors.bg);
}
