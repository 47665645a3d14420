#include "shared/screen/lock_message.h"

#include <string>

#include "shared/platform/crt.h"
#include "shared/platform/docket_lock.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"

void ShowDocketLockRefusal() {
  if (DocketLockRefused() == DocketLockRefusal::InUse) {
    const std::string holder = DocketLockHolder();
    if (!holder.empty()) {
      std::string line = "In use by " + holder + ".";
      if (line.size() > 78) line.resize(78);
      SetColors(14, 0);
      Crt::GotoXY(1, 18);
      Crt::ClrEol();
      Crt::WriteAt(static_cast<int>(41 - line.size() / 2), 18, line);
    }
  }
  MessageBox(DocketLockRefusalText());
}
