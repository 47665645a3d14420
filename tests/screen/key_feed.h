// Keys handed to the scripted console one wait at a time, as a person types them: readers
// that flush type-ahead first (ReadChoice) then see only what arrives after they wait.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>

#include "shared/platform/scripted_console.h"

class KeyFeed {
 public:
  explicit KeyFeed(ScriptedConsole& con) : con_(con) {
    con_.onWait = [this] { Next(); };
  }
  ~KeyFeed() { con_.onWait = nullptr; }

  // Each character is one wait's keystroke.
  KeyFeed& Type(std::string_view chars) {
    for (char c : chars) steps_.push_back([c](ScriptedConsole& k) { k.Type({&c, 1}); });
    return *this;
  }
  KeyFeed& Char(uint8_t ch) {
    steps_.push_back([ch](ScriptedConsole& k) { k.Char(ch); });
    return *this;
  }
  KeyFeed& Ext(uint8_t scan) {
    steps_.push_back([scan](ScriptedConsole& k) { k.Ext(scan); });
    return *this;
  }
  // Several keystrokes arriving together at one wait (type-ahead).
  KeyFeed& Burst(std::function<void(ScriptedConsole&)> keys) {
    steps_.push_back(std::move(keys));
    return *this;
  }
  // Runs when the program next waits, before the following key is handed over: the place
  // to look at the screen the program is waiting on.
  KeyFeed& Look(std::function<void()> look) {
    steps_.push_back([look = std::move(look)](ScriptedConsole&) { look(); });
    return *this;
  }
  bool Done() const { return steps_.empty(); }

 private:
  void Next() {
    // Looks do not consume a wait: run them, then hand over the next key.
    while (!steps_.empty() && con_.PendingKeys() == 0) {
      auto step = std::move(steps_.front());
      steps_.pop_front();
      size_t before = con_.PendingKeys();
      step(con_);
      if (con_.PendingKeys() > before) break;
    }
  }
  ScriptedConsole& con_;
  std::deque<std::function<void(ScriptedConsole&)>> steps_;
};
