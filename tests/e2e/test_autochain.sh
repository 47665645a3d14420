#!/usr/bin/env bash
# AutoChain in a real terminal (tmux, 80x25, UTF-8) in an empty folder: a form of three
# steps typed under Utilities -> AutoChain Forms; the chain added from a trial on Tuesday
# 16 September 2025 through Add -> AutoChain, its preview showing the moves off a Sunday
# and Labor Day; `wxblist` printing the trigger and the steps on their dates; one step's
# date changed by hand in Edit single entry, then the trigger moved a week, the recount
# moving the counted steps and keeping that one; the lister, the chain links in the spare
# bytes and every index read back.
set -euo pipefail

bin="$(cd "${1:?usage: test_autochain.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
lister="$bin/wxblist"
tool="$bin/docket_tool"
for p in "$desk" "$lister" "$tool"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done

pane=desk
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# The key readers drop type-ahead: each key or text goes once its screen is up, after a
# moment for a screen that is drawn again in place.
keys_after() {
  wait_for "$1" || give_up "waited in vain for: $1"
  sleep 0.3
  shift
  tm send-keys -t "$pane" "$@"
}
text_after() {  # regex, then literal text
  wait_for "$1" || give_up "waited in vain for: $1"
  sleep 0.3
  tm send-keys -t "$pane" -l "$2"
}
send() {
  sleep 0.15
  tm send-keys -t "$pane" "$@"
}
type_text() {
  sleep 0.15
  tm send-keys -t "$pane" -l "$1"
}
start_desk() {
  tm kill-session -t desk 2>/dev/null || true
  tm new-session -d -s desk -x 80 -y 25 \
    "cd $work/docket && $desk; echo \$? > $work/rc; echo desk-ended; sleep 600"
}
quit_desk() {  # from the main menu
  keys_after "Select a letter" q
  wait_for "desk-ended" || give_up "the desk program did not end"
  [ "$(cat "$work/rc")" = 0 ] || fail "desk exit code $(cat "$work/rc")"
}
# Prints the whole docket (every date lies before today) into $work/$1.
print_docket() {
  pane=list
  tm kill-session -t list 2>/dev/null || true
  tm new-session -d -s list -x 80 -y 25 \
    "cd $work/docket && export WXB_PRINTER=$work/$1; $lister d0; echo list-ended; sleep 600"
  wait_for "Docket Report, by Due Date:" || give_up "the list did not appear"
  tm send-keys -t list Escape
  keys_at "Shall I print this List\?" y
  wait_for "list-ended" || give_up "the lister did not end"
  pane=desk
}
# The entry printed on a date: its first action line and its second.
expect_printed() {  # report date action line2
  local block
  block="$(grep -A3 -E "^ +$2 +Acme" "$work/$1" || true)"
  [ -n "$block" ] || {
    fail "$1: nothing printed on $2"
    return
  }
  grep -qF "$3" <<<"$block" || fail "$1: $2 is not '$3'"
  grep -qF "$4" <<<"$block" || fail "$1: $2 does not say '$4'"
}
# F10 on the entry form of Edit single entry, answering the question about a past date:
# that one F10 ends the form, and after Y the entry is stored without another.
store_edited_entry() {
  wait_for "Is that OK\? \(Y/N\)|Count the Chain Again|Changes stored\." ||
    give_up "the edited entry was not stored"
  if screen | grep -q "Is that OK? (Y/N)"; then
    keys_after "Is that OK\? \(Y/N\)" y
    wait_for "Count the Chain Again|Changes stored\." || give_up "the form stayed open after Y"
  fi
}

mkdir -p "$work/docket"
start_desk

# The form: Utilities -> AutoChain Forms -> Add.
keys_after "Select a letter" u
keys_after "Select a letter" a
keys_after "No forms yet\.  Press A to add one\." a
wait_for "New AutoChain Form" || give_up "no form editor"
sleep 0.3
type_text "Trial"
send Tab
type_text "CIV"
send Tab
for row in "Pretrial statement|30|d|b" "Motions in limine|15|d|b" "Post-trial motions|28|D|F"; do
  IFS='|' read -r action amount unit direction <<<"$row"
  for value in "$action" "$amount" "$unit" "$direction"; do
    type_text "$value"
    send Tab
  done
done
wait_for "3\.  Post-trial motions +28 +D +F" || give_up "the third step is not on the form"
send F10
wait_for "Trial +CIV +3" || give_up "the list does not show the stored form"
[ "$(stat -c %s "$work/docket/WXBCHAIN.DAT")" = 578 ] || fail "WXBCHAIN.DAT is not one form"
keys_after "Trial +CIV +3" Escape
keys_after "Select a letter" q

# The chain: Add -> AutoChain -> Add entries with AutoChain.
keys_after "Select a letter" a
keys_after "How shall we add entries\?" a
keys_after "Add entries with AutoChain" a
keys_after "Pick a Form" Enter
wait_for "AutoChain Trial: the Due Date is the trigger date\." || give_up "no entry form for the chain"
sleep 0.3
type_text "Acme"
send Tab
type_text "Widget suit"
send Tab
type_text "JB"
send Tab Tab Tab
type_text "R-7"
send Tab
type_text "9/16/25"
send F10
keys_after "That date is before today's date\.  Is that OK\? \(Y/N\)" y
wait_for "Trigger: Tue September 16, 2025  Trial" || give_up "no preview of the chain"
screen | grep -qE "1 Pretrial statement +-30D +8/17/25 +8/15/25 +Sun" ||
  fail "step 1 is not counted back to the Sunday and moved back to Friday"
screen | grep -qE "2 Motions in limine +-15D +9/1/25 +8/29/25 +Labor Day" ||
  fail "step 2 is not moved back off Labor Day"
screen | grep -qE "3 Post-trial motions +\+28D +10/14/25 10/14/25" ||
  fail "step 3 is not 28 days on"
[ "$(screen | grep -c "√ [123] ")" = 3 ] || fail "not every step is ticked"
send F10
keys_after "4 entries stored\." Enter
keys_after "Add entries with AutoChain" q
quit_desk

print_docket first.prn
expect_printed first.prn 8/15/25 "Pretrial statement" "Trial 9/16/25 -30D"
expect_printed first.prn 8/29/25 "Motions in limine" "Trial 9/16/25 -15D"
expect_printed first.prn 9/16/25 "Trial" "Trial 9/16/25 trigger"
expect_printed first.prn 10/14/25 "Post-trial motions" "Trial 9/16/25 +28D"
[ "$(grep -c "Widget suit" "$work/first.prn")" = 4 ] || fail "the first list is not the four entries"

# Step 3 set to Monday 20 October by hand; then the trigger moved one week on.
start_desk
keys_after "Select a letter" e
keys_after "How do you want to edit\?" s
keys_after "In what order should I search\?" d
text_after "Due Date:" "10/14/25"
send Enter
keys_after "Trial 9/16/25 \+28D" e
wait_for "F10 Done" || give_up "the entry form did not open"
for _ in 1 2 3 4 5 6; do send Tab; done
keys_after "Date Editing Options" e
sleep 0.3
type_text "10/20/25"
send F10
store_edited_entry
wait_for "Changes stored\." || give_up "the step's new date was not stored"
keys_after "Changes stored\." PgUp
keys_after "Trial 9/16/25 trigger" e
wait_for "F10 Done" || give_up "the entry form did not open on the trigger"
for _ in 1 2 3 4 5 6; do send Tab; done
keys_after "Date Editing Options" w
wait_for "Due Date: +9/23/25" || give_up "the trigger did not move a week"
send F10
store_edited_entry
wait_for "Count the Chain Again" || give_up "no recount offered for the moved trigger"
screen | grep -q "Trigger moved from Tue September 16, 2025 to Tue September 23, 2025" ||
  fail "the recount does not name both trigger dates"
screen | grep -qE "√ +1 Pretrial statement +-30D +8/15/25 +8/22/25 +Sun" ||
  fail "step 1's old and new dates are not side by side"
screen | grep -qE "√ +2 Motions in limine +-15D +8/29/25 +9/8/25" || fail "step 2 is not ticked to move"
screen | grep -qE "^ +3 Post-trial motions +\+28D +10/20/25 10/21/25 by hand: kept" ||
  fail "the step changed by hand is not left unticked"
send F10
keys_after "2 steps moved\." Enter
keys_after "Changes stored\." v
wait_for "the Whole Chain" || give_up "no chain view"
screen | grep -qE "T +9/23/25 +Trial .*trigger, here" || fail "the chain view does not show the trigger"
screen | grep -qE "3 10/20/25 +Post-trial motions .*by hand" || fail "the chain view lost the date by hand"
keys_after "M Move trigger" Escape
keys_after "V Chain" Escape
keys_after "In what order should I search\?" Escape
keys_after "How do you want to edit\?" q
quit_desk

print_docket second.prn
expect_printed second.prn 8/22/25 "Pretrial statement" "Trial 9/23/25 -30D"
expect_printed second.prn 9/8/25 "Motions in limine" "Trial 9/23/25 -15D"
expect_printed second.prn 9/23/25 "Trial" "Trial 9/23/25 trigger"
# Left where the user put it: its line 2 still names the trigger it was counted from.
expect_printed second.prn 10/20/25 "Post-trial motions" "Trial 9/16/25 +28D"
[ "$(grep -c "Widget suit" "$work/second.prn")" = 4 ] || fail "the second list is not the four entries"

# The files read back: every index holds exactly the keys of the four entries, and each
# entry carries its place in the chain.
(cd "$work/docket" && "$tool" check >"$work/check") || fail "the indexes do not match the entries: $(cat "$work/check")"
[ "$(cat "$work/check")" = 4 ] || fail "the check counts $(cat "$work/check") entries"
(cd "$work/docket" && "$tool" chains >"$work/chains") || fail "the chains could not be read"
expected_chains="1 1 0 counted 250923 Trial
2 1 1 counted 250822 Pretrial statement
3 1 2 counted 250908 Motions in limine
4 1 3 hand 251020 Post-trial motions"
[ "$(cat "$work/chains")" = "$expected_chains" ] || fail "the chain links read back as: $(cat "$work/chains")"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "autochain: all checks passed"
