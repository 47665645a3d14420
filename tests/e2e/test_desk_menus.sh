#!/usr/bin/env bash
# The real desk program in a real terminal (tmux, 80x25, UTF-8): the banner and the main
# menu where they belong, into the Add menu and out again, Q, exit code 0 and the
# terminal as it was found.
set -euo pipefail

bin="$(cd "${1:?usage: test_desk_menus.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
[ -x "$desk" ] || { echo "no $desk"; exit 1; }

pane=desk
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Text at a 1-based column and row of the captured screen (counted in characters, not
# bytes: the frames are UTF-8).
at() {  # col row length
  local line
  line="$(screen | sed -n "${2}p")"
  printf '%s' "${line:$(($1 - 1)):$3}"
}
expect_at() {  # col row text
  local got
  got="$(at "$1" "$2" "${#3}")"
  [ "$got" = "$3" ] || fail "at column $1, row $2: expected '$3', saw '$got'"
}

mkdir -p "$work/docket"
tm new-session -d -s desk -x 80 -y 25 \
  "cd $work/docket && stty -g > $work/before; $desk; echo \$? > $work/rc; stty -g > $work/after; echo desk-ended; sleep 600"

wait_for "Select a letter" || { screen; fail "the main menu did not appear"; exit 1; }

# The banner's box and texts.
expect_at 25 1 "┌─────────────────────────────┐"
for row in 2 3 4 5 6; do
  expect_at 25 "$row" "│"
  expect_at 55 "$row" "│"
done
expect_at 25 7 "└─────────────────────────────┘"
expect_at 34 2 "Wexlarbourne"
expect_at 31 4 "The Deadline Keeper"
expect_at 35 6 "Release 2.2"

# The main menu.
expect_at 36 9 "Main Menu"
expect_at 35 12 "Add records"
expect_at 35 14 "Edit/See records"
expect_at 35 16 "List records"
expect_at 24 19 "Quit"
expect_at 35 19 "Utilities"
expect_at 50 19 "Help"
expect_at 33 22 "Select a letter"
[ "$(tm display -p -t desk '#{cursor_flag}')" = 0 ] || fail "the cursor shows at the main menu"

# The Add menu, and out of it with Esc.
tm send-keys -t desk a
wait_for "How shall we add entries" || fail "the Add menu did not appear"
expect_at 24 4 "╔═══════════════════════════════╗"
expect_at 27 5 "How shall we add entries?"
expect_at 32 8 "Single-shot entry"
expect_at 32 18 "Workload Calendar"
expect_at 24 21 "╚═══════════════════════════════╝"
screen | grep -q "Main Menu" && fail "the main menu still shows under the Add menu"

tm send-keys -t desk Escape
wait_for "Main Menu" || fail "Esc did not lead back to the main menu"
screen | grep -q "How shall we add" && fail "the Add menu is still on the screen"
expect_at 35 12 "Add records"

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
