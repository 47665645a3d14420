#include "lister/lister.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "lister/options.h"
#include "shared/calendar/date_settings.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"
#include "shared/listing/lister_state.h"
#include "shared/listing/listing.h"
#include "shared/listing/printer_setup.h"
#include "shared/listing/report.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/files.h"
#include "shared/platform/printer.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/screen/colors.h"
#include "shared/screen/fatal_box.h"
#include "shared/screen/lock_message.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {

constexpr int kFileNotFound = 2;
constexpr int kDamagedIndexCode = 1006;  // the record manager's "Index File is damaged"

void TakeOptions(int argc, const char* const* argv) {
  // A display of fewer than eight colours stands for the monochrome video mode.
  ColorAdapter = Con().ColorCount() >= 8;
  std::vector<std::string_view> args;
  for (int i = 1; i < argc && i <= 2; ++i) args.emplace_back(argv[i]);
  ListerOptions opts = ParseListerOptions(args, ColorAdapter);
  const char* noColor = std::getenv("NO_COLOR");
  MonoScheme = opts.monoScheme || (noColor && *noColor);
  DaysAhead = opts.daysAhead;
  ListerRules = true;
}

// A name that is there as something other than a plain file: said, and the end.
[[noreturn]] void EndNotAFile(const std::string& name) {
  MessageBox(NotAFileText(name));
  SetCursor(true);
  EndWithFailure(kNotAFileCode, NotAFileText(name));
}

// The due-date index does not hold exactly the keys of the entries: no list is shown,
// since one that leaves entries out would be trusted. The marker sends the desk program
// to its check and repair at its next start.
[[noreturn]] void EndDamagedIndex() {
  CloseFile(DocketFile);
  MarkDocketOpen();
  const std::string text =
      std::string(kDueDateIndexName) + " is damaged. Start wxbdesk to repair it.";
  MessageBox(text);
  SetCursor(true);
  EndWithFailure(kDamagedIndexCode, text);
}

bool OpenListerFiles() {
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) {
    if (AccessStatus == kNotAFileCode) EndNotAFile(kDocketDataName);
    return false;
  }
  // Every entry the list walks to is proved first: keys in order, each naming a live
  // entry whose own key it is, and every live entry there.
  if (TheFiles().Exists(kDueDateIndexName) && !DocketIndexMatches(DocketIndexId::DueDate))
    EndDamagedIndex();
  OpenIndex(DueDateIndex, kDueDateIndexName, static_cast<int>(kDueDateKeyLength), 1);
  if (AccessOk) return true;
  const bool notAFile = AccessStatus == kNotAFileCode;
  CloseFile(DocketFile);
  if (notAFile) EndNotAFile(kDueDateIndexName);
  return false;
}

// Reads WXBCFG.DAT, offering to make a blank one when it is missing. False when the user
// declined: the list then runs on built-in values.
bool ReadConfiguration() {
  while (true) {
    ConfigRecord rec;
    int code = ReadConfigFile(rec);
    if (code == 0) {
      ListerConfig = rec;
      DateSeparator = ListerConfig.Item(Cfg::DateSeparator).view();
      return true;
    }
    // Only a missing file is offered for creation; anything else would replace a file
    // that is there but unreadable.
    if (code == kNotAFileCode) EndNotAFile(kConfigFileName);
    if (code != kFileNotFound)
      EndWithFailure(code, "WXBCFG.DAT could not be read (error " + std::to_string(code) + ").");
    uint8_t key = 0;
    PromptBar("Configuration file not located.  Make a new one? (Y/N)", CharSet::Of("NY"), key);
    if (key == 'N') {
      ListerConfig = BlankConfig();
      return false;
    }
    if (int rc = WriteConfigFile(BlankConfig()))
      EndWithFailure(rc, "WXBCFG.DAT could not be made (error " + std::to_string(rc) + ").");
  }
}

}  // namespace

int RunLister(int argc, const char* const* argv) {
  SetFatalReportScreen(ShowFatalBox);
  InitRecordManager();
  TakeOptions(argc, argv);
  SetCursor(false);

  // The desk or the converter may be changing the files under us.
  if (!LockDocket(DocketLockMode::Shared, "wxblist", kDocketDataName)) {
    if (DocketLockNotAFile()) EndNotAFile(kDocketLockName);
    ShowDocketLockRefusal();
    SetCursor(true);
    return 0;
  }
  // A desk program that stopped without closing the files may have left an index half
  // changed; the desk checks and repairs it at its next start. Until then the list could
  // miss an entry, so none is shown.
  if (DocketMarkedOpen()) {
    MessageBox("The docket wasn't closed properly. Start wxbdesk once to check it.");
    SetCursor(true);
    return 0;
  }
  SetStopHandler([] {
    if (CallDepth != 0) return;  // a fatal error under way: nothing more is written
    CloseOpenDocketFiles();
    SetCursor(true);
  });

  if (!OpenListerFiles()) {
    Crt::GotoXY(22, 12);
    SetColors(10, 0);
    Crt::Write(std::string(36, ' '));
    MessageBox("Data files missing. Punting now.");
    SetCursor(true);
    return 0;
  }

  bool haveConfig = ReadConfiguration();
  if (haveConfig && PrinterReady()) {
    int status = 0;
    HoldPrinterOutput = true;
    PrinterSetup(status);
    HoldPrinterOutput = false;
  }
  if (haveConfig)
    ColorMapToTable(ListerConfig.Item(Cfg::ColorMap), ColorTable);
  else
    SetIdentityColors();

  Crt::ClrScr();
  SetColors(10, 0);
  ListingState st;
  ShowListing(st);
  // The report is taken into memory and the docket let go before the printer is waited
  // on: a slow or stuck print command never keeps the desk program out.
  HoldPrinterOutput = st.printWanted;
  if (st.printWanted) PrintReport(st);
  HoldPrinterOutput = false;

  CloseFile(DocketFile);
  CloseIndex(DueDateIndex);
  UnlockDocket();
  std::string notice = "the printer did not take the report";
  const int code = st.printWanted ? SendHeldReport(notice) : ClosePrinter();
  if (code == kPrintCommandStopped) {
    ServeStopRequest();  // a stop request ended it: the program stops as asked
    MessageBox("Printing stopped: the print command was ended.");
  }
  Crt::ClrScr();
  SetCursor(true);
  if (code != 0 && code != kPrintCommandStopped) EndWithFailure(code, notice);
  return 0;
}
