#!/usr/bin/env bash
# One program at a time on a docket, in a real terminal (tmux, 80x25): while the desk
# program runs, a second desk program and the lister in the same folder each say that
# someone else is using the docket, naming who, and end with exit code 69 (in use),
# leaving every file as it was; with the lock file removed under the running desk a second
# desk is still turned away; once the desk program has ended, the lister runs, and keeps a
# desk out.
set -euo pipefail

bin="$(cd "${1:?usage: test_lock.sh <build>/bin}" && pwd)"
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
turned_away() {  # session, program, the line naming the holder
  pane="$1"
  run_in "$1" "$2"
  wait_for "someone else is using this docket" || give_up "$(basename "$2") ($1) was not turned away"
  screen | grep -qF -- "$3" || fail "$(basename "$2") did not say: $3"
  tm send-keys -t "$1" Enter
  wait_for "$1-ended" || give_up "$(basename "$2") did not end after saying so"
  [ "$(cat "$work/$1.rc")" = 69 ] || fail "$(basename "$2"): exit code $(cat "$work/$1.rc")"
  tm kill-session -t "$1"
  rm -f "$work/$1.rc"
}
sums() { (cd "$work/docket" && md5sum WXB* | sort); }

mkdir -p "$work/docket"
pane=first
run_in first "$desk"
wait_for "Select a letter" || give_up "the desk program did not start"
before="$(sums)"

for second in "$desk" "$lister"; do
  turned_away second "$second" "The docket is busy: wxbdesk by first on $host since "
  [ "$(sums)" = "$before" ] || fail "$(basename "$second") changed the docket files"
done

# The lock file removed under the running desk: nobody gets in beside it, and within a
# second (at its next look while it waits for a key) the desk has named itself again.
rm "$work/docket/WXBFIL.LCK"
turned_away second "$desk" "WXBFIL.LCK was removed while the docket was in use."
sleep 1.5
turned_away third "$desk" "The docket is busy: wxbdesk by first on $host since "

pane=first
keys_at "Select a letter" q
wait_for "first-ended" || give_up "Q did not end the desk program"

pane=list
run_in list "$lister"
wait_for "Docket Report|Shall I print" || give_up "the lister did not run after the desk program"
screen | grep -q "someone else" && fail "the lister was still turned away"
turned_away second "$desk" "The docket is being read by a lister."

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "lock: all checks passed"
