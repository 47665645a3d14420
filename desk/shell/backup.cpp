/*
 * Copies a docket's files from the current folder into a new dated folder, and puts such a copy
 * back, under the docket's exclusive lock. A backup reads each file whole, writes it through a
 * temporary name and notes its size and CRC-32 in a list, which goes in last. A restore is led by
 * that list: it checks the listed files before it takes the lock, asks the user, and checks each
 * file again as it copies it. The helpers hand failures back as text in why, and the two entry
 * points turn them into a message and the result 1.
 */
#include "desk/shell/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "desk/codes/code_files.h"
#include "shared/calendar/reserved_dates.h"
#include "shared/docket/autochain.h"
#include "shared/docket/config.h"
#include "shared/docket/docket_archive.h"
#include "shared/docket/docket_files.h"
#include "shared/listing/calendar_ledger.h"
#include "shared/platform/docket_lock.h"

namespace {

// The table is built once, on the first call. Starting value and result are both inverted, so no
// bytes give 0 and the text 123456789 gives cbf43926. Snapshots already made carry these sums, so
// a changed calculation would make ReadSnapshot refuse them.
uint32_t Crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // One step for each bit of the index. For i = 128 seven shifts bring c down to 1, and the
      // eighth finds the low bit set, so t[128] is 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Whole files: a docket's files are small enough to be read at once.
bool ReadWhole(const std::string& path, std::string& bytes, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // A folder can be opened for reading too, so the type is checked on the open descriptor before
  // anything is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a plain file";
    ::close(fd);
    return false;
  }
  bytes.clear();
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal that interrupts the read is no failure; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Syncing a file doesn't cover its name in the folder. New, renamed and removed names are sure to
// outlast a power cut only once the folder itself is synced.
bool SyncFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes the bytes to path through path + ".new", on the disk before the rename.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string& why) {
  std::string part = path + ".new";
  int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    // A write may take fewer bytes than it was given, so done moves on by what was taken and the
    // loop offers the rest.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok) why = std::strerror(errno ? errno : EIO);
  // The descriptor is closed whether or not the writing went well, but a failed close sets why
  // only when no earlier error has.
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  // The rename replaces path in one step, so until then a failure leaves the old file there
  // untouched.
  if (ok && std::rename(part.c_str(), path.c_str()) != 0) {
    ok = false;
    why = std::strerror(errno);
  }
  if (!ok) ::unlink(part.c_str());
  return ok;
}

// Because lstat doesn't follow links, a link that leads nowhere still counts as there. The backup
// then fails on reading it instead of silently leaving it out.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Leading zeros are kept, as ReadSnapshot accepts exactly eight lowercase digits: 0x1a2b becomes
// 00001a2b. The ninth byte is for the closing null.
std::string Hex8(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// Why the lock was refused, and who has the docket where that is known.
std::string LockRefusal() {
  const std::string holder = DocketLockHolder();
  return DocketLockRefusalText() + (holder.empty() ? "" : " " + holder);
}

// Takes the docket for this program alone, waiting a while for another to let it go.
bool TakeDocket(int waitSeconds, std::ostream& out) {
  // A program storing entries one after another lets the lock go only for a moment
  // between two; asking every few milliseconds catches such a moment, where asking every
  // tenth of a second waited until the whole run was over.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  SetDocketJob("backup");
  // The lock is tried before the clock is looked at, so even a wait of 0 seconds gets one attempt.
  // The flag first keeps the waiting message to a single showing.
  for (bool first = true;; first = false) {
    if (LockDocket(DocketLockMode::Exclusive, "wxbdesk backup", kDocketDataName)) return true;
    // Only a docket in use is worth the wait.
    if (std::chrono::steady_clock::now() >= deadline ||
        DocketLockRefused() != DocketLockRefusal::InUse)
      return false;
    if (first) {
      const std::string holder = DocketLockHolder();
      if (!holder.empty()) out << holder << "\n";
      out << "Waiting for the program that has the docket...\n" << std::flush;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

struct Listed {
  uint64_t size = 0;
  uint32_t crc = 0;
};

// The snapshot's list, checked against its files. Every line is untrusted.
bool ReadSnapshot(const std::string& dir, std::map<std::string, Listed>& files, std::string& why) {
  std::string text;
  if (!ReadWhole(dir + "/" + kSnapshotListName, text, why)) {
    why = "no " + std::string(kSnapshotListName) + " (" + why + "): not a snapshot of this system";
    return false;
  }
  std::istringstream lines(text);
  std::string line;
  const auto& known = SnapshotFileNames();
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, size, crc, rest;
    // A line must have exactly three fields. Taking only names from SnapshotFileNames keeps a list
    // from leading the restore to a path elsewhere, and a name given twice is refused.
    if (!(fields >> name >> size >> crc) || (fields >> rest) ||
        std::find(known.begin(), known.end(), name) == known.end() || size.size() > 12 ||
        size.find_first_not_of("0123456789") != std::string::npos || crc.size() != 8 ||
        crc.find_first_not_of("0123456789abcdef") != std::string::npos || files.count(name)) {
      why = std::string(kSnapshotListName) + " holds a line that cannot be: " + line.substr(0, 60);
      return false;
    }
    // Neither conversion can throw: the checks above leave at most 12 decimal digits for the size
    // and exactly 8 hex digits for the sum.
    files[name] = {std::stoull(size), static_cast<uint32_t>(std::stoul(crc, nullptr, 16))};
  }
  // This also refuses an empty list, which passes the loop without a complaint.
  if (!files.count(kDocketDataName)) {
    why = std::string(kSnapshotListName) + " names no " + kDocketDataName;
    return false;
  }
  // Every listed file is read through before the caller changes anything, so a damaged snapshot is
  // turned down while the docket is still whole.
  for (auto& [name, listed] : files) {
    std::string bytes, whyNot;
    if (!ReadWhole(dir + "/" + name, bytes, whyNot)) {
      why = name + " of the snapshot cannot be read: " + whyNot;
      return false;
    }
    if (bytes.size() != listed.size || Crc32(bytes) != listed.crc) {
      why = name + " of the snapshot is not what was copied";
      return false;
    }
  }
  return true;
}

std::string NewSnapshotFolder(const std::string& dir, std::string& why) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "docket-%Y%m%d-%H%M%S", &tm);
  // mkdir both tests the name and claims it, so two runs can't end up with the same folder. The
  // first name has no suffix, the next ones end in -2, -3 and so on up to -99; an empty result
  // means failure.
  for (int n = 1; n < 100; ++n) {
    std::string path = dir + "/" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    if (::mkdir(path.c_str(), 0755) == 0) return path;
    if (errno != EEXIST) {
      why = dir + ": " + std::strerror(errno);
      return {};
    }
  }
  why = dir + ": too many snapshots of this second";
  return {};
}

}  // namespace

// Both directions rest on this list: a backup copies these names, and a restore accepts no others
// and looks among them for files to remove. A docket file missing here is in no snapshot.
const std::vector<std::string>& SnapshotFileNames() {
  static const std::vector<std::string> names = {
      kDocketDataName,     kClientIndexName,   kDueDateIndexName, kAttorneyIndexName,
      kRefNoIndexName,     kCodeDataName,      kCodePointerName,  kCodeTableName,
      kConfigFileName,     kReservedDatesFile, kChainFileName,    kArchiveDataName,
      kCalendarLedgerName,
  };
  return names;
}

int RunBackup(const std::string& dir, std::ostream& out, std::ostream& err) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    err << "wxbdesk: " << dir << " is not a folder\n";
    return 1;
  }
  if (!TakeDocket(kBackupWaitSeconds, out)) {
    err << "wxbdesk: " << LockRefusal() << "\n";
    return 1;
  }
  // The files of an unfinished run may not match; the desk checks them at its next start.
  if (DocketMarkedOpen()) {
    // Every return from here on has to let the lock go itself.
    UnlockDocket();
    err << "wxbdesk: the docket wasn't closed properly; start wxbdesk once to check it\n";
    return 1;
  }
  if (!Exists(kDocketDataName)) {
    UnlockDocket();
    err << "wxbdesk: no docket here (" << kDocketDataName << " is missing)\n";
    return 1;
  }
  std::string why;
  std::string folder = NewSnapshotFolder(dir, why);
  if (folder.empty()) {
    UnlockDocket();
    err << "wxbdesk: no snapshot folder could be made in " << why << "\n";
    return 1;
  }
  std::string list;
  uint64_t total = 0;
  for (const std::string& name : SnapshotFileNames()) {
    // A file that isn't there is left out of the list too, and a restore takes that as a reason to
    // remove it, the calendar ledger excepted.
    if (!Exists(name)) continue;
    std::string bytes;
    // On failure the part-filled folder stays behind, but without its list ReadSnapshot refuses
    // it.
    if (!ReadWhole(name, bytes, why) || !WriteWhole(folder + "/" + name, bytes, why)) {
      UnlockDocket();
      err << "wxbdesk: " << name << " could not be copied: " << why << "; the snapshot in "
          << folder << " is incomplete\n";
      return 1;
    }
    // The sum is taken from the bytes in memory, not from the written copy, so a copy that went
    // wrong on the disk shows up at the restore.
    list += name + " " + std::to_string(bytes.size()) + " " + Hex8(Crc32(bytes)) + "\n";
    total += bytes.size();
    out << "  " << name << "  " << bytes.size() << " bytes\n";
  }
  // The list last: a snapshot without it was not finished.
  if (!WriteWhole(folder + "/" + kSnapshotListName, list, why) || !SyncFolder(folder) ||
      !SyncFolder(dir)) {
    UnlockDocket();
    err << "wxbdesk: the snapshot in " << folder
        << " could not be finished: " << (why.empty() ? "sync" : why) << "\n";
    return 1;
  }
  UnlockDocket();
  out << "Snapshot of the docket in " << folder << " (" << total << " bytes)\n";
  return 0;
}

int RunRestore(const std::string& dir, std::istream& in, std::ostream& out, std::ostream& err) {
  std::map<std::string, Listed> files;
  std::string why;
  if (!ReadSnapshot(dir, files, why)) {
    err << "wxbdesk: " << dir << ": " << why << "; nothing restored\n";
    return 1;
  }
  SetDocketJob("restore");
  if (!LockDocket(DocketLockMode::Exclusive, "wxbdesk restore", kDocketDataName)) {
    err << "wxbdesk: " << LockRefusal() << " Nothing restored.\n";
    return 1;
  }
  char here[4096];
  std::string folder = ::getcwd(here, sizeof here) ? here : ".";
  out << "The snapshot in " << dir << " holds:\n";
  for (auto& [name, listed] : files) out << "  " << name << "  " << listed.size << " bytes\n";
  std::vector<std::string> dropped;
  // The user is told of these files before being asked. The ledger is never among them, so a
  // snapshot without one leaves the present ledger in place.
  for (const std::string& name : SnapshotFileNames())
    if (!files.count(name) && name != kCalendarLedgerName && Exists(name)) dropped.push_back(name);
  for (const std::string& name : dropped)
    out << "  (" << name << " is not in it and will be removed)\n";
  out << "Replace the docket in " << folder << " with it? (y/N) " << std::flush;
  std::string answer;
  // The end of the input and an empty line both count as no. The marker isn't set yet, so
  // declining leaves the docket as it was.
  if (!std::getline(in, answer) || answer.empty() || (answer[0] != 'y' && answer[0] != 'Y')) {
    UnlockDocket();
    out << "\nNothing restored.\n";
    return 1;
  }

  // A stop half-way leaves the marker: the next start checks whatever is there.
  MarkDocketOpen();
  for (auto& [name, listed] : files) {
    // The calendar ledger only moves forward: an older one would hand out sequences the
    // calendars have already seen, and they would ignore the restored entries.
    if (name == kCalendarLedgerName && Exists(name)) continue;
    std::string bytes;
    // The snapshot was first checked before the lock and the question, and may have changed since.
    // Checking again here means the very bytes that are written are the ones that matched the
    // list.
    if (!ReadWhole(dir + "/" + name, bytes, why) || bytes.size() != listed.size ||
        Crc32(bytes) != listed.crc || !WriteWhole(name, bytes, why)) {
      UnlockDocket();
      err << "wxbdesk: " << name
          << " could not be restored: " << (why.empty() ? "changed on the way" : why)
          << "; start wxbdesk to check the docket\n";
      return 1;
    }
    out << "  restored " << name << "\n";
  }
  // Removal waits until all the copies are in place. An index left over from the replaced docket
  // would not belong to the restored data file.
  for (const std::string& name : dropped) {
    if (::unlink(name.c_str()) != 0) {
      UnlockDocket();
      err << "wxbdesk: " << name << " could not be removed: " << std::strerror(errno) << "\n";
      return 1;
    }
    out << "  removed " << name << "\n";
  }
  SyncFolder(".");
  // Reached only when each copy and removal has succeeded; the failures above return with the
  // marker still set.
  MarkDocketClosed();
  UnlockDocket();
  out << "The docket is back as it was in the snapshot.\n";
  return 0;
}
