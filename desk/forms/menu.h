// A letter menu described as data and run by RunMenu: the ground it is drawn on, its
// window, its texts, its items (each a letter and what the letter does) and the way it is
// left. The layouts stay literal in the descriptions, one per menu.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "shared/platform/charset.h"
#include "shared/screen/windows.h"

// How a text takes its colours: SetColors(fg, bg), the text colour ColorTable[fg] alone
// (the background as it is), or SetReverseColors(fg, bg).
enum class MenuInk : uint8_t { kPair, kText, kReversed };

struct MenuText {
  int col, row;  // relative to the menu's window
  MenuInk ink;
  int fg, bg;
  std::string_view text;
};

enum class MenuDoes : uint8_t {
  kRun,   // calls the item's action
  kQuit,  // leaves the menu
  kHelp,  // shows the menu's help page, as F1 does
};

struct MenuItem {
  int col, row;  // relative to the menu's window
  char letter;   // the key; the item's text starts with it
  std::string_view text;
  MenuDoes does;
  void (*action)();  // for kRun
};

// Where the key read is kept and what ends the menu.
enum class MenuKeeping : uint8_t {
  // The menu's own key: Q or Esc leaves.
  kOwnKey,
  // MenuKey: Q stores Esc there, and the menu ends whenever MenuKey holds Esc after the
  // letter's action, so an Esc left by a submenu or a module ends it too.
  kMenuKeyEsc,
  // MenuKey, Esc not taken: the menu ends whenever MenuKey holds Q after the action.
  kMenuKeyQuit,
};

struct MenuDescription {
  // Before the window: SetColors(groundFg, groundBg) when setGround, then the screen
  // cleared when clear, then the banner when banner.
  bool setGround = false;
  int groundFg = 0, groundBg = 0;
  bool clear = false;
  bool banner = false;
  uint8_t helpContext = 0;  // set before the window opens; 0 leaves HelpContext alone
  int windowSlot = 0;       // 0: drawn on the screen itself, no window
  WindowDescriptor window{};
  std::span<const MenuText> before{};  // drawn before the items (the title first)
  int letterColor = 0, textColor = 0;  // of every item
  std::span<const MenuItem> items{};
  std::span<const MenuText> after{};  // drawn after the items
  MenuKeeping keeping = MenuKeeping::kOwnKey;
  std::string_view quietLetters{};  // also taken, doing nothing but drawing the menu again
  // Once a key is read and the window closed: the screen cleared in black, so that the
  // module called starts on an empty screen.
  bool clearAfter = false;
  int helpPage = 0;
};

// Every key the menu takes: F1, each item's letter, the quiet letters, and Esc unless
// the menu is kMenuKeyQuit.
CharSet MenuKeys(const MenuDescription& menu);
// Draws the menu: the ground, the window, the texts and the items.
void DrawMenu(const MenuDescription& menu);
// Draws the menu, reads a key, closes the window and does what the key says, until the
// menu is left; the window stack is left as it was found.
void RunMenu(const MenuDescription& menu);
