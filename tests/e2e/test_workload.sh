#!/usr/bin/env bash
# The workload calendar and Edit multiple in a real terminal (tmux, 80x25, UTF-8) on a
# docket made by the test: this month's grid with today's entry counted, that day's list,
# the entry opened from it and its matter changed; then the first attorney of the ten
# entries due up to 30 days ahead replaced through Edit -> Edit multiple, and `wxblist d30`
# printing the new initials on every one of them.
set -euo pipefail

bin="$(cd "${1:?usage: test_workload.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
lister="$bin/wxblist"
maker="$bin/lister_make_docket"
for p in "$desk" "$lister" "$maker"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done

pane=desk
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
text_at() {  # regex, then literal text
  wait_for "$1" || give_up "waited in vain for: $1"
  tm send-keys -t "$pane" -l "$2"
}
# A screen drawn again in place shows its text before it reads keys, and the key readers
# drop type-ahead: a moment's pause before the key.
keys_after() {
  wait_for "$1" || give_up "waited in vain for: $1"
  sleep 0.3
  shift
  tm send-keys -t "$pane" "$@"
}

mkdir -p "$work/docket"
# Seven entries from three days ago to 30 days ahead, three more within a few days (one
# naming three attorneys) and three years ahead, every one with JB as first attorney.
(cd "$work/docket" && "$maker" calendar) || { echo "could not make the docket"; exit 1; }

tm new-session -d -s desk -x 80 -y 25 \
  "cd $work/docket && $desk; echo \$? > $work/rc; echo desk-ended; sleep 600"

month="$(LC_ALL=C date +'%B %Y')"
keys_at "Select a letter" a
keys_at "How shall we add entries\?" w
wait_for "Workload Calendar -- All attorneys" || give_up "no workload calendar"
screen | grep -q "$month" || fail "the calendar does not show $month"
screen | grep -q "Today" || fail "today is not marked"
screen | grep -q "Mon        Tue        Wed        Thu        Fri        Sat        Sun" ||
  fail "the weeks do not run Monday to Sunday"
# Today's cell: the count of its one entry on the line under the day.
row="$(screen | grep -n "Today" | head -n 1 | cut -d: -f1)"
col="$(screen | sed -n "${row}p" | grep -bo "[0-9]* Today" | head -n 1 | cut -d: -f1)"
cell="$(screen | sed -n "$((row + 1))p" | cut -c$((col + 1))-$((col + 10)))"
[[ "$cell" == "  1 due"* ]] || fail "today's count reads '$cell', expected 1 due"

tm send-keys -t desk Enter
wait_for "1 entry due" || give_up "today's list did not open"
screen | grep -q "E2E Client 2" || fail "today's entry is not listed"
tm send-keys -t desk Enter
keys_at "In Due Date order" e
wait_for "Docket Entry Form" || give_up "the entry form did not open"
tm send-keys -t desk Tab
tm send-keys -t desk -l "Edited matter"
tm send-keys -t desk F10
keys_at "Changes stored\." Escape
keys_after "Edited matter" Escape
keys_after "Workload Calendar" Escape
keys_at "How shall we add entries\?" q

# Edit multiple: due dates from the first entry to 30 days ahead.
to_date="$(date -d '+30 days' +%-m/%-d/%y)"
keys_at "Select a letter" e
keys_at "How do you want to edit\?" e
keys_at "In what order should I search\?" d
wait_for "Due from:" || give_up "no range window"
tm send-keys -t desk Enter
text_at "Due to:" "$to_date"
tm send-keys -t desk Enter
wait_for "10 of 10 entries ticked" || give_up "the range does not hold the ten entries"
tm send-keys -t desk Enter
keys_at "What shall I do with 10 entries\?" r
text_at "Replace:" "jb"
tm send-keys -t desk Enter
tm send-keys -t desk -l "zq"
tm send-keys -t desk Enter
wait_for "10 entries to change" || give_up "no preview of the ten changes"
screen | grep -q "JB/KLM/PQ -> ZQ/KLM/PQ" || fail "the preview does not show the change of the entry with three attorneys"
tm send-keys -t desk y
keys_at "10 entries changed\." Space
keys_after "10 of 10 entries ticked" Escape
keys_at "In what order should I search\?" Escape
keys_at "How do you want to edit\?" q
keys_at "Select a letter" q
wait_for "desk-ended" || give_up "the desk program did not end"
[ "$(cat "$work/rc")" = 0 ] || fail "desk exit code $(cat "$work/rc")"

pane=list
tm new-session -d -s list -x 80 -y 25 \
  "cd $work/docket && export WXB_PRINTER=$work/report.prn; $lister d30; echo list-ended; sleep 600"
wait_for "Docket Report, by Due Date:" || give_up "the list did not appear"
screen | grep -q "Attys:  ZQ" || fail "the lister does not show the new initials"
tm send-keys -t list Escape
keys_at "Shall I print this List\?" y
wait_for "list-ended" || give_up "the lister did not end"
report="$work/report.prn"
# The lister starts at the first key of its index, which is the entry of 2080 (its
# century digit sorts it first); that one lies outside the range edited and keeps JB.
[ "$(grep -c "Attys:  ZQ" "$report")" = 10 ] || fail "not every entry of the range shows ZQ"
[ "$(grep -c "Attys:  JB" "$report")" = 1 ] || fail "JB is still named in the range"
grep -A5 "Later Ltd" "$report" | grep -q "Attys:  JB" || fail "the entry of 2080 was changed"
grep -q "Edited matter" "$report" || fail "the matter changed from the calendar is not stored"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "workload: all checks passed"
