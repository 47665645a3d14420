#!/usr/bin/env bash
# The real desk program in a real terminal (tmux, 80x25, UTF-8): the banner and the main
# menu, the Add menu and the empty entry form, each compared whole with its saved screen,
# out again with Esc, Q, exit code 0 and the terminal as it was found.
set -euo pipefail

bin="$(cd "${1:?usage: test_desk_menus.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
[ -x "$desk" ] || { echo "no $desk"; exit 1; }

pane=desk
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

mkdir -p "$work/docket"
tm new-session -d -s desk -x 80 -y 25 \
  "cd $work/docket && stty -g > $work/before; $desk; echo \$? > $work/rc; stty -g > $work/after; echo desk-ended; sleep 600"

wait_for "Select a letter" || { screen; fail "the main menu did not appear"; exit 1; }

# The banner and the main menu, the cursor hidden.
expect_screen main_menu
[ "$(tm display -p -t desk '#{cursor_flag}')" = 0 ] || fail "the cursor shows at the main menu"

# The Add menu in place of the main menu, and out of it with Esc.
tm send-keys -t desk a
wait_for "How shall we add entries" || fail "the Add menu did not appear"
expect_screen add_menu

# The entry form from Single-shot entry, empty, and Esc back to the Add menu.
keys_at "How shall we add entries" s
wait_for "Docket Entry Form" || fail "the entry form did not appear"
expect_screen entry_form
tm send-keys -t desk Escape
wait_for "How shall we add entries" || fail "Esc did not lead back from the entry form"
expect_screen add_menu

tm send-keys -t desk Escape
wait_for "Main Menu" || fail "Esc did not lead back to the main menu"
expect_screen main_menu

# Quit.
tm send-keys -t desk q
wait_for "desk-ended" || { screen; fail "Q did not end the program"; exit 1; }
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"), expected 0"
cmp -s "$work/before" "$work/after" || fail "terminal modes not restored"
[ "$(tm display -p -t desk '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(tm display -p -t desk '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"
screen | grep -q "Wexlarbourne" && fail "the program's screen was left behind"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "desk menus: all checks passed"
