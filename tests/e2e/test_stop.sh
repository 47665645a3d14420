#!/usr/bin/env bash
# The desk program stopped from outside in a real terminal (tmux, 80x25): SIGTERM, SIGINT
# and the other signals that end a program by default while an entry is half typed, and
# the terminal closed under it (SIGHUP). Each time the program ends as Q ends it: exit
# code 0, the docket files closed (no marker left, the entry stored before kept, the
# half-typed one not stored), and, where the terminal is still there, the terminal back
# in its ordinary mode (modes, ordinary screen, cursor shown). A fault signal (SEGV, ABRT)
# ends it by the signal, with the terminal put back all the same.
set -euo pipefail

bin="$(cd "${1:?usage: test_stop.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
[ -x "$desk" ] || { echo "no $desk"; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wait_file() {  # up to 10 s
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

for sig in TERM INT HUP QUIT USR1 PIPE ALRM SEGV ABRT; do
  fault=0
  case $sig in SEGV | ABRT) fault=1 ;; esac
  dir="$work/$sig"
  mkdir -p "$dir"
  pane="stop$sig"
  # The shell around the program outlives a closed terminal, to note how it ended.
  tm new-session -d -s "$pane" -x 80 -y 25 \
    "trap '' HUP; cd $dir && sh -c 'echo \$\$ > $dir/pid; exec $desk'; echo \$? > $dir/rc; \
stty -a > $dir/stty 2>&1; echo desk-ended; sleep 600"
  keys_at "Select a letter" a
  keys_at "How shall we add entries" s
  keys_at "Docket Entry Form" -l "Kept Ltd"
  tm send-keys -t "$pane" Tab Tab
  tm send-keys -t "$pane" -l "jb"
  tm send-keys -t "$pane" Tab Tab Tab Tab
  tm send-keys -t "$pane" -l "3/4/31"
  tm send-keys -t "$pane" F10
  keys_at "Add another one\? \(Y/N\)" y
  keys_at "Docket Entry Form" -l "Half Typed"
  sleep 0.3
  wait_file "$dir/pid" || give_up "$sig: no process id"
  if [ "$sig" = HUP ]; then
    tm kill-session -t "$pane"
  else
    kill "-$sig" "$(cat "$dir/pid")"
  fi
  wait_file "$dir/rc" || give_up "$sig: the program did not end"
  want=0
  [ "$fault" = 1 ] && want=$((128 + $(kill -l "$sig")))
  [ "$(cat "$dir/rc")" = "$want" ] || fail "$sig: exit code $(cat "$dir/rc"), expected $want"
  [ "$fault" = 0 ] && [ -e "$dir/WXBFIL.OPN" ] && fail "$sig: the docket was left marked open"
  # The header record and one entry: the stored entry kept, the half-typed one not stored.
  [ "$(stat -c %s "$dir/WXBFIL.DAT")" = 624 ] || fail "$sig: WXBFIL.DAT is not header and one entry"
  grep -q "Kept Ltd" "$dir/WXBFIL.DAT" || fail "$sig: the stored entry is gone"
  if [ "$sig" != HUP ]; then
    wait_file "$dir/stty" || give_up "$sig: no terminal modes noted"
    grep -Eq '(^| )icanon( |$)' "$dir/stty" && grep -Eq '(^| )echo( |$)' "$dir/stty" ||
      fail "$sig: the terminal was not put back in its ordinary mode"
    [ "$(tm display -p -t "$pane" '#{alternate_on}#{cursor_flag}')" = 01 ] ||
      fail "$sig: the ordinary screen or the cursor was not put back"
    tm kill-session -t "$pane"
  fi
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "stop: all checks passed"
