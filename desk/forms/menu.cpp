/*
 * Runs letter menus from their descriptions. Each round of RunMenu draws the menu, reads one key,
 * closes the window, has Act carry the key out and asks Left whether to stop. The key lives in a
 * local or in the shared MenuKey, and through MenuKey an action can end the menu that called it.
 */
#include "desk/forms/menu.h"

#include "desk/forms/banner.h"
#include "desk/forms/menu_key.h"
#include "shared/platform/crt.h"
#include "shared/screen/colors.h"
#include "shared/screen/menus.h"
#include "shared/screen/screen_state.h"

namespace {
void DrawText(const MenuText& t) {
  switch (t.ink) {
    case MenuInk::kPair:
      SetColors(t.fg, t.bg);
      break;
    case MenuInk::kText:
      // The mask keeps the index within 0 to 15: 17 would give entry 1.
      Crt::TextColor(ColorTable[t.fg & 15]);
      break;
    case MenuInk::kReversed:
      SetReverseColors(t.fg, t.bg);
      break;
  }
  Crt::WriteAt(t.col, t.row, t.text);
}

void Act(const MenuDescription& menu, uint8_t key) {
  if (key == KeyCode::F1) {
    CallHelp(menu.helpPage);
    return;
  }
  // The first item with the letter wins; Esc and the quiet letters normally match none and fall
  // through to Left.
  for (const MenuItem& item : menu.items) {
    if (static_cast<uint8_t>(item.letter) != key) continue;
    switch (item.does) {
      case MenuDoes::kRun:
        item.action();
        break;
      case MenuDoes::kQuit:
        // Left looks only for Esc in this keeping. In the others nothing is stored, so a quit item
        // ends the menu through its letter Q.
        if (menu.keeping == MenuKeeping::kMenuKeyEsc) MenuKey = KeyCode::Esc;
        break;
      case MenuDoes::kHelp:
        CallHelp(menu.helpPage);
        break;
    }
    return;
  }
}

bool Left(const MenuDescription& menu, uint8_t key) {
  switch (menu.keeping) {
    case MenuKeeping::kOwnKey:
      return key == KeyCode::Esc || key == 'Q';
    case MenuKeeping::kMenuKeyEsc:
      return MenuKey == KeyCode::Esc;
    case MenuKeeping::kMenuKeyQuit:
      return MenuKey == 'Q';
  }
  return true;
}
}  // namespace

CharSet MenuKeys(const MenuDescription& menu) {
  CharSet keys = CharSet{KeyCode::F1} + CharSet::Of(menu.quietLetters);
  if (menu.keeping != MenuKeeping::kMenuKeyQuit) keys.Add(KeyCode::Esc);
  for (const MenuItem& item : menu.items) keys.Add(static_cast<uint8_t>(item.letter));
  return keys;
}

void DrawMenu(const MenuDescription& menu) {
  if (menu.setGround) SetColors(menu.groundFg, menu.groundBg);
  if (menu.clear) Crt::ClrScr();
  if (menu.banner) ShowBanner();
  // Set again on each round, since the action just run may have changed it.
  if (menu.helpContext != 0) HelpContext = menu.helpContext;
  if (menu.windowSlot != 0) {
    const WindowDescriptor& w = menu.window;
    DefineWindow(menu.windowSlot, w.x1, w.y1, w.x2, w.y2, w.frame, w.background, w.foreground);
    OpenWindow(menu.windowSlot);
  }
  for (const MenuText& t : menu.before) DrawText(t);
  for (const MenuItem& item : menu.items) {
    DrawMenuItem(item.col, item.row, menu.letterColor, menu.textColor, item.text);
  }
  for (const MenuText& t : menu.after) DrawText(t);
}

void RunMenu(const MenuDescription& menu) {
  const CharSet keys = MenuKeys(menu);
  uint8_t ownKey = 0;
  // With kOwnKey, nested menus can't disturb the local; otherwise Left sees whatever the action
  // left in MenuKey.
  uint8_t& key = menu.keeping == MenuKeeping::kOwnKey ? ownKey : MenuKey;
  do {
    DrawMenu(menu);
    ReadChoice(keys, key);
    // Closed before Act, so the action starts without this menu's window on the stack; DrawMenu
    // opens it again.
    if (menu.windowSlot != 0) CloseWindow();
    if (menu.clearAfter) {
      Crt::TextBackground(ColorTable[Color::kBlack]);
      Crt::ClrScr();
    }
    Act(menu, key);
  } while (!Left(menu, key));
}
