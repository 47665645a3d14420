#!/usr/bin/env bash
# The real lister in a real terminal (tmux, 80x25, UTF-8) on a small docket, on a pinned
# clock: the first screen and, after PgDn, the second with the end of the list, each
# compared whole with its saved screen; Esc, Y to print into a file, exit
# code 0 and the terminal as it was found.
set -euo pipefail

bin="$(cd "${1:?usage: test_lister.sh <build>/bin}" && pwd)"
lister="$bin/wxblist"
maker="$bin/lister_make_docket"
for p in "$lister" "$maker"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done

pane=list
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

mkdir -p "$work/docket"
# The docket is made and listed on the pinned clock: its dates are days from today, and
# the screens are compared whole.
(cd "$work/docket" && eval "$pinned_clock" '"$maker"') || { echo "could not make the docket"; exit 1; }

tm new-session -d -s list -x 80 -y 25 \
  "cd $work/docket && export WXB_PRINTER=$work/report.prn && stty -g > $work/before; $pinned_clock $lister; echo \$? > $work/rc; stty -g > $work/after; echo list-ended; sleep 600"

wait_for "Docket Report, by Due Date:" || { screen; fail "the list did not appear"; exit 1; }
# The first four entries (one due three days ago), no End of List yet, the key legend.
expect_screen lister_first

# PgDn: the next two entries and the end of the list; the entry a month ahead is not in.
tm send-keys -t list NPage
wait_for "E2E Client 6" || { screen; fail "PgDn did not show the next entries"; }
expect_screen lister_last

tm send-keys -t list Escape
wait_for "Shall I print this List\?" || { screen; fail "no print question"; }
tm send-keys -t list y
wait_for "list-ended" || { screen; fail "the lister did not end after printing"; exit 1; }

[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"), expected 0"
cmp -s "$work/before" "$work/after" || fail "terminal modes not restored"
[ "$(tm display -p -t list '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$(tm display -p -t list '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden"

report="$work/report.prn"
[ -f "$report" ] || fail "no report was printed"
if [ -f "$report" ]; then
  grep -q "Wexlarbourne Report" "$report" || fail "the report has no title"
  [ "$(grep -c "Rec: " "$report")" = 6 ] || fail "the report does not hold the six entries"
  grep -q "List Completed" "$report" || fail "the report has no trailer"
  grep -q "E2E Client 7" "$report" && fail "the report runs past the range"
fi

# A printer that fails while printing ends the program with the failure's code (a full
# device: 101), the terminal restored all the same.
if [ -w /dev/full ]; then
  tm kill-session -t list
  tm new-session -d -s list -x 80 -y 25 \
    "cd $work/docket && export WXB_PRINTER=/dev/full && stty -g > $work/before2; $lister 2> $work/err2; echo \$? > $work/rc2; stty -g > $work/after2; echo list-ended; sleep 600"
  wait_for "Docket Report, by Due Date:" || fail "the list did not appear the second time"
  tm send-keys -t list Escape
  wait_for "Shall I print this List\?" || fail "no print question the second time"
  tm send-keys -t list y
  if wait_for "list-ended"; then
    [ "$(cat "$work/rc2")" = 101 ] || fail "exit code $(cat "$work/rc2") on a printer failure, expected 101"
    cmp -s "$work/before2" "$work/after2" || fail "terminal modes not restored after the failure"
    grep -q "the printer failed (error 101)" "$work/err2" || fail "no notice of the printer failure"
    [ "$(tm display -p -t list '#{alternate_on}')" = 0 ] || fail "still on the alternate screen after the failure"
  else
    screen
    fail "the lister did not end on the printer failure"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "lister: all checks passed"
