#!/usr/bin/env bash
# The Responses menu in a real terminal (tmux, 80x25, UTF-8) on a new docket: one response
# each under Federal Rules, Local Rules (New York, 5 mail days), a special response and
# the Texas-style answer, typed through the real menus, each computation box read before
# the entry is stored; then `wxblist` shows every entry on its computed date and the
# printed report holds the computation on the action lines.
set -euo pipefail

bin="$(cd "${1:?usage: test_responses.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
lister="$bin/wxblist"
for p in "$desk" "$lister"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done

pane=desk
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Waits for a pattern, then types the literal text that follows.
text_at() {
  wait_for "$1" || give_up "waited in vain for: $1"
  tm send-keys -t "$pane" -l "$2"
}
send() { tm send-keys -t "$pane" "$@"; }
# Client, matter, first attorney, then the date served, on a fresh response form; the
# cursor is left in the first action line.
fill_form() {
  text_at "Served on:" "$1"
  send Tab
  send -l "$2"
  send Tab
  send -l "$3"
  send Tab Tab Tab Tab
  send -l "$4"
  send Tab
}
# The box must show the due date in full; Y stores. Every date here lies before today,
# so the past-date question comes too; it is answered Y wherever the clock stands.
store_from_box() {
  wait_for "How the due date comes about" || give_up "no computation box"
  screen | grep -q "Due: *$1" || give_up "the box does not show the due date $1"
  send y
  for _ in $(seq 50); do
    if screen | grep -q "before today's date"; then
      send y
      break
    fi
    if screen | grep -q "Another response?"; then break; fi
    sleep 0.1
  done
  keys_at "Entry stored\.  Another response\?" n
}

mkdir -p "$work/docket"
tm new-session -d -s desk -x 80 -y 25 \
  "cd $work/docket && $desk; echo \$? > $work/rc; echo desk-ended; sleep 600"

keys_at "Select a letter" a
keys_at "How shall we add entries\?" r

# Federal Rules: Fri 5/1/26 + 30 days = Sun 5/31/26, moved back (the desk's direction)
# to Fri 5/29/26, + 3 mail days = Mon 6/1/26.
keys_at "Responses Menu" f
wait_for "Response to Service: Federal Rules \(Fed\)" || give_up "no Federal Rules form"
fill_form "Acme Corp" "Smith v. Acme" "jb" "050126"
send Tab Tab Tab Tab Tab
send -l y
send F10
wait_for "How the due date comes about" || give_up "no computation box for F"
screen | grep -Eq "moved off Sun +Fri 5/29/26" || fail "F: the move off Sunday is not shown"
screen | grep -Eq "\+ 3 mail days +Mon 6/1/26" || fail "F: the mail days are not added after the move"
store_from_box "Mon June  1, 2026"

# Local Rules, rule set 3 (NY, 5 mail days), the first action line typed: 5/1/26 + 30 + 5
# days = Fri 6/5/26, no move.
keys_at "Responses Menu" l
wait_for "Response to Service: Local Rules" || give_up "no Local Rules form"
screen | grep -q "2 PTO  3 NY  4 Cal" || fail "L: the named rule sets are not offered"
fill_form "Beta LLC" "NY matter" "kl" "050126"
send -l "Answer to complaint"
send Tab Tab Tab
send -l 3
send Tab Tab Tab
send -l y
send F10
wait_for "How the due date comes about" || give_up "no computation box for L"
screen | grep -Eq "\+ 5 mail days +Fri 6/5/26" || fail "L: the mail days are not added to the period"
screen | grep -q "Action: Answer to complaint" || fail "L: the typed action line is not kept"
store_from_box "Fri June  5, 2026"

# Special response 1 (FCC Hearing): Wed 6/10/87 + 2 business days = Fri 6/12/87, + 15
# days = Sat 6/27/87, moved back to Fri 6/26/87.
keys_at "Responses Menu" s
wait_for "1 FCC Hearing   2 ITC Review" || give_up "no Special Responses form"
fill_form "Gamma Inc" "FCC matter" "jb" "061087"
send F10
wait_for "How the due date comes about" || give_up "no computation box for S"
screen | grep -Eq "\+ 2 business days +Fri 6/12/87" || fail "S: business days are not counted"
store_from_box "Fri June 26, 1987"

# Texas style: Thu 8/7/25 + 20 days = Wed 8/27/25, the Monday next after is Labor Day
# (Mon 9/1/25), moved back to Fri 8/29/25, at 10:00 AM.
keys_at "Responses Menu" t
wait_for "Texas-Style Answer \(Texas\)" || give_up "no Texas form"
fill_form "Delta Co" "Texas matter" "jb" "080725"
send F10
wait_for "How the due date comes about" || give_up "no computation box for T"
screen | grep -Eq "moved off Labor Day +Fri 8/29/25" || fail "T: the move off Labor Day is not shown"
store_from_box "Fri August 29, 2025  10:00 AM"

# Esc in the box leaves and stores nothing.
keys_at "Responses Menu" t
fill_form "Nobody" "Left unstored" "jb" "080725"
send F10
keys_at "How the due date comes about" Escape

keys_at "Responses Menu" q
keys_at "Select a letter" q
wait_for "desk-ended" || give_up "the desk program did not end"
[ "$(cat "$work/rc")" = 0 ] || fail "desk exit code $(cat "$work/rc")"

pane=list
tm new-session -d -s list -x 80 -y 25 \
  "cd $work/docket && export WXB_PRINTER=$work/report.prn; $lister d1; echo list-ended; sleep 600"
wait_for "Docket Report, by Due Date:" || give_up "the list did not appear"
# In due-date order; the fourth entry is on the next page.
for due in "6/26/87 +Gamma Inc" "8/29/25 +Delta Co" "6/1/26 +Acme Corp"; do
  screen | grep -Eq "^  $due" || fail "the list does not show $due"
done
send NPage
wait_for "^  6/5/26 +Beta LLC" || fail "the list does not show 6/5/26 Beta LLC"
send Escape
keys_at "Shall I print this List\?" y
wait_for "list-ended" || give_up "the lister did not end"
report="$work/report.prn"
grep -q "Served 5/1/26 +30d=5/31/26 >5/29/26 +3 mail=6/1/26" "$report" ||
  fail "the federal computation is not kept on an action line"
grep -A2 "Beta LLC" "$report" | grep -q "Answer to complaint" || fail "the typed action line is lost"
grep -q "Response due (Texas)" "$report" || fail "the Texas entry lacks its default action line"
grep -B3 "Response due (Texas)" "$report" | grep -q "10:00 AM" || fail "the Texas answer is not at 10:00 AM"
grep -q "Response due (FCC Hearing)" "$report" || fail "the special response lacks its name"
[ "$(grep -c "Response due" "$report")" = 3 ] || fail "not three default action lines in the report"
grep -q "Nobody" "$report" && fail "the response left with Esc was stored"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "responses: all checks passed"
