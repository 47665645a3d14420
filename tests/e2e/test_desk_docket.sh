#!/usr/bin/env bash
# The desk program and the lister on one docket, in a real terminal (tmux, 80x25, UTF-8):
# three entries added through Add -> Single-shot entry in an empty folder (one due on a
# Saturday, moved to a business day), one found by client and its time changed, another
# deleted; then `wxblist d30` shows exactly the two left, in due-date order, with the
# moved date.
set -euo pipefail

bin="$(cd "${1:?usage: test_desk_docket.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
lister="$bin/wxblist"
for p in "$desk" "$lister"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done

pane=desk
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Keys only once the screen that reads them is up: the menus and questions drop keys typed
# ahead of them.
text_at() {  # regex, then literal text
  wait_for "$1" || give_up "waited in vain for: $1"
  tm send-keys -t "$pane" -l "$2"
}

# Dates from today: the lister's 30 days must hold them all.
days_ahead_weekday() {  # the first Monday-to-Friday date at least n days ahead
  local n=$1
  while [ "$(date -d "+$n days" +%u)" -gt 5 ]; do n=$((n + 1)); done
  echo "$n"
}
typed() { date -d "+$1 days" +%-m/%-d/%y; }
alpha_days=$(days_ahead_weekday 12)
gamma_days=$(days_ahead_weekday 20)
saturday_days=3
while [ "$(date -d "+$saturday_days days" +%u)" -ne 6 ]; do saturday_days=$((saturday_days + 1)); done
alpha_date=$(typed "$alpha_days")
gamma_date=$(typed "$gamma_days")
beta_date=$(typed "$saturday_days")

mkdir -p "$work/docket"
tm new-session -d -s desk -x 80 -y 25 \
  "cd $work/docket && $desk; echo \$? > $work/rc; echo desk-ended; sleep 600"

form="Docket Entry Form"
# A date that happens to fall on a holiday is moved too; that is accepted.
accept_any_move() {
  wait_for "Due Date moved to|Add another one" || give_up "the entry was not stored"
  if screen | grep -q "Due Date moved to"; then tm send-keys -t desk Enter; fi
}
moved_to=""
# One entry from the client field: client, attorney, due date, F10. A due date on a
# closed day brings the move notice, which is accepted; the date it names is kept.
add_entry() {  # client attorney date
  text_at "$form" "$1"
  tm send-keys -t desk Tab Tab
  tm send-keys -t desk -l "$2"
  tm send-keys -t desk Tab Tab Tab Tab
  tm send-keys -t desk -l "$3"
  tm send-keys -t desk F10
}

keys_at "Select a letter" a
keys_at "How shall we add entries" s
add_entry "Alpha Corp" jb "$alpha_date"
accept_any_move
keys_at "Add another one\? \(Y/N\)" y
add_entry "Beta LLC" kl "$beta_date"
wait_for "Due Date moved to" || give_up "no move notice for a Saturday due date"
moved_to="$(screen | grep -Eo 'moved to +[A-Z][a-z]{2} [A-Za-z]+ +[0-9]+, [0-9]{4}' |
  sed -E 's/moved to +[A-Z][a-z]{2} //')"
tm send-keys -t desk Enter
keys_at "Add another one\? \(Y/N\)" y
add_entry "Gamma Inc" jb "$gamma_date"
accept_any_move
keys_at "Add another one\? \(Y/N\)" n
keys_at "How shall we add entries" Escape

# Edit -> Single entry: Gamma by client, its time set to 2:30 PM.
keys_at "Select a letter" e
keys_at "How do you want to edit" s
keys_at "In what order should I search" c
text_at "Client:" "gamma"
tm send-keys -t desk Enter
keys_at "Gamma Inc" e
tm send-keys -t desk Tab Tab Tab Tab Tab Tab
keys_at "Date Editing Options" Tab
sleep 0.3
tm send-keys -t desk -l "2"
tm send-keys -t desk Tab
tm send-keys -t desk -l "30"
tm send-keys -t desk F10
wait_for "Changes stored" || fail "no word that the change was stored"
screen | grep -q " 2:30 PM" || fail "the new time is not on the form"
keys_at "Changes stored" Escape

# Alpha by client, deleted.
keys_at "In what order should I search" c
text_at "Client:" "alpha"
tm send-keys -t desk Enter
keys_at "Alpha Corp" d
keys_at "Delete this entry\? \(Y/N\)" y
wait_for "Entry deleted" || fail "no word that the entry was deleted"
keys_at "Entry deleted" Escape
keys_at "In what order should I search" Escape
keys_at "How do you want to edit" q
keys_at "Select a letter" q
wait_for "desk-ended" || give_up "Q did not end the desk program"
[ "$(cat "$work/rc")" = 0 ] || fail "desk exit code $(cat "$work/rc"), expected 0"

# The lister, 30 days ahead, on what the desk left.
pane=list
tm new-session -d -s list -x 80 -y 25 \
  "cd $work/docket && $lister d30; echo \$? > $work/rc2; echo list-ended; sleep 600"
wait_for "Docket Report, by Due Date:" || give_up "the list did not appear"
wait_for "End of List" || fail "both entries are not on the first screen"
beta_shown="$(date -d "$moved_to" +%-m/%-d/%y 2>/dev/null)" || give_up "no date in the notice: '$moved_to'"
beta_line=$(screen | grep -nE "^ *$beta_shown +Beta LLC" | cut -d: -f1 || true)
gamma_line=$(screen | grep -nE "^ *$(typed "$gamma_days") +Gamma Inc" | cut -d: -f1 || true)
[ -n "$beta_line" ] || fail "Beta LLC is not listed on the moved date $beta_shown"
[ -n "$gamma_line" ] || fail "Gamma Inc is not listed on $(typed "$gamma_days")"
if [ -n "$beta_line" ] && [ -n "$gamma_line" ]; then
  [ "$beta_line" -lt "$gamma_line" ] || fail "the entries are not in due-date order"
  screen | sed -n "$((gamma_line + 2))p" | grep -q "2:30 PM" || fail "Gamma's new time is not listed"
fi
screen | grep -q "Alpha Corp" && fail "the deleted entry is listed"
[ "$(screen | grep -c "Rec.:")" = 2 ] || fail "not exactly two entries listed"
# The move went back to a business day before the Saturday.
moved_days=$(( ($(date -d "$moved_to" +%s) - $(date -d "+$saturday_days days" +%s) + 43200) / 86400 ))
[ "$moved_days" -lt 0 ] || fail "the Saturday was not moved back (moved by $moved_days days)"
[ "$(date -d "$moved_to" +%u)" -le 5 ] || fail "the moved date $moved_to is a weekend day"

tm send-keys -t list Escape
keys_at "Shall I print this List" n
wait_for "list-ended" || give_up "the lister did not end"
[ "$(cat "$work/rc2")" = 0 ] || fail "lister exit code $(cat "$work/rc2"), expected 0"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "desk docket: all checks passed"
