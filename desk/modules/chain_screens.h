// Pieces the AutoChain screens share: the title, the key bar, the tick of a step and the
// text of a step's count.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/docket/autochain.h"
#include "shared/docket/docket_entry.h"
#include "shared/screen/help_pages.h"

inline constexpr int kChainKeyBarRow = 23;
inline constexpr char kTick = static_cast<char>(251);  // the PC's check mark

struct ChainKeyItem {
  std::string Name;
  std::string Word;
};
// Clears the screen, the banner and a centred title on row 4.
void DrawChainTitle(std::string_view title);
// The items from column 2, each name reversed, two blanks between items.
void DrawChainKeys(const std::vector<ChainKeyItem>& items);
// A line of text at (col, row) cut or padded to width.
void WriteCell(int col, int row, std::string_view text, size_t width);
// "-30D", "+2W": the direction as a sign, the amount and the unit.
std::string StepCountText(int amount, char unit, char direction);
// Up, Down, PgUp, PgDn, Home and End on a bar over `count` rows; true when the key was one.
bool MoveBar(uint8_t key, int count, int page, int& bar);
// The question in the prompt bar; true for Y.
bool AskChainYes(std::string_view question);
