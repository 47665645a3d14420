# Shared by the end-to-end scripts: a private tmux server, a scratch folder that goes away
# on exit, failure counting, and reading the screen of the pane named in $pane.
command -v tmux >/dev/null || { echo "tmux is needed"; exit 1; }
command -v faketime >/dev/null || { echo "faketime is needed (scripts/setup.sh installs it)"; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work="$(mktemp -d)"
sock="wxbe2e$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
e2e_cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap e2e_cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

pane="${pane:-desk}"
screen() { tm capture-pane -p -t "$pane"; }

# Waits up to 15 s for a pattern (extended regex) on the screen: a loaded machine running
# the sanitizer build can take seconds to draw one.
wait_for() {
  for _ in $(seq 150); do
    if screen | grep -Eq -- "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Shows the screen, counts the failure and ends the script.
give_up() {
  screen || true
  fail "$*"
  echo "$failures check(s) failed"
  exit 1
}

# Waits for a pattern, then sends the tmux keys that follow it. A menu draws its text before
# it reads and drops the keys typed ahead of its read: a moment's pause before the keys.
keys_at() {
  local pattern="$1"
  shift
  wait_for "$pattern" || give_up "waited in vain for: $pattern"
  sleep 0.2
  tm send-keys -t "$pane" "$@"
}

# Whole screens, compared with saved screen files: easier to review than checks cell by
# cell. expect_screen NAME waits up to 15 s for the pane to show what
# tests/e2e/screens/NAME.txt holds (the pane's 25 rows as text, blanks at the line ends
# dropped; colours are not compared); on a mismatch it prints a diff, saved against seen,
# and counts a failure. A saved screen must not hold anything that varies from run to
# run: run the program under $pinned_clock where a date shows.
#
# To record (or re-record) the screens, run the script with WXB_RECORD_SCREENS=1, e.g.
#   WXB_RECORD_SCREENS=1 bash tests/e2e/test_help.sh build/bin
# Each expect_screen then writes its file once the screen has stood still for a moment;
# read the new files (git diff tests/e2e/screens) before committing them.
screens_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screens"
expect_screen() {
  local name="$1" saved="$screens_dir/$1.txt" seen="$work/screen-$1.txt" size
  size="$(tm display -p -t "$pane" '#{pane_width}x#{pane_height}')"
  [ "$size" = 80x25 ] || { fail "screen $name: the pane is $size, not 80x25"; return 0; }
  if [ "${WXB_RECORD_SCREENS:-}" = 1 ]; then
    local before=""
    for _ in $(seq 30); do
      screen >"$seen"
      [ "$(cat "$seen")" = "$before" ] && break
      before="$(cat "$seen")"
      sleep 0.5
    done
    mkdir -p "$screens_dir"
    cp "$seen" "$saved"
    echo "recorded $saved"
    return 0
  fi
  [ -f "$saved" ] || { fail "screen $name: no $saved (record it: WXB_RECORD_SCREENS=1)"; return 0; }
  for _ in $(seq 150); do
    screen >"$seen"
    cmp -s "$saved" "$seen" && return 0
    sleep 0.1
  done
  echo "screen $name: saved (-) and seen (+):"
  diff -u --label "saved $name" --label "seen $name" "$saved" "$seen" || true
  fail "screen $name differs from tests/e2e/screens/$name.txt"
}

# A command prefix that runs a program on a pinned clock: 9:00 on Monday 2 March 2026,
# going on from there (waits and timeouts still run on the real monotonic clock). The
# sanitizer runtime would refuse the preloaded clock library without the link-order
# option.
pinned_clock="env FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 faketime '2026-03-02 09:00:00'"
