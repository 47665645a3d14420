#!/usr/bin/env bash
# Several programs on one docket, in a real terminal (tmux, 80x25): while a desk program
# waits at its menu, a second desk program and the lister in the same folder both start
# and leave the docket's files as they were; while another program holds the docket for a
# long job, a desk and the lister that start wait in a box that says who has it and for
# what, and Esc ends them with exit code 69 (in use); once the job has ended, a desk
# starts again.
set -euo pipefail

bin="$(cd "${1:?usage: test_lock.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
lister="$bin/wxblist"
tool="$bin/docket_tool"
for p in "$desk" "$lister" "$tool"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

run_in() {  # session, program and arguments
  local name="$1"
  shift
  tm new-session -d -s "$name" -x 80 -y 25 \
    "cd $work/docket && USER=$name $*; echo \$? > $work/$name.rc; echo $name-ended; sleep 600"
}
host="$(hostname)"
# The lock file holds the holder's note and the change count: not among the docket's files.
sums() { (cd "$work/docket" && md5sum WXBFIL.DAT WXBFIL.IX? | sort); }

mkdir -p "$work/docket"
pane=first
run_in first "$desk"
wait_for "Select a letter" || give_up "the desk program did not start"
before="$(sums)"

pane=second
run_in second "$desk"
wait_for "Select a letter" || give_up "a second desk program did not start beside the first"
screen | grep -q "someone else" && fail "the second desk was turned away"
pane=list
run_in list "$lister"
wait_for "Docket Report|Shall I print" || give_up "the lister did not start beside two desks"
screen | grep -q "someone else" && fail "the lister was turned away"
[ "$(sums)" = "$before" ] || fail "starting beside a desk changed the docket files"
[ -e "$work/docket/WXBFIL.OPN" ] && fail "a desk at its menu left the marker of a change"
for s in first second list; do tm kill-session -t "$s"; done

# A long job holds the docket: those who start meanwhile are told what and who.
pane=job
tm new-session -d -s job -x 80 -y 25 "cd $work/docket && USER=clerk $tool hold 8 Clean-Up; sleep 600"
wait_for "holding" || give_up "the tool did not take the docket"
# They wait in a box that names the job; Esc gives up.
gives_up_waiting() {  # session, program, the line naming the holder
  pane="$1"
  run_in "$1" "$2"
  wait_for "Waiting\.\.\. \(Esc to give up\)" || give_up "$(basename "$2") ($1) did not wait"
  screen | grep -qF -- "$3" || fail "$(basename "$2") did not say: $3"
  tm send-keys -t "$1" Escape
  wait_for "someone else is using this docket" || give_up "$(basename "$2") ($1) did not give up"
  tm send-keys -t "$1" Enter
  wait_for "$1-ended" || give_up "$(basename "$2") did not end after saying so"
  [ "$(cat "$work/$1.rc")" = 69 ] || fail "$(basename "$2"): exit code $(cat "$work/$1.rc")"
  tm kill-session -t "$1"
  rm -f "$work/$1.rc"
}
for p in "$desk" "$lister"; do
  gives_up_waiting third "$p" "The docket is busy: Clean-Up by clerk on $host since "
done
tm kill-session -t job
pane=fourth
run_in fourth "$desk"
wait_for "Select a letter" || give_up "the desk program did not start once the job had ended"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "lock: all checks passed"
