#!/usr/bin/env bash
# One program at a time on a docket, in a real terminal (tmux, 80x25): while the desk
# program runs, a second desk program and the lister in the same folder each say that
# someone else is using the docket and end with exit code 69 (in use), leaving every file
# as it was; once the desk program has ended, the lister runs.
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
    "cd $work/docket && $*; echo \$? > $work/$name.rc; echo $name-ended; sleep 600"
}
sums() { (cd "$work/docket" && md5sum WXB* | sort); }

mkdir -p "$work/docket"
pane=first
run_in first "$desk"
wait_for "Select a letter" || give_up "the desk program did not start"
before="$(sums)"

for second in "$desk" "$lister"; do
  pane=second
  run_in second "$second"
  keys_at "someone else is using this docket" Enter
  wait_for "second-ended" || give_up "$(basename "$second") did not end after saying so"
  [ "$(cat "$work/second.rc")" = 69 ] || fail "$(basename "$second"): exit code $(cat "$work/second.rc")"
  [ "$(sums)" = "$before" ] || fail "$(basename "$second") changed the docket files"
  tm kill-session -t second
  rm -f "$work/second.rc"
done

pane=first
keys_at "Select a letter" q
wait_for "first-ended" || give_up "Q did not end the desk program"

pane=list
run_in list "$lister"
wait_for "Docket Report|Shall I print" || give_up "the lister did not run after the desk program"
screen | grep -q "someone else" && fail "the lister was still turned away"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "lock: all checks passed"
