#include <algorithm>
#include <iostream>
#include <string>

#include "convert/converter.h"
#include "shared/docket/docket_files.h"
#include "shared/platform/command_line.h"
#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/program.h"
#include "shared/records/access.h"
#include "shared/terminal/terminal.h"

namespace {
// A stop between two steps: what is open is closed. The marker stays, so that the desk
// program checks the docket at its next start.
void StopConverter() {
  if (CallDepth != 0) return;  // a fatal error under way: nothing more is written
  CloseOpenDocketFiles();
}
}  // namespace

int main(int argc, char** argv) {
  ProgramCommandLine cl;
  cl.program = "wxbconv";
  cl.synopsis = "[--docket DIR]";
  cl.purpose = "Brings the docket files of an earlier release to the current layout.";
  if (int code = ReadCommandLine(cl, argc, argv, std::cout, std::cerr); code >= 0) return code;
  if (!StartTerminal()) return 1;
  SetDocketJob("conversion");
  if (!LockDocket(DocketLockMode::Exclusive, "wxbconv", kDocketDataName)) {
    Crt::Reset();
    Crt::ClrScr();
    Crt::TextColor(Color::kYellow);
    const std::string why = DocketLockRefusalText();
    Crt::WriteAt(std::max(1, 41 - static_cast<int>(why.size()) / 2), 12, why);
    const std::string holder = DocketLockHolder().substr(0, 78);
    if (!holder.empty())
      Crt::WriteAt(std::max(1, 41 - static_cast<int>(holder.size()) / 2), 14, holder);
    Crt::TextColor(Color::kLightGrey);
    Crt::WriteAt(28, 16, "Press any key to continue");
    if (Con().ReadKey() == 0) Con().ReadKey();
    EndProgram(ExitCode::kInUse);
  }
  SetStopHandler(StopConverter);
  MarkDocketOpen();
  const int code = RunConverter();
  MarkDocketClosed();
  EndProgram(code);
}
