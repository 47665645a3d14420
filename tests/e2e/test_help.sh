#!/usr/bin/env bash
# Help in the real desk program (tmux, 80x25, UTF-8): H at the main menu shows page 1 from
# the help files installed beside the program (compared whole with its saved screen), N
# leafs to page 2, P from page 1 wraps to
# the last page the help file holds, and Esc puts the main menu back exactly as it was.
set -euo pipefail

bin="$(cd "${1:?usage: test_help.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
[ -x "$desk" ] || { echo "no $desk"; exit 1; }

pane=desk
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The screen with its colours, to compare a screen before and after.
screen_colours() { tm capture-pane -p -e -t desk; }
row() { screen | sed -n "${1}p"; }

# An empty docket folder: no help files there, so they come from beside the program.
mkdir -p "$work/docket"
tm new-session -d -s desk -x 80 -y 25 \
  "cd $work/docket && $desk; echo \$? > $work/rc; echo desk-ended; sleep 600"

wait_for "Select a letter" || { screen; fail "the main menu did not appear"; exit 1; }
# S draws the menu afresh, as the shell does after help: that is the screen to come back to.
tm send-keys -t desk S
sleep 0.5
menu="$(screen_colours)"

tm send-keys -t desk H
wait_for "Page 1 *$" || { screen; fail "H did not show help page 1"; exit 1; }
# The main menu's help, whole, with its key line; nothing of the menu left under it.
expect_screen help_page_1

tm send-keys -t desk N
wait_for "Page 2 *$" || { screen; fail "N did not show page 2"; }
row 1 | grep -q "Getting Around" || fail "page 2 has the wrong title: $(row 1)"

last="$(ls "$(dirname "$0")/../../help/pages" | sed -n 's/^0*\([0-9]*\)\.txt$/\1/p' | sort -n | tail -n 1)"
tm send-keys -t desk p p
wait_for "Page $last *$" || { screen; fail "P from page 1 did not wrap to page $last"; }

tm send-keys -t desk Escape
wait_for "Select a letter" || { screen; fail "Esc did not leave help"; }
sleep 0.3
after="$(screen_colours)"
[ "$after" = "$menu" ] || { screen; fail "the main menu is not as it was"; }
[ "$(tm display -p -t desk '#{cursor_flag}')" = 0 ] || fail "the cursor shows after help"

# Lower case works too, and F1 is the same key.
tm send-keys -t desk h
wait_for "Page 1 *$" || fail "h did not show help page 1"
tm send-keys -t desk Down
wait_for "Select a letter" || fail "an arrow key did not leave help"
tm send-keys -t desk F1
wait_for "Page 1 *$" || fail "F1 did not show help page 1"
tm send-keys -t desk Escape
wait_for "Select a letter" || fail "Esc did not leave help"

tm send-keys -t desk q
wait_for "desk-ended" || { screen; fail "Q did not end the program"; exit 1; }
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"), expected 0"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "help: all checks passed"
