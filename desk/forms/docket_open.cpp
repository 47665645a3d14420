#include "desk/forms/docket_open.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "shared/docket/docket_check.h"
#include "shared/docket/docket_damage.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
#include "shared/platform/charset.h"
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

// Indexes found damaged are rebuilt from WXBFIL.DAT as missing ones are, once the user
// agrees and a copy of each is kept; without them the desk cannot go on. The folder of
// the copies in savedIn.
void AgreeToRebuild(const std::vector<DocketIndexId>& damaged, std::string& savedIn,
                    std::optional<DocketChange>& change) {
  const std::string first = DocketIndexName(damaged.front());
  const std::string question =
      damaged.size() == 1 ? first + " is damaged. Rebuild it from WXBFIL.DAT now? (Y/N)"
                          : std::to_string(damaged.size()) +
                                " indexes are damaged. Rebuild them from WXBFIL.DAT now? (Y/N)";
  uint8_t key = 0;
  PromptBar(question, CharSet::Of("YN"), key);
  const std::string which =
      damaged.size() == 1 ? first : std::to_string(damaged.size()) + " indexes";
  if (key == 'Y') {
    change.emplace();
    std::vector<std::string> names;
    for (DocketIndexId id : damaged) names.emplace_back(DocketIndexName(id));
    const int rc = CopyDocketAside(savedIn, names);
    if (rc == 0) return;
    savedIn.clear();
    change.reset();
    MessageBox("I couldn't copy " + which + " aside (error " + std::to_string(rc) +
               "), so I rebuilt nothing.");
  }
  CloseOpenDocketFiles();
  MessageBox(which + (damaged.size() == 1 ? " is" : " are") +
             " damaged, so I stop here. Start me again to rebuild.");
  EndProgram(ExitCode::kNotClosed);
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
  // A damaged index would stop the desk at its first use, before Rebuild Indexes could be
  // reached; only its header, free chain and root page are looked at here.
  const std::vector<DocketIndexId> damaged = DamagedDocketIndexes();
  std::string savedIn;
  // Copied and rebuilt under the exclusive lock, after the answer.
  std::optional<DocketChange> change;
  if (!damaged.empty()) AgreeToRebuild(damaged, savedIn, change);
  auto isDamaged = [&](DocketIndexId id) {
    return std::find(damaged.begin(), damaged.end(), id) != damaged.end();
  };
  std::string rebuilt;
  for (size_t i = 0; i < std::size(kDocketIndexes); ++i) {
    DocketIndexId id = kDocketIndexes[i];
    if (missing[i] || isDamaged(id)) {
      RebuildDocketIndex(id);
      // The rebuilt index goes to disk now, so that a crash later does not lose it again.
      FlushIndex(DocketIndexFile(id));
      if (missing[i]) rebuilt = DocketIndex(id).label;
    } else {
      OpenIndex(DocketIndexFile(id), DocketIndexName(id), DocketIndexKeyLength(id),
                kDocketIndexDuplicates);
      if (!AccessOk) CannotOpen(DocketIndexName(id));
    }
  }
  change.reset();
  if (damaged.size() == 1) {
    MessageBox(std::string(DocketIndexName(damaged.front())) +
               " was damaged. I rebuilt it from WXBFIL.DAT.");
    MessageBox("A copy of the damaged index is in " + savedIn + ".");
  } else if (damaged.size() > 1) {
    MessageBox(std::to_string(damaged.size()) +
               " docket indexes were damaged. I rebuilt them from WXBFIL.DAT.");
    MessageBox("Copies of the damaged indexes are in " + savedIn + ".");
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
