/*
 * Feeds queued keys to the code under test and reads text back from the screen cells. Type, Char
 * and Ext append to one queue that WaitKey empties from the front.
 */
#include "shared/platform/scripted_console.h"

ScriptedConsole& ScriptedConsole::Type(std::string_view chars) {
  for (char c : chars) keys_.push_back({static_cast<uint8_t>(c), 0, false});
  return *this;
}
ScriptedConsole& ScriptedConsole::Char(uint8_t ch) {
  keys_.push_back({ch, 0, false});
  return *this;
}
ScriptedConsole& ScriptedConsole::Ext(uint8_t scan) {
  keys_.push_back({0, scan, true});
  return *this;
}

Console::Key ScriptedConsole::WaitKey() {
  // The hook runs before the queue is looked at, so it can still queue the key being waited for.
  if (onWait) onWait();
  if (keys_.empty()) throw ScriptExhausted();
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

std::string ScriptedConsole::Text(int col, int row, int len) const {
  std::string s;
  for (int c = col; c < col + len && c <= kCols; ++c)
    s.push_back(static_cast<char>(CharAt(c, row)));
  return s;
}
std::string ScriptedConsole::Row(int row) const {
  return Text(1, row, kCols);
}
std::string ScriptedConsole::Dump() const {
  std::string s;
  for (int r = 1; r <= kRows; ++r) {
    s += Row(r);
    s += '\n';
  }
  return s;
}
// Searches row by row, so text that wraps onto the next row is not found; the topmost, leftmost
// match wins.
bool ScriptedConsole::Find(std::string_view text, int* col, int* row) const {
  for (int r = 1; r <= kRows; ++r) {
    std::string line = Row(r);
    size_t at = line.find(text);
    if (at != std::string::npos) {
      if (col) *col = static_cast<int>(at) + 1;
      if (row) *row = r;
      return true;
    }
  }
  return false;
}
