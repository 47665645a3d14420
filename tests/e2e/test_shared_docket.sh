#!/usr/bin/env bash
# Several programs at one docket, in a real terminal (tmux, 80x25): while a desk program
# runs a Clean-Up, a second desk program and the lister each show a box naming the job
# and who runs it, and wait; F1 shows the box's help page, Esc gives up (exit code 69,
# in use). The lister without a terminal (--print) says so on standard error and waits.
# A desk that keeps waiting gets in once the Clean-Up is over.
set -euo pipefail

bin="$(cd "${1:?usage: test_shared_docket.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
lister="$bin/wxblist"
for p in "$desk" "$lister"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

run_in() {  # session, program and arguments
  local name="$1"
  shift
  tm new-session -d -s "$name" -x 80 -y 25 \
    "cd $work/docket && USER=$name $*; echo \$? > $work/$name.rc; echo $name-ended; sleep 600"
}
host="$(hostname)"
busy="The docket is busy: Clean-Up by first on $host since [0-9/]+ [0-9:]+\."

mkdir -p "$work/docket"
pane=first
run_in first "$desk"
keys_at "Select a letter" u
keys_at "Utilities Menu" d
keys_at "Take off the entries due before a date" t
keys_at "Take off the entries due before:" "1/1/90" Enter
wait_for "Nothing on the docket is due before" || give_up "the Clean-Up did not run"

# A program that wants the docket meanwhile waits in a box, and can give up.
waits_in_a_box() {  # session, program
  pane="$1"
  run_in "$1" "$2"
  wait_for "$busy" || give_up "$(basename "$2") ($1) did not name the Clean-Up"
  wait_for "Waiting\.\.\. \(Esc to give up\)" || fail "$(basename "$2"): no waiting words"
  [ -e "$work/$1.rc" ] && fail "$(basename "$2") ended instead of waiting"
  tm send-keys -t "$1" F1
  wait_for "The Docket Is Busy" || fail "$(basename "$2"): F1 did not show the help page"
  tm send-keys -t "$1" x
  wait_for "Waiting\.\.\. \(Esc to give up\)" || fail "$(basename "$2"): the box did not come back"
  tm send-keys -t "$1" Escape
  wait_for "someone else is using this docket" || give_up "$(basename "$2"): Esc did not give up"
  screen | grep -Eq -- "$busy" || fail "$(basename "$2"): the refusal did not name the holder"
  tm send-keys -t "$1" Enter
  wait_for "$1-ended" || give_up "$(basename "$2") did not end after giving up"
  [ "$(cat "$work/$1.rc")" = 69 ] || fail "$(basename "$2"): exit code $(cat "$work/$1.rc")"
  tm kill-session -t "$1"
}
waits_in_a_box second "$desk"
waits_in_a_box list "$lister"

# Without a terminal: one line on standard error, then the wait (cut short here).
set +e
(cd "$work/docket" && timeout 3 "$lister" --print 2>"$work/print.err")
rc=$?
set -e
[ "$rc" = 124 ] || fail "wxblist --print did not wait (exit code $rc)"
grep -Eq -- "^wxblist: $busy Waiting… \(at most 600 seconds\)$" "$work/print.err" ||
  fail "wxblist --print said: $(cat "$work/print.err")"

# A desk that waits gets in as soon as the Clean-Up is over, its box gone.
pane=third
run_in third "$desk"
wait_for "$busy" || give_up "the third desk did not wait for the Clean-Up"
tm send-keys -t first Enter
wait_for "Select a letter" || give_up "the waiting desk did not get in after the Clean-Up"
screen | grep -q "Esc to give up" && fail "the waiting box stayed on the screen"
keys_at "Select a letter" q
wait_for "third-ended" || give_up "the third desk did not end"

pane=first
keys_at "Take off the entries due before a date" q
keys_at "Utilities Menu" q
keys_at "Main Menu" q
wait_for "first-ended" || give_up "the desk program did not end"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "shared docket: all checks passed"
