# Shared by the end-to-end scripts: a private tmux server, a scratch folder that goes away
# on exit, failure counting, and reading the screen of the pane named in $pane.
command -v tmux >/dev/null || { echo "tmux is needed"; exit 1; }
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
