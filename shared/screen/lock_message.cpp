#include "shared/screen/lock_message.h"

#include <string>

#include "shared/platform/crt.h"
#include "shared/platform/docket_lock.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"

void ShowDocketLockRefusal() {
  std::string holder = DocketLockHolder();
  if (!holder.empty()) {
    if (holder.size() > 78) holder.resize(78);
    SetColors(Color::kYellow, Color::kBlack);
    Crt::GotoXY(1, 18);
    Crt::ClrEol();
    Crt::WriteAt(static_cast<int>(41 - holder.size() / 2), 18, holder);
  }
  MessageBox(DocketLockRefusalText());
}
