/*
 * Draws the common parts of the AutoChain screens and works out their list movement. It keeps no
 * state: the caller owns the bar, which MoveBar changes in place, and the key bar always goes on
 * kChainKeyBarRow. Colours set by DrawChainKeys stay set afterwards.
 */
#include "desk/modules/chain_screens.h"

#include <algorithm>

#include "desk/forms/form_pieces.h"
#include "shared/platform/charset.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"

void DrawChainTitle(std::string_view title) {
  DrawScreenTitle(title);
}

void DrawChainKeys(const std::vector<ChainKeyItem>& items) {
  SetColors(Color::kYellow, Color::kBlack);
  Crt::GotoXY(1, kChainKeyBarRow);
  Crt::ClrEol();
  int col = 2;
  for (const ChainKeyItem& item : items) {
    DrawKeyItem(col, kChainKeyBarRow, item.Name, item.Word);
    // "F1" with " Help" at column 2 takes seven columns, so the next item starts at 11.
    col += static_cast<int>(item.Name.size() + item.Word.size()) + 2;
  }
}

void WriteCell(int col, int row, std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  Crt::WriteAt(col, row, s);
}

std::string StepCountText(int amount, char unit, char direction) {
  // A date typed by hand has no unit, and so no sign or amount to show.
  if (unit == 0) return "date";
  return std::string(1, direction == 'B' ? '-' : '+') + std::to_string(amount) + unit;
}

bool MoveBar(uint8_t key, int count, int page, int& bar) {
  if (count <= 0) return false;
  switch (key) {
    case KeyCode::Up:
      // Up and Down wrap round the ends; PgUp and PgDn stop there.
      bar = bar > 0 ? bar - 1 : count - 1;
      break;
    case KeyCode::Down:
      bar = bar + 1 < count ? bar + 1 : 0;
      break;
    case KeyCode::PgUp:
      bar = std::max(0, bar - page);
      break;
    case KeyCode::PgDn:
      bar = std::min(count - 1, bar + page);
      break;
    case KeyCode::Home:
      bar = 0;
      break;
    case KeyCode::End:
      bar = count - 1;
      break;
    default:
      return false;
  }
  return true;
}

bool AskChainYes(std::string_view question) {
  uint8_t key = 0;
  PromptBar(question, CharSet::Of("NY").Add(KeyCode::Esc), key);
  return key == 'Y';
}
