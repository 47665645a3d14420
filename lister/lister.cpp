#include "lister/lister.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lister/options.h"
#include "shared/calendar/date_settings.h"
#include "shared/calendar/date_text.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"
#include "shared/docket/docket_share.h"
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

// Where a refusal is told: in a message box on the screen, or on standard error when the
// report is printed without a terminal.
bool gUnattended = false;

// A name that is there as something other than a plain file: said, and the end.
[[noreturn]] void EndNotAFile(const std::string& name) {
  if (!gUnattended) {
    MessageBox(NotAFileText(name));
    SetCursor(true);
  }
  EndWithFailure(kDosNotAFile, NotAFileText(name));
}

// The due-date index does not hold exactly the keys of the entries, or the data file's
// header or free chain cannot be trusted: no list is shown, since one that leaves entries
// out would be trusted. The marker sends the desk program to its check and repair at its
// next start.
[[noreturn]] void EndDamaged(const char* name) {
  if (DocketFile.open) CloseFile(DocketFile);
  MarkDocketOpen();
  const std::string text = std::string(name) + " is damaged. Start wxbdesk to repair it.";
  if (!gUnattended) {
    MessageBox(text);
    SetCursor(true);
  }
  // Like a docket not closed properly, it waits for the desk's check.
  EndWithFailure(ExitCode::kNotClosed, text);
}

bool OpenListerFiles() {
  // Damage the record manager would stop at half way through the list.
  if (HeaderUntrusted(CheckRecordFile(kDocketDataName, kDocketEntrySize)))
    EndDamaged(kDocketDataName);
  // The lister only reads: a docket on a read-only share, or one the user may only read,
  // lists as any other.
  OpenFileForReading(DocketFile, kDocketDataName, kDocketEntrySize);
  if (!AccessOk) {
    if (AccessStatus == kDosNotAFile) EndNotAFile(kDocketDataName);
    return false;
  }
  // Every entry the list walks to is proved first: keys in order, each naming a live
  // entry whose own key it is, and every live entry there.
  if (TheFiles().Exists(kDueDateIndexName) && !DocketIndexMatches(DocketIndexId::DueDate))
    EndDamaged(kDueDateIndexName);
  OpenIndexForReading(DueDateIndex, kDueDateIndexName, static_cast<int>(kDueDateKeyLength), 1);
  if (AccessOk) return true;
  const int16_t status = AccessStatus;
  CloseFile(DocketFile);
  if (status == kDosNotAFile) EndNotAFile(kDueDateIndexName);
  AccessStatus = status;  // for the message: why the index did not open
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
    if (code == kDosNotAFile) EndNotAFile(kConfigFileName);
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

int Refuse(std::string_view boxText, std::string_view plainText, int exitCode) {
  if (gUnattended) {
    std::fprintf(stderr, "wxblist: %.*s\n", static_cast<int>(plainText.size()), plainText.data());
  } else {
    MessageBox(boxText);
    SetCursor(true);
  }
  return exitCode;
}

// The steps before the list: the lock, the check that the docket was closed, the files.
// Answers -1 when the docket is open for listing, else the exit code to end with.
int OpenDocketForListing() {
  // The desk or the converter may be changing the files under us.
  if (!LockDocket(DocketLockMode::Shared, "wxblist", kDocketDataName)) {
    if (DocketLockNotAFile()) EndNotAFile(kDocketLockName);
    if (gUnattended) {
      const std::string holder = DocketLockHolder();
      return Refuse("", DocketLockRefusalText() + (holder.empty() ? "" : " " + holder),
                    DocketLockExitCode());
    }
    ShowDocketLockRefusal();
    SetCursor(true);
    return DocketLockExitCode();
  }
  // A desk program that stopped without closing the files may have left an index half
  // changed; the desk checks and repairs it at its next start. Until then the list could
  // miss an entry, so none is shown.
  if (DocketMarkedOpen())
    return Refuse("The docket wasn't closed properly. Start wxbdesk once to check it.",
                  "the docket wasn't closed properly; start wxbdesk once to check it.",
                  ExitCode::kNotClosed);
  // From here on the docket is read under the shared lock one screen (or one report) at a
  // time, so that a desk can store between two.
  UnlockDocket();
  StartDocketSharing("wxblist");
  SetStopHandler([] {
    if (CallDepth != 0) return;  // a fatal error under way: nothing more is written
    CloseOpenDocketFiles();
    SetCursor(true);
  });

  if (!OpenListerFiles()) {
    if (!gUnattended) {
      Crt::GotoXY(22, 12);
      SetColors(Color::kLightGreen, Color::kBlack);
      Crt::Write(std::string(36, ' '));
    }
    const std::string missing =
        AccessStatus == kFileNotFound
            ? "the docket files are missing (WXBFIL.DAT, WXBFIL.IXD)"
            : "the docket files cannot be read (error " + std::to_string(AccessStatus) + ")";
    return Refuse("Data files missing. Punting now.", missing + " here.", ExitCode::kFilesMissing);
  }
  return -1;
}

void CloseListerFiles() {
  CloseFile(DocketFile);
  CloseIndex(DueDateIndex);
}

// Stands in for the terminal when the report is printed unattended: nothing is shown,
// and a question that should not come (every refusal is checked before) is answered
// with Esc, which declines.
class UnattendedConsole : public Console {
 public:
  void Bell() override {}
  void Tone(int, int) override {}
  void Delay(int) override {}
  int ColorCount() const override { return 16; }

 protected:
  Key WaitKey() override { return {27, 0, false}; }
  bool KeyReady() override { return false; }
};

}  // namespace

namespace {
int gWaitLimitMs = kUnattendedWaitSeconds * 1000;

bool WaitUnattended(const std::string& busy) {
  static bool waiting = false;
  static std::chrono::steady_clock::time_point since;
  if (busy.empty()) {  // the wait is over
    waiting = false;
    return false;
  }
  if (!waiting) {
    waiting = true;
    since = std::chrono::steady_clock::now();
    std::fprintf(stderr, "wxblist: %s Waiting\u2026 (at most %d seconds)\n", busy.c_str(),
                 (gWaitLimitMs + 999) / 1000);
  }
  return std::chrono::steady_clock::now() - since < std::chrono::milliseconds(gWaitLimitMs);
}
}  // namespace

void InstallUnattendedDocketWait() {
  SetDocketWaitHook(WaitUnattended);
}

void SetUnattendedWaitLimit(int milliseconds) {
  gWaitLimitMs = milliseconds;
}

int RunLister(int argc, const char* const* argv) {
  gUnattended = false;
  // A long job of another program is waited for in a box, Esc giving up.
  InstallDocketWaitBox();
  SetFatalReportScreen(ShowFatalBox);
  InitRecordManager();
  TakeOptions(argc, argv);
  SetCursor(false);
  if (int code = OpenDocketForListing(); code >= 0) return code;

  bool haveConfig = ReadConfiguration();
  if (haveConfig && PrinterReady()) {
    int status = 0;
    ReportDestination keepBack(ReportPrinter(), PrintHold::kKeepBack);
    PrinterSetup(status);
  }
  if (haveConfig)
    ColorMapToTable(ListerConfig.Item(Cfg::ColorMap), ColorTable);
  else
    SetIdentityColors();

  Crt::ClrScr();
  SetColors(Color::kLightGreen, Color::kBlack);
  ListingState st;
  ShowListing(st);
  // The report is taken into memory and the docket let go before the printer is waited
  // on: a slow or stuck print command never keeps the desk program out.
  if (st.printWanted) PrintReport(st, ReportPrinter(), PrintHold::kKeepBack);

  CloseListerFiles();
  StopDocketSharing();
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

int PrintListUnattended(int argc, const char* const* argv) {
  static UnattendedConsole console;
  SetConsole(&console);
  gUnattended = true;
  // No screen to show the fatal report on: its two lines go to standard error.
  SetFatalReportScreen(
      +[](std::string_view codeLine, std::string_view info, std::string_view fileName) {
        std::string line(codeLine);
        if (!fileName.empty()) line += " in " + std::string(fileName);
        std::fprintf(stderr, "wxblist: %s; %.*s\n", line.c_str(), static_cast<int>(info.size()),
                     info.data());
      });
  InitRecordManager();
  TakeOptions(argc, argv);
  InstallUnattendedDocketWait();
  if (int code = OpenDocketForListing(); code >= 0) return code;

  // A missing configuration is not made here (nobody to ask): the report goes out
  // without printer codes, as after a declined offer.
  ConfigRecord rec;
  if (int code = ReadConfigFile(rec); code == 0) {
    ListerConfig = rec;
    DateSeparator = ListerConfig.Item(Cfg::DateSeparator).view();
  } else if (code == kDosNotAFile) {
    EndNotAFile(kConfigFileName);
  } else if (code != kFileNotFound) {
    EndWithFailure(code, "WXBCFG.DAT could not be read (error " + std::to_string(code) + ").");
  }
  std::string formFeed, pageEnd, setup;
  if (BuildPrinterTexts(ListerConfig, formFeed, pageEnd, setup) == kFaultyConfigValue) {
    CloseListerFiles();
    return Refuse("", "faulty value in the configuration table (printer codes).",
                  ExitCode::kFaultyConfig);
  }
  if (const std::string problem = PrinterProblem(); !problem.empty()) {
    CloseListerFiles();
    return Refuse("", "the printer is not ready: " + problem + ".", ExitCode::kPrinterNotReady);
  }

  ListingState st;
  SetRangeEnd(st);
  if (!FindRange(st)) {
    CloseListerFiles();
    std::printf("wxblist: nothing is due up to %s; nothing printed.\n",
                ShortDateText(st.EndKey.view().substr(1)).str().c_str());
    return 0;
  }
  // As on the screen: the report into memory, the docket let go, then the printer.
  PrintReport(st, ReportPrinter(), PrintHold::kKeepBack);
  CloseListerFiles();
  StopDocketSharing();
  std::string notice = "the printer did not take the report";
  if (const int code = SendHeldReport(notice)) {
    if (code == kPrintCommandStopped)
      return Refuse("", "printing stopped: the print command was ended.", code);
    EndWithFailure(code, notice);
  }
  return 0;
}
