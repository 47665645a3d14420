/*
 * Draws the waiting box and the refusal message for a docket held elsewhere. ShowDocketWait,
 * installed as the docket's wait hook, opens or replaces the box, then handles the keys typed so
 * far. gBoxOpen and gShown carry the box's state between calls, so an unchanged holder text causes
 * no redraw. Esc only answers false; the box stays until a call with empty text closes it.
 */
#include "shared/screen/lock_message.h"

#include <string>
#include <vector>

#include "shared/platform/console.h"
#include "shared/platform/crt.h"
#include "shared/platform/docket_lock.h"
#include "shared/platform/keys.h"
#include "shared/screen/colors.h"
#include "shared/screen/help_pages.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"
#include "shared/screen/window_slots.h"
#include "shared/screen/windows.h"

namespace {
constexpr int kTextWidth = 66;

bool gBoxOpen = false;
std::string gShown;

// Splits at single spaces and fills greedily: with width 66, a line of 60 takes a 5-letter word
// (60 + 1 + 5) but not a 6-letter one. Empty text gives no lines. The width must be above 0, or
// the cutting loop would not end.
std::vector<std::string> Wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    while (word.size() > width) {  // a word longer than a line is cut
      if (!line.empty()) lines.push_back(line);
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void CloseWaitBox() {
  if (!gBoxOpen) return;
  CloseWindow();
  Con().Present();
  gBoxOpen = false;
  gShown.clear();
}

void OpenWaitBox(const std::string& busy) {
  CloseWaitBox();
  // The holder's text, then the waiting words on a line of their own.
  std::vector<std::string> lines = Wrapped(busy, kTextWidth);
  const std::string all = DocketWaitScreenText(busy);
  // The waiting words are taken from the end: DocketWaitScreenText("") has 28 characters, and the
  // + 1 drops its leading space, leaving 27.
  lines.push_back(all.substr(all.size() - DocketWaitScreenText("").size() + 1));
  const int rows = static_cast<int>(lines.size());
  const int top = 9;
  // The height follows the text: 2 lines give screen rows 9 to 16, six of them inside the frame,
  // with text on 2 and 3 and the keys on 5.
  DefineWindow(WindowSlot::kDocketWait, 5, top, 76, top + rows + 5, kSingleFrame, 1, 14);
  OpenWindow(WindowSlot::kDocketWait);
  SetColors(15, 1);
  for (int i = 0; i < rows; ++i) Crt::WriteAt(4, 2 + i, lines[static_cast<size_t>(i)]);
  const struct {
    int col;
    const char* name;
    const char* word;
  } keys[] = {{4, "F1", " Help"}, {57, "Esc", " Give up"}};
  for (const auto& k : keys) {
    SetColors(14, 1);
    Crt::WriteAt(k.col, rows + 3, k.name);
    SetColors(7, 1);
    Crt::Write(k.word);
  }
  Con().Present();
  gBoxOpen = true;
  gShown = busy;
}
}  // namespace

std::string DocketWaitScreenText(const std::string& busy) {
  std::string text = busy + kDocketWaitingText;
  const std::string ellipsis = "\u2026";
  for (size_t at = text.find(ellipsis); at != std::string::npos; at = text.find(ellipsis))
    text.replace(at, ellipsis.size(), "...");
  return text;
}

bool ShowDocketWait(const std::string& busy) {
  if (busy.empty()) {
    CloseWaitBox();
    return false;
  }
  if (!gBoxOpen || busy != gShown) OpenWaitBox(busy);
  // Takes only keys already waiting, so a wait without keystrokes is not held up here.
  while (Con().KeyPressed()) {
    const uint8_t ch = Con().ReadKey();
    if (ch == 0) {
      const uint8_t scan = Con().KeyPressed() ? Con().ReadKey() : 0;
      if (scan == Scan::F1) {
        CallHelp(HelpPage::kDocketBusy);
        Con().Present();
      }
      continue;
    }
    if (ch == Ascii::Esc) return false;
  }
  return true;
}

void InstallDocketWaitBox() {
  SetDocketWaitHook(ShowDocketWait);
}

void ShowDocketLockRefusal() {
  std::string holder = DocketLockHolder();
  if (!holder.empty()) {
    // The cut keeps the centring in range: 78 characters start at column 41 - 39 = 2 and end at
    // 79.
    if (holder.size() > 78) holder.resize(78);
    SetColors(Color::kYellow, Color::kBlack);
    Crt::GotoXY(1, 18);
    Crt::ClrEol();
    Crt::WriteAt(static_cast<int>(41 - holder.size() / 2), 18, holder);
  }
  MessageBox(DocketLockRefusalText());
}
