#!/usr/bin/env bash
# wxblist --ics without a terminal, read back by a second, independent parser (Python's
# icalendar, Debian's python3): the events and their dates, times and reminders; the same
# UIDs from a second export and from standard output; a changed entry updated and a
# removed one cancelled; a relative file name taken from where the lister was started;
# failures that end with exit code 1 and leave the ledger alone.
set -euo pipefail

bin="$(cd "${1:?usage: test_calendar.sh <build>/bin}" && pwd)"
lister="$bin/wxblist"
maker="$bin/lister_make_docket"
py=/usr/bin/python3
for p in "$lister" "$maker" "$py"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done
"$py" -c 'import icalendar' || { echo "Debian's python3-icalendar is needed"; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
export TZ=America/New_York

mkdir -p "$work/docket" "$work/here"
(cd "$work/docket" && "$maker" calendar) || { echo "could not make the docket"; exit 1; }

# The export from another folder: the file lands where the lister was started.
(cd "$work/here" && "$lister" d40000 --docket "$work/docket" --ics first.ics </dev/null 2>"$work/err") ||
  fail "the export failed: $(cat "$work/err")"
[ -f "$work/here/first.ics" ] || fail "no calendar file in the folder the lister was started in"
[ -f "$work/docket/WXBICS.DAT" ] || fail "no ledger beside the docket"
[ -e "$work/docket/first.ics" ] && fail "the calendar file went into the docket folder"

# Reads a calendar file and prints one line per event: UID, status, sequence, start, end,
# summary, categories, reminders. Fails on anything the parser refuses.
read_ics() {
  "$py" - "$1" <<'EOF'
import sys, icalendar
data = open(sys.argv[1], 'rb').read()
assert data.endswith(b'\r\n') and b'\n' not in data.replace(b'\r\n', b''), 'line ends'
cal = icalendar.Calendar.from_ical(data)
assert str(cal['VERSION']) == '2.0'
for ev in cal.walk('VEVENT'):
    start = ev.decoded('DTSTART')
    end = ev.decoded('DTEND')
    tz = ev['DTSTART'].params.get('TZID', '')
    c = ev.get('CATEGORIES')
    cs = [] if c is None else [x for p in c for x in p.cats] if isinstance(c, list) else list(c.cats)
    cats = ','.join(sorted(str(x) for x in cs))
    alarms = ','.join(str(a['TRIGGER'].to_ical().decode()) for a in ev.walk('VALARM'))
    print('|'.join([str(ev['UID']), str(ev['STATUS']), str(ev['SEQUENCE']), start.isoformat(),
                    end.isoformat(), tz, str(ev['SUMMARY']), cats, alarms]))
EOF
}
read_ics "$work/here/first.ics" >"$work/first.txt" || fail "python3-icalendar could not read the file"
cat "$work/first.txt" >"$work/log"

has() { grep -Fq -- "$1" "$work/first.txt" || fail "no event like: $1"; }
has "|CONFIRMED|0|2028-02-29|2028-03-01||Hearing - Leap Day Ltd|JB|-P7D,-P1D"
has "|2079-06-01|2079-06-02||Hearing - Late Ltd|"
has "|2080-06-01|2080-06-02||Hearing - Later Ltd|"
grep -q "T00:00:00-0[45]:00|.*T01:00:00-0[45]:00|America/New_York|Hearing - Midnight Ltd|" "$work/first.txt" ||
  fail "the entry at 12:00 AM is not a one-hour event at midnight in the local zone"
grep -q "T12:00:00-0[45]:00|.*T13:00:00-0[45]:00|America/New_York|Hearing - Noon Ltd|" "$work/first.txt" ||
  fail "the entry at 12:00 PM is not a one-hour event at noon"
grep -q "T14:30:00-0[45]:00|.*|Reply, serve; file - Café Müller & Söhne|JB,KLM,PQ|" "$work/first.txt" ||
  fail "the accented entry with three attorneys is not right"
grep -q "Client [1]|" "$work/first.txt" && fail "an entry due three days ago was exported"
[ "$(wc -l <"$work/first.txt")" = 12 ] || fail "$(wc -l <"$work/first.txt") events, expected 12 (6 of the list's, 6 more)"

# Standard output, the same UIDs and sequences.
(cd "$work/docket" && "$lister" --ics - d40000 >"$work/stdout.ics" </dev/null) || fail "the export to standard output failed"
read_ics "$work/stdout.ics" | cut -d'|' -f1-3 | sort >"$work/again.txt"
cut -d'|' -f1-3 "$work/first.txt" | sort | cmp -s - "$work/again.txt" || fail "a second export changed UIDs or sequences"

# Entry 2 changed, entry 3 removed.
(cd "$work/docket" && "$maker" change && "$maker" remove) || fail "could not change the docket"
(cd "$work/docket" && WXB_DOCKET=/nowhere "$lister" --docket . --ics "$work/second.ics" d40000 </dev/null) ||
  fail "the third export failed"
read_ics "$work/second.ics" >"$work/second.txt" || fail "python3-icalendar could not read the second file"
uid2="$(grep -F "Action due - E2E Client 2|" "$work/first.txt" | cut -d'|' -f1)"
uid3="$(grep -F "Action due - E2E Client 3|" "$work/first.txt" | cut -d'|' -f1)"
grep -Fq "$uid2|CONFIRMED|1|" "$work/second.txt" && grep -Fq "Action moved - E2E Client 2" "$work/second.txt" ||
  fail "the changed entry is not an updated event (same UID, sequence 1)"
grep -Fq "$uid3|CANCELLED|1|" "$work/second.txt" || fail "the removed entry is not a cancelled event"
[ "$(grep -c "|CANCELLED|" "$work/second.txt")" = 1 ] || fail "more than one cancelled event"

# Failures: exit code 1, a word on standard error, nothing written.
cp "$work/docket/WXBICS.DAT" "$work/ledger.bak"
printf 'garbage' >"$work/docket/WXBICS.DAT"
(cd "$work/docket" && "$lister" --ics "$work/third.ics" </dev/null 2>"$work/err") && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a damaged ledger: exit code $rc, expected 1"
grep -q "WXBICS.DAT is damaged" "$work/err" || fail "no word on the damaged ledger: $(cat "$work/err")"
[ "$(cat "$work/docket/WXBICS.DAT")" = garbage ] || fail "the damaged ledger was replaced"
[ -e "$work/third.ics" ] && fail "a calendar file was written over a damaged ledger"
cp "$work/ledger.bak" "$work/docket/WXBICS.DAT"

(cd "$work/here" && "$lister" --ics x.ics </dev/null 2>"$work/err") && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "no docket: exit code $rc, expected 1"
grep -q "data files missing" "$work/err" || fail "no word on the missing docket"
touch "$work/docket/WXBFIL.OPN"
(cd "$work/docket" && "$lister" --ics x.ics </dev/null 2>"$work/err") && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a docket not closed properly: exit code $rc, expected 1"
rm -f "$work/docket/WXBFIL.OPN"
# A data file whose header cannot be trusted: the desk is sent to repair it.
cp "$work/docket/WXBFIL.DAT" "$work/data.bak"
printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0' | dd of="$work/docket/WXBFIL.DAT" conv=notrunc 2>/dev/null
(cd "$work/docket" && "$lister" --ics x.ics </dev/null 2>"$work/err") && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a data file with its header zeroed: exit code $rc, expected 1"
grep -q "WXBFIL.DAT is damaged; start wxbdesk to repair it" "$work/err" ||
  fail "no word on the damaged data file: $(cat "$work/err")"
[ -e "$work/docket/WXBFIL.OPN" ] || fail "the desk is not sent to its check"
cp "$work/data.bak" "$work/docket/WXBFIL.DAT"
rm -f "$work/docket/WXBFIL.OPN"
"$lister" --remind 7 </dev/null >/dev/null 2>&1 && rc=0 || rc=$?
[ "$rc" = 2 ] || fail "--remind without --ics: exit code $rc, expected 2"
"$lister" --ics a.ics --remind x </dev/null >/dev/null 2>&1 && rc=0 || rc=$?
[ "$rc" = 2 ] || fail "--remind x: exit code $rc, expected 2"

if [ "$failures" -gt 0 ]; then
  echo "events read:"
  cat "$work/log"
  echo "$failures check(s) failed"
  exit 1
fi
echo "calendar: all checks passed"
