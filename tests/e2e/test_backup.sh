#!/usr/bin/env bash
# wxbdesk --backup and --restore without a terminal: snapshots taken while another program
# adds entries hold a docket whose indexes match its data file exactly; a restore gives
# back exactly the snapshot's bytes; a restore is refused while another program has the
# docket, when the answer is no, and for a folder that is no whole snapshot; a docket not
# closed properly is not copied.
set -euo pipefail

bin="$(cd "${1:?usage: test_backup.sh <build>/bin}" && pwd)"
desk="$bin/wxbdesk"
maker="$bin/lister_make_docket"
tool="$bin/docket_tool"
for p in "$desk" "$maker" "$tool"; do [ -x "$p" ] || { echo "no $p"; exit 1; }; done
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

docket="$work/docket"
snaps="$work/snapshots"
mkdir -p "$docket" "$snaps"
(cd "$docket" && "$maker") || { echo "could not make the docket"; exit 1; }

# Snapshots while entries are being added.
(cd "$docket" && "$tool" write 300 >"$work/writer") &
writer=$!
# The snapshots start once the writing has: a slow start of the writer on a loaded machine
# must not leave the first snapshot without entries being added beside it.
for _ in $(seq 300); do grep -q "added 1" "$work/writer" 2>/dev/null && break; sleep 0.05; done
grep -q "added 1" "$work/writer" || fail "the writer did not start"
taken=0
for i in 1 2 3 4 5; do
  "$desk" --docket "$docket" --backup "$snaps" </dev/null >"$work/out$i" 2>"$work/err$i" && rc=0 || rc=$?
  [ "$rc" = 0 ] || { fail "backup $i: exit code $rc: $(cat "$work/err$i")"; continue; }
  taken=$((taken + 1))
  grep -q "WXBFIL.DAT" "$work/out$i" || fail "backup $i does not say what it copied"
  sleep 0.1
done
wait "$writer" || fail "the writer failed"
[ "$taken" = 5 ] || fail "only $taken of 5 backups were taken"
[ "$(ls "$snaps" | wc -l)" = 5 ] || fail "$(ls "$snaps" | wc -l) snapshot folders, expected 5"

counts=()
for snap in "$snaps"/*; do
  (cd "$snap" && "$tool" check >"$work/check" 2>&1) || fail "$(basename "$snap"): $(cat "$work/check")"
  counts+=("$(head -n 1 "$work/check")")
  [ -f "$snap/WXBBACK.LST" ] || fail "$(basename "$snap") has no list"
  # The check counts a missing index as matching: each must be there to be checked.
  for f in WXBFIL.DAT WXBFIL.IXC WXBFIL.IXD WXBFIL.IXY WXBFIL.IXR; do
    [ -f "$snap/$f" ] || fail "$(basename "$snap") has no $f"
  done
done
echo "entries in the snapshots: ${counts[*]}"
[ "${counts[0]}" -lt 307 ] || fail "the first snapshot was taken only after the writer had finished"
final="$(cd "$docket" && "$tool" check | head -n 1)"
[ "$final" = 307 ] || fail "the docket holds $final entries, expected 307"

# Restore the second snapshot: exactly its bytes come back.
snap="$(ls -d "$snaps"/* | sed -n 2p)"
echo y | "$desk" --docket "$docket" --restore "$snap" >"$work/restore" 2>&1 || fail "restore failed: $(cat "$work/restore")"
grep -q "restored WXBFIL.DAT" "$work/restore" || fail "the restore does not say what it put back"
for f in "$snap"/*; do
  name="$(basename "$f")"
  [ "$name" = WXBBACK.LST ] && continue
  cmp -s "$f" "$docket/$name" || fail "$name is not the snapshot's after the restore"
done
[ -e "$docket/WXBFIL.OPN" ] && fail "the restore left the marker"
[ "$(cd "$docket" && "$tool" check | head -n 1)" = "${counts[1]}" ] || fail "the restored docket does not hold the snapshot's entries"

# Refusals: nothing changes.
# The lock file is left out: it holds the name of whoever has the docket.
sum() { (cd "$docket" && ls WXBFIL.* | grep -v '\.LCK$' | xargs cat | cksum); }
before="$(sum)"
echo n | "$desk" --docket "$docket" --restore "$(ls -d "$snaps"/* | sed -n 5p)" >/dev/null 2>&1 && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a restore answered no: exit code $rc, expected 1"
"$desk" --docket "$docket" --restore "$(ls -d "$snaps"/* | sed -n 5p)" </dev/null >/dev/null 2>&1 && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a restore with no answer: exit code $rc, expected 1"
(cd "$docket" && "$tool" hold 5 >"$work/hold") &
holder=$!
for _ in $(seq 50); do grep -q holding "$work/hold" 2>/dev/null && break; sleep 0.1; done
echo y | "$desk" --docket "$docket" --restore "$(ls -d "$snaps"/* | sed -n 5p)" >/dev/null 2>"$work/err" && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a restore while another program has the docket: exit code $rc, expected 1"
grep -q "someone else is using this docket" "$work/err" || fail "no word on the busy docket: $(cat "$work/err")"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
cp -r "$(ls -d "$snaps"/* | sed -n 5p)" "$work/bad"
printf 'X' | dd of="$work/bad/WXBFIL.IXD" bs=1 seek=100 conv=notrunc 2>/dev/null
echo y | "$desk" --docket "$docket" --restore "$work/bad" >/dev/null 2>"$work/err" && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a damaged snapshot: exit code $rc, expected 1"
grep -q "WXBFIL.IXD of the snapshot is not what was copied" "$work/err" || fail "no word on the damaged snapshot: $(cat "$work/err")"
rm "$work/bad/WXBBACK.LST"
echo y | "$desk" --docket "$docket" --restore "$work/bad" >/dev/null 2>&1 && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a folder without a list: exit code $rc, expected 1"
[ "$(sum)" = "$before" ] || fail "a refused restore changed the docket"

touch "$docket/WXBFIL.OPN"
"$desk" --docket "$docket" --backup "$snaps" </dev/null >/dev/null 2>"$work/err" && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a backup of a docket not closed properly: exit code $rc, expected 1"
[ "$(ls "$snaps" | wc -l)" = 5 ] || fail "a refused backup made a folder"
rm -f "$docket/WXBFIL.OPN"
"$desk" --backup "$work/nowhere" </dev/null >/dev/null 2>&1 && rc=0 || rc=$?
[ "$rc" = 1 ] || fail "a backup into a missing folder: exit code $rc, expected 1"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "backup: all checks passed"
