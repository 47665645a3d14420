#!/usr/bin/env bash
# Two desk programs and the lister at one docket at once, in a real terminal (tmux,
# 80x25): both desks add an entry at the same moment and each then finds the other's;
# while one desk has an entry open on its form, the lister prints the docket; an edit of
# an entry that the other desk deleted meanwhile is refused with "Someone changed this
# entry while you had it open." and is not stored.
set -euo pipefail

bin="$(cd "${1:?usage: test_two_desks.sh <build>/bin}" && pwd)"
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
text_at() {  # regex, then literal text
  wait_for "$1" || give_up "waited in vain for: $1"
  tm send-keys -t "$pane" -l "$2"
}
# A weekday at least n days ahead, as typed.
weekday_ahead() {
  local n=$1
  while [ "$(date -d "+$n days" +%u)" -gt 5 ]; do n=$((n + 1)); done
  date -d "+$n days" +%-m/%-d/%y
}
form="Docket Entry Form"

mkdir -p "$work/docket"
pane=first
run_in first "$desk"
wait_for "Select a letter" || give_up "the first desk did not start"
pane=second
run_in second "$desk"
wait_for "Select a letter" || give_up "the second desk did not start beside the first"

# Both fill in an entry, then both store at once.
fill_entry() {  # session client attorney date
  pane="$1"
  keys_at "Select a letter" a
  keys_at "How shall we add entries" s
  text_at "$form" "$2"
  tm send-keys -t "$1" Tab Tab
  tm send-keys -t "$1" -l "$3"
  tm send-keys -t "$1" Tab Tab Tab Tab
  tm send-keys -t "$1" -l "$4"
  sleep 0.3
}
fill_entry first "Alpha Corp" jb "$(weekday_ahead 10)"
fill_entry second "Bravo LLC" kl "$(weekday_ahead 12)"
tm send-keys -t first F10
tm send-keys -t second F10
for s in first second; do
  pane=$s
  wait_for "Due Date moved to|Add another one" || give_up "$s: the entry was not stored"
  if screen | grep -q "Due Date moved to"; then tm send-keys -t $s Enter; fi
  keys_at "Add another one\? \(Y/N\)" n
  keys_at "How shall we add entries" Escape
done

# Each finds the other's entry by its client.
find_entry() {  # session client-typed client-shown
  pane="$1"
  keys_at "Select a letter" e
  keys_at "How do you want to edit" s
  keys_at "In what order should I search" c
  text_at "Client:" "$2"
  tm send-keys -t "$1" Enter
  wait_for "$3" || give_up "$1 did not find $3"
}
find_entry first bravo "Bravo LLC"
find_entry second alpha "Alpha Corp"

# The first desk opens Bravo on the form and changes its time; meanwhile the second
# deletes it. Storing is refused with the message, and the entry stays deleted.
pane=first
keys_at "Bravo LLC" e
tm send-keys -t first Tab Tab Tab Tab Tab Tab
keys_at "Date Editing Options" Tab
sleep 0.3
tm send-keys -t first -l "2"
tm send-keys -t first Tab
tm send-keys -t first -l "30"
pane=second
keys_at "Alpha Corp" Escape
keys_at "In what order should I search" c
text_at "Client:" "bravo"
tm send-keys -t second Enter
keys_at "Bravo LLC" d
keys_at "Delete this entry\? \(Y/N\)" y
wait_for "Entry deleted" || fail "the second desk did not delete Bravo"
pane=first
tm send-keys -t first F10
wait_for "Someone changed this entry while you had it open\." ||
  give_up "the edit of a deleted entry was not refused with the message"
screen | grep -q "It was deleted\." || fail "the box did not say the entry was deleted"
tm send-keys -t first k
wait_for "That entry was deleted\.  This is the next one\." ||
  fail "no word after leaving it deleted"
wait_for "Alpha Corp" || fail "the first desk did not go on to Alpha"

# While the first desk has Alpha open on its form, the lister prints the docket.
keys_at "Alpha Corp" e
wait_for "F10 Done" || give_up "the form did not open"
set +e
(cd "$work/docket" && WXB_PRINTER="$work/report.txt" timeout 60 "$lister" --print d30 \
  2>"$work/print.err")
rc=$?
set -e
[ "$rc" = 0 ] || fail "the lister did not print beside the desk (exit code $rc: $(cat "$work/print.err"))"
grep -q "Alpha Corp" "$work/report.txt" 2>/dev/null || fail "the report does not hold Alpha"
grep -q "Bravo LLC" "$work/report.txt" 2>/dev/null && fail "the report holds the deleted Bravo"
tm send-keys -t first Escape

for s in first second; do
  pane=$s
  keys_at "." Escape
  keys_at "In what order should I search" q
  keys_at "How do you want to edit" Escape
  keys_at "Select a letter" q
  wait_for "$s-ended" || give_up "$s did not end"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "two desks: all checks passed"
