// A console for tests: keys come from a queue, the screen image is open to inspection,
// pauses take no time and sounds are counted.
#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shared/platform/console.h"

// Thrown when the program under test waits for a key the script does not hold, so a
// test that expects one key too few fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script is empty") {}
};

class ScriptedConsole : public Console {
 public:
  // Queues ordinary characters, one keystroke each.
  ScriptedConsole& Type(std::string_view chars);
  ScriptedConsole& Char(uint8_t ch);
  // Queues an extended key by its scan code (see keys.h).
  ScriptedConsole& Ext(uint8_t scan);
  size_t PendingKeys() const { return keys_.size(); }
  void ClearKeys() { keys_.clear(); }

  // Text of a screen row (1-based), or of the cells col..col+len-1 of it.
  std::string Row(int row) const;
  std::string Text(int col, int row, int len) const;
  // The whole screen, rows joined with '\n', for failure messages.
  std::string Dump() const;
  // Finds text on the screen; returns false when absent, else its 1-based column and row.
  bool Find(std::string_view text, int* col = nullptr, int* row = nullptr) const;

  int bells = 0;
  std::vector<std::pair<int, int>> tones;  // hz, ms
  long long elapsedMs = 0;                 // virtual time spent in pauses
  int colorCount = 16;
  int presents = 0;
  // Called each time the program waits for a key, before the key is taken.
  std::function<void()> onWait;

  void Bell() override { ++bells; }
  void Tone(int hz, int ms) override { tones.emplace_back(hz, ms); }
  void Delay(int ms) override { elapsedMs += ms; }
  void Present() override { ++presents; }
  int ColorCount() const override { return colorCount; }

 protected:
  Key WaitKey() override;
  bool KeyReady() override { return !keys_.empty(); }

 private:
  std::deque<Key> keys_;
};
