#include "shared/docket/docket_share.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "shared/docket/docket_files.h"
#include "shared/platform/console.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/records/index_file.h"

namespace {
enum class Held { None, Read, Change };

struct ShareState {
  bool sharing = false;
  std::string program;
  Held held = Held::None;
  int depth = 0;            // changes and jobs marked out, one inside the other
  bool declined = false;    // the check found the docket unsound and it was left so
  bool markerOurs = false;  // the marker goes at the end of the change held now
  bool busy = false;        // inside the lock's own steps: the files' uses are ours
  DocketStamp seen;         // as at the last look
  std::function<bool()> check;
  std::function<void(const std::string&)> lost;
  std::vector<void (*)()> refreshes;
};

ShareState& S() {
  static ShareState* state = new ShareState;  // used until the very end of the program
  return *state;
}

struct Busy {
  Busy() { S().busy = true; }
  ~Busy() { S().busy = false; }
};

[[noreturn]] void Lost() {
  ShareState& s = S();
  std::string why = DocketLockRefusalText();
  const std::string holder = DocketLockHolder();
  if (!holder.empty()) why += " " + holder;
  s.busy = false;
  s.sharing = false;  // whatever the handler does with the files, no lock is taken for it
  if (s.lost) s.lost(why);
  EndProgram(DocketLockExitCode());
}

// The lock of the kind, and every open file read anew where the docket changed since the
// last look. False when refused.
bool Take(DocketLockMode mode) {
  ShareState& s = S();
  if (!LockDocket(mode, s.program.c_str(), kDocketDataName)) return false;
  s.held = mode == DocketLockMode::Exclusive ? Held::Change : Held::Read;
  const DocketStamp now = DocketChangeStamp();
  if (now.known && !(now == s.seen)) {
    RefreshOpenFiles();
    for (void (*refresh)() : s.refreshes) refresh();
    s.seen = now;
  }
  return true;
}

void Release() {
  ShareState& s = S();
  if (s.held == Held::None) return;
  UnlockDocket();
  if (s.held == Held::Change) {
    // The count this program just added is its own change: its cache stays good.
    ++s.seen.count;
  }
  s.held = Held::None;
}

// The exclusive lock for a change, with the marker on the disk: 0, -1 refused, or the
// DOS code of the marker.
int TakeForChange() {
  ShareState& s = S();
  if (s.held == Held::Change) return 0;
  if (s.held == Held::Read) Release();  // a read lock is never turned into a write lock
  if (!Take(DocketLockMode::Exclusive)) return -1;
  s.markerOurs = false;
  if (DocketMarkedOpen()) {
    // Left by a change that did not finish: it goes only once the check found the docket
    // sound or made it so; without a check here it waits for a program that checks.
    if (s.check && !s.declined) {
      s.markerOurs = s.check();
      s.declined = !s.markerOurs;
    }
    return 0;
  }
  if (const int rc = MarkDocketOpen()) {
    Release();
    return rc;
  }
  s.markerOurs = true;
  return 0;
}

void EndChange() {
  ShareState& s = S();
  FlushOpenFiles();
  if (s.markerOurs) MarkDocketClosed();
  s.markerOurs = false;
  Release();
}

void OnAccess(bool writing) {
  ShareState& s = S();
  if (!s.sharing || s.busy || s.held == Held::Change) return;
  if (!writing && s.held == Held::Read) return;
  Busy busy;
  if (writing ? TakeForChange() != 0 : !Take(DocketLockMode::Shared)) Lost();
}
}  // namespace

void StartDocketSharing(const char* program) {
  ShareState& s = S();
  s.sharing = true;
  s.program = program ? program : "";
  s.seen = {};
  SetDocketLockSpans(true);
  SetAccessSpanHook(OnAccess);
  SetKeyWaitHook(EndDocketUse);
}

void StopDocketSharing() {
  ShareState& s = S();
  if (s.held == Held::Change && CallDepth == 0) {
    Busy busy;
    FlushOpenFiles();
    if (s.depth == 0 && s.markerOurs) MarkDocketClosed();
  }
  if (s.held != Held::None) UnlockDocket();
  s.held = Held::None;
  s.depth = 0;
  s.sharing = false;
  s.declined = s.markerOurs = false;
  s.busy = false;
  SetDocketLockSpans(false);
  SetAccessSpanHook(nullptr);
  SetKeyWaitHook(nullptr);
}

bool DocketSharing() {
  return S().sharing;
}

void SetUnfinishedChangeCheck(std::function<bool()> check) {
  S().check = std::move(check);
}

void AddDocketRefresh(void (*refresh)()) {
  std::vector<void (*)()>& all = S().refreshes;
  if (std::find(all.begin(), all.end(), refresh) == all.end()) all.push_back(refresh);
}

void SetDocketLostHandler(std::function<void(const std::string& why)> lost) {
  S().lost = std::move(lost);
}

int BeginDocketChange() {
  ShareState& s = S();
  if (!s.sharing) return 0;
  if (s.depth++ > 0 && s.held == Held::Change) return 0;
  Busy busy;
  const int rc = TakeForChange();
  if (rc < 0) Lost();
  if (rc > 0) --s.depth;
  return rc;
}

void EndDocketChange() {
  ShareState& s = S();
  if (!s.sharing || s.depth == 0) return;
  if (--s.depth > 0 || s.held != Held::Change) return;
  Busy busy;
  EndChange();
}

DocketJob::DocketJob(const char* name) : before_(DocketJobName()) {
  SetDocketJob(name);
  BeginDocketChange();
}

DocketJob::~DocketJob() {
  EndDocketChange();
  SetDocketJob(before_);
}

void BeginDocketRead() {
  OnAccess(false);
}

void EndDocketUse() {
  ShareState& s = S();
  if (!s.sharing || s.busy || s.depth > 0 || CallDepth != 0) return;
  Busy busy;
  if (s.held == Held::Change)
    EndChange();
  else
    Release();
}
