#include "lister/calendar_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "lister/lister.h"
#include "shared/docket/docket_check.h"
#include "shared/docket/docket_files.h"
#include "shared/listing/calendar_export.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/files.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "wxblist: %s\n", why.c_str());
  return kCalendarFailed;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file appears whole or not at all: a calendar that reads it meanwhile never sees half
// of it. Answers the complaint, or empty.
std::string WriteCalendarFile(const std::string& name, const std::string& text) {
  if (name == "-") {
    if (!WriteAll(STDOUT_FILENO, text))
      return std::string("standard output: ") + std::strerror(errno);
    return {};
  }
  std::string part = name + ".part";
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return name + ": " + std::strerror(errno);
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(part.c_str(), name.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(part.c_str());
    return name + ": " + std::strerror(err);
  }
  return {};
}

}  // namespace

int RunCalendarExport(const ListerRequest& req) {
  // The only way EndProgram is reached from here is a failure of the record manager,
  // which has written DIVURIR.ERR; a script must see it.
  SetExitHandler([](int, std::string_view) {
    std::fprintf(stderr, "wxblist: the docket could not be read; see DIVURIR.ERR\n");
    std::_Exit(kCalendarFailed);
  });
  InitRecordManager();
  InstallUnattendedDocketWait();
  if (!LockDocket(DocketLockMode::Shared, "wxblist", kDocketDataName)) {
    const std::string holder = DocketLockHolder();
    return Fail(DocketLockRefusalText() + (holder.empty() ? "" : " " + holder));
  }
  if (DocketMarkedOpen())
    return Fail("the docket wasn't closed properly; start wxbdesk once to check it");

  // Damage the record manager would stop at half way through; the desk repairs it.
  if (HeaderUntrusted(CheckRecordFile(kDocketDataName, kDocketEntrySize))) {
    MarkDocketOpen();
    return Fail(std::string(kDocketDataName) + " is damaged; start wxbdesk to repair it");
  }
  OpenFile(DocketFile, kDocketDataName, kDocketEntrySize);
  bool open = AccessOk;
  // A calendar that leaves entries out would be trusted: the indexes it walks are proved
  // against the entries first, and the desk is sent to repair them.
  for (DocketIndexId id : {DocketIndexId::DueDate, DocketIndexId::Attorney}) {
    if (!open || (id == DocketIndexId::Attorney && req.attorney.empty())) continue;
    if (!TheFiles().Exists(DocketIndexName(id)) || DocketIndexMatches(id)) continue;
    CloseOpenDocketFiles();
    MarkDocketOpen();
    return Fail(std::string(DocketIndexName(id)) + " is damaged; start wxbdesk to repair it");
  }
  if (open) {
    OpenIndex(DueDateIndex, kDueDateIndexName, DocketIndexKeyLength(DocketIndexId::DueDate), 1);
    open = AccessOk;
  }
  if (open && !req.attorney.empty()) {
    OpenIndex(AttorneyIndex, kAttorneyIndexName, DocketIndexKeyLength(DocketIndexId::Attorney), 1);
    open = AccessOk;
  }
  if (!open) {
    CloseOpenDocketFiles();
    return Fail("data files missing (WXBFIL.DAT and its indexes)");
  }

  CalendarLedger ledger;
  std::string complaint;
  if (!LoadLedger(ledger, complaint)) {
    CloseOpenDocketFiles();
    return Fail(complaint +
                "; move it away to start a new calendar (imported events then appear twice)");
  }

  CalendarRequest creq;
  std::vector<std::string_view> old(req.oldArgs.begin(), req.oldArgs.end());
  if (old.size() > 2) old.resize(2);
  ListerOptions opts = ParseListerOptions(old, true);
  if (opts.daysTyped >= 0) creq.days = static_cast<int32_t>(opts.daysTyped);
  creq.attorney = req.attorney;
  creq.remindDays = req.remindDays;
  CalendarResult result = BuildCalendar(creq, ledger);
  CloseOpenDocketFiles();

  if (std::string problem = WriteCalendarFile(req.calendarFile, result.text); !problem.empty())
    return Fail("the calendar file could not be written: " + problem);
  // Only once the file is out do the sequences handed out count.
  if (int code = SaveLedger(ledger))
    return Fail("the calendar file is written, but " + std::string(kCalendarLedgerName) +
                " could not be saved (error " + std::to_string(code) +
                "); the next export repeats its changes");
  if (result.skipped)
    std::fprintf(stderr,
                 "wxblist: %d index entries led to no entry with a date; rebuild the indexes\n",
                 result.skipped);
  if (isatty(STDERR_FILENO) && req.calendarFile != "-")
    std::fprintf(stderr, "wxblist: %d events, %d cancelled, written to %s\n", result.events,
                 result.cancelled, req.calendarFile.c_str());
  return 0;
}
