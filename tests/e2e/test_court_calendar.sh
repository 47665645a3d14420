#!/usr/bin/env bash
# The court's holiday calendar in a real terminal (tmux, 80x25): a due date typed on
# Friday 18 June 2027, the day Juneteenth is observed, is stored as typed under the fixed
# ten holidays; after Customization -> Dates sets the federal courts' calendar, the same
# date is moved, and the move box names the holiday.
set -euo pipefail

bin="$(cd "${1:?usage: test_court_calendar.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
[ -x "$desk" ] || { echo "no $desk"; exit 1; }

pane=desk
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
text_at() {  # regex, then literal text
  wait_for "$1" || give_up "waited in vain for: $1"
  tm send-keys -t "$pane" -l "$2"
}

mkdir -p "$work/docket"
tm new-session -d -s desk -x 80 -y 25 \
  "cd $work/docket && $desk; echo desk-ended; sleep 600"

form="Docket Entry Form"
add_entry() {  # client, then the due date
  keys_at "Select a letter" a
  keys_at "How shall we add entries" s
  text_at "$form" "$1"
  tm send-keys -t desk Tab Tab
  tm send-keys -t desk -l jb
  tm send-keys -t desk Tab Tab Tab Tab
  tm send-keys -t desk -l "6/18/27"
  tm send-keys -t desk F10
}

# The fixed ten: Friday 18 June 2027 is a business day.
add_entry "Fixed Ten Co"
wait_for "Add another one|Due Date moved to" || give_up "the entry was not stored"
if screen | grep -q "Due Date moved to"; then fail "the fixed ten moved 6/18/27"; fi
keys_at "Add another one\? \(Y/N\)" n
keys_at "How shall we add entries" Escape

# Utilities -> Customization -> Dates: the holidays item, third on the screen.
keys_at "Select a letter" u
keys_at "Customization" c
keys_at "Other closed days" d
keys_at "Holidays: T fixed ten" Enter Enter
tm send-keys -t desk -l f
tm send-keys -t desk F10
keys_at "Saved" Enter
keys_at "Other closed days" q
keys_at "Quit to Main Menu" q

add_entry "Federal Co"
wait_for "Due date falls on Juneteenth \(observed\)" ||
  give_up "the federal calendar did not name the observed Juneteenth"
if ! screen | grep -Eq "moved to +Thu June 17, 2027"; then fail "not moved back to Thu 17 June"; fi
tm send-keys -t desk Enter
keys_at "Add another one\? \(Y/N\)" n
keys_at "How shall we add entries" Escape
keys_at "Select a letter" q
wait_for "desk-ended" || give_up "the desk did not end"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "court calendar: all checks passed"
