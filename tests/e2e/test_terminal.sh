#!/usr/bin/env bash
# The terminal console in a real terminal (tmux): frame characters and colours as shown,
# keys as decoded, the bottom-right cell, the cursor, a terminal one row short, a stop by
# signal, and the terminal as it was found after every way out.
set -euo pipefail

bin="$(cd "${1:?usage: test_terminal.sh <build>/bin}" && pwd)"
probe="$bin/terminal_probe"
[ -x "$probe" ] || { echo "no $probe"; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Starts the probe in a fresh session of the given size; the wrapper keeps the terminal
# modes from before and after and the exit code.
start() {  # name cols rows [env...] [-- probe args]
  local name=$1 cols=$2 rows=$3
  shift 3
  local envs=() args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  args=("$@")
  local d="$work/$name"
  mkdir -p "$d"
  tm new-session -d -s "$name" -x "$cols" -y "$rows" \
    "env ${envs[*]} bash -c 'stty -g > $d/before; $probe ${args[*]}; echo \$? > $d/rc; stty -g > $d/after; echo probe-ended; sleep 600'"
  wait_for "$name" "Terminal probe|needs a terminal|cannot place" || fail "$name: probe did not start"
}

screen_of() { tm capture-pane -p -t "$1"; }

# Waits up to 15 s for a pattern (extended regex) on the screen.
wait_for() {
  local name=$1 pattern=$2
  for _ in $(seq 150); do
    if screen_of "$name" | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The attributes in effect where a text begins on a line captured with escapes: fg=N,
# bg=N, bold, blink, reverse, one per line.
attrs_at() {  # line text
  local head="${1%%"$2"*}"
  [ "$head" != "$1" ] || return 0
  grep -oE $'\e\\[[0-9;]*m' <<<"$head" | tr -d $'\e[m' | awk -F';' '
    { for (i = 1; i <= NF; i++) {
        c = $i + 0
        if ($i == "" || c == 0) { fg = ""; bg = ""; bold = blink = rev = 0 }
        else if (c == 1) bold = 1; else if (c == 22) bold = 0
        else if (c == 5) blink = 1; else if (c == 25) blink = 0
        else if (c == 7) rev = 1; else if (c == 27) rev = 0
        else if ((c >= 30 && c <= 37) || (c >= 90 && c <= 97)) fg = c
        else if ((c >= 40 && c <= 47) || (c >= 100 && c <= 107)) bg = c
        else if (c == 39) fg = ""; else if (c == 49) bg = ""
        else if (c == 38 || c == 48) { i += 2 }
      } }
    END { if (fg != "") print "fg=" fg; if (bg != "") print "bg=" bg
          if (bold) print "bold"; if (blink) print "blink"; if (rev) print "reverse" }'
}
expect_attrs() {  # name row text attribute...
  local name=$1 row=$2 text=$3 line have
  shift 3
  line="$(tm capture-pane -e -p -t "$name" | sed -n "${row}p")"
  have="$(attrs_at "$line" "$text")"
  for a in "$@"; do
    grep -qx -- "$a" <<<"$have" || fail "$name: '$text' lacks $a (has $(echo $have)): $(cat -v <<<"$line")"
  done
}

expect_line() {  # name text
  grep -Fxq -- "$2" <(screen_of "$1" | sed 's/ *$//') || fail "$1: no line '$2'"
}

# Ends the probe with Q (or waits for it to end otherwise) and checks the exit code and
# that the terminal's modes are back as they were.
expect_ended() {  # name code
  local name=$1 d="$work/$1"
  wait_for "$name" "probe-ended" || { fail "$name: probe did not end"; return; }
  [ "$(cat "$d/rc")" = "$2" ] || fail "$name: exit code $(cat "$d/rc"), expected $2"
  cmp -s "$d/before" "$d/after" || fail "$name: terminal modes not restored"
  screen_of "$name" | grep -q "Terminal probe" && fail "$name: probe's screen left behind"
  [ "$(tm display -p -t "$name" '#{cursor_flag}')" = 1 ] || fail "$name: cursor left hidden"
}

# --- 80 x 25, 16 colours: what is drawn, and the keys ---------------------------------
start main 80 25
# The top row where it was drawn and the bottom-right cell written: nothing scrolled.
expect_corners() {  # name last-cell
  local s
  s="$(screen_of "$1")"
  [ "$(head -1 <<<"$s")" = "Terminal probe" ] || fail "$1: screen scrolled (top row '$(head -1 <<<"$s")')"
  [ "$(sed -n 25p <<<"$s" | sed 's/ *$//')" = "$(printf '%79s' '')$2" ] || fail "$1: bottom-right cell"
}

s="$(screen_of main)"
expect_corners main █
grep -q "╔═══*╗" <<<"$s" || fail "main: double frame top"
grep -q "║ double  *║" <<<"$s" || fail "main: double frame side"
grep -q "╚═══*╝" <<<"$s" || fail "main: double frame bottom"
grep -q "┌───*┐" <<<"$s" || fail "main: single frame top"
grep -q "└───*┘" <<<"$s" || fail "main: single frame bottom"
[ "$(tm display -p -t main '#{cursor_x},#{cursor_y},#{cursor_flag}')" = "4,23,1" ] ||
  fail "main: cursor not at column 5, row 24, visible"
# PC yellow on blue (1Eh) is the terminal's bright yellow (93) on blue (44), not on red;
# yellow on red (4Eh) is 93 on 41; blinking light cyan (8Bh) is 5 and 96.
expect_attrs main 1 "Terminal probe" fg=93 bg=44
expect_attrs main 4 "double" fg=93 bg=41
expect_attrs main 4 "single" blink fg=96

# Each key (tmux key name) and the line the probe writes for it.
keys=(F1 Home End Up Down Left Right PPage NPage IC DC BTab F10)
want=(ext=59 ext=71 ext=79 ext=72 ext=80 ext=75 ext=77 ext=73 ext=81 ext=82 ext=83 ext=15 ext=68)
for k in "${keys[@]}"; do tm send-keys -t main "$k"; done
wait_for main "^#13 " || fail "main: not every key arrived"
for i in "${!want[@]}"; do expect_line main "#$((i + 1)) ${want[$i]}"; done

# Home and End in their other forms; Esc on its own between two keys.
for seq in '\033[H' '\033OH' '\033[7~' '\033[F' '\033OF' '\033[8~'; do
  tm send-keys -t main -l "$(printf "$seq")"
  sleep 0.05
done
tm send-keys -t main Escape
wait_for main "^#20 ch=27" || fail "main: Esc alone not delivered before the next key"
tm send-keys -t main x
wait_for main "^#21 ch=120" || fail "main: second batch did not arrive"
want=(ext=71 ext=71 ext=71 ext=79 ext=79 ext=79 ch=27 ch=120)
for i in "${!want[@]}"; do expect_line main "#$((i + 14)) ${want[$i]}"; done
# Keys typed during a pause wait in the type-ahead and are seen pending, a lone Esc at
# the end too; they do not reach the next read.
tm send-keys -t main p F1 a Escape
wait_for main "^#22 ch=112 typed=" || fail "main: pause and type-ahead"
expect_line main "#22 ch=112 typed=3"
# Esc, then O and A typed a moment later during a pause: three keys, not the Up arrow
# that the same bytes would be when sent together.
tm send-keys -t main p
sleep 0.1
tm send-keys -t main Escape
sleep 0.1
tm send-keys -t main O A
wait_for main "^#23 ch=112 typed=" || fail "main: second pause"
expect_line main "#23 ch=112 typed=3"
tm send-keys -t main z
wait_for main "^#24 ch=122" || fail "main: key after the flush: $(screen_of main | sed -n 15p)"
tm send-keys -t main q
expect_ended main 0

# --- control keys and typed characters --------------------------------------------------
start ctl 80 25
tm set -g monitor-bell on
tm send-keys -t ctl C-c C-s C-q C-z C-v BSpace Tab Enter C-h
tm send-keys -t ctl -l 'é'
wait_for ctl "^#10 " || fail "ctl: not every key arrived"
[ "$(tm display -p -t ctl '#{window_bell_flag}')" = 0 ] || fail "ctl: bell before a refused key"
tm send-keys -t ctl -l '€'  # not in the PC character set: the bell, nothing delivered
tm send-keys -t ctl -l 'Ä'
wait_for ctl "^#11 " || fail "ctl: not every key arrived"
[ "$(tm display -p -t ctl '#{window_bell_flag}')" = 1 ] || fail "ctl: no bell for a refused key"
want=(ch=3 ch=19 ch=17 ch=26 ch=22 ch=8 ch=9 ch=13 ch=8 ch=130 ch=142)
for i in "${!want[@]}"; do expect_line ctl "#$((i + 1)) ${want[$i]}"; done
screen_of ctl | grep -q "^#12 " && fail "ctl: a key that should have been refused arrived"
# The hardware cursor hidden and shown again with the console's cursor shape.
tm send-keys -t ctl c
wait_for ctl "^#12 ch=99" || fail "ctl: c"
[ "$(tm display -p -t ctl '#{cursor_flag}')" = 0 ] || fail "ctl: cursor not hidden"
tm send-keys -t ctl c
wait_for ctl "^#13 ch=99" || fail "ctl: c again"
[ "$(tm display -p -t ctl '#{cursor_flag}')" = 1 ] || fail "ctl: cursor not shown again"
tm send-keys -t ctl Q
expect_ended ctl 0

# --- 8 colours: bright text through bold ------------------------------------------------
start eight 80 25 TERM=screen
expect_corners eight █
expect_attrs eight 1 "Terminal probe" bold fg=33 bg=44
tm send-keys -t eight q
expect_ended eight 0

# --- no colour: reverse and bold stand in -----------------------------------------------
start mono 80 25 NO_COLOR=1
expect_corners mono █
expect_attrs mono 1 "Terminal probe" bold reverse
line="$(tm capture-pane -e -p -t mono | head -1)"
grep -Eq $'\e\\[(3[0-7]|4[0-7]|9[0-7])m' <<<"$line" && fail "mono: colours shown: $(cat -v <<<"$line")"
tm send-keys -t mono q
expect_ended mono 0

# --- one row short: a message, then the screen once the terminal is large enough ----------
start short 80 24
wait_for short "at least 80 columns and 25 rows" || fail "short: no message about the size"
screen_of short | grep -q "╔" && fail "short: drew the screen on a terminal too small"
tm send-keys -t short x  # typed at the message: goes nowhere
tm resize-window -t short -x 80 -y 25
wait_for short "Terminal probe" || fail "short: not redrawn after the resize"
wait_for short "║ double" || fail "short: frame lost in the redraw"
tm send-keys -t short y
wait_for short "^#1 ch=121" || fail "short: keys after the resize: $(screen_of short | sed -n 8p)"
# Shrunk while running, then grown again: the message, then everything as it was.
tm resize-window -t short -x 79 -y 25
wait_for short "79 columns and 25 rows" || fail "short: no message after shrinking"
tm resize-window -t short -x 80 -y 25
wait_for short "^#1 ch=121" || fail "short: screen not back after growing"
wait_for short "╚═══*╝" || fail "short: frame not back after growing"
tm send-keys -t short q
expect_ended short 0

# The request to grow, as the program sent it (recorded by script(1) between the two).
if command -v script >/dev/null; then
  d="$work/ask"
  mkdir -p "$d"
  tm new-session -d -s ask -x 100 -y 24 "script -q -f -c '$probe' $d/typescript; sleep 600"
  wait_for ask "at least 80 columns" || fail "ask: no message"
  grep -q $'\e\\[8;25;100t' "$d/typescript" || fail "ask: no request for 25 rows keeping 100 columns"
  tm send-keys -t ask C-c
fi

# The size the terminal reports counts, not a stale one left in the environment.
start stale 80 25 LINES=24 COLUMNS=80
wait_for stale "Terminal probe" || fail "stale: took LINES from the environment"
tm send-keys -t stale q
expect_ended stale 0

# Ctrl-C at the size message ends the program, the terminal restored.
start shortquit 80 24
wait_for shortquit "at least 80 columns" || fail "shortquit: no message"
tm send-keys -t shortquit C-c
expect_ended shortquit 0

# --- signals: the stop handler runs (outside the signal), then the program ends -------
for sig in TERM HUP INT; do
  name="sig$sig"
  start "$name" 80 25 -- "$work/$name/stopfile"
  pid="$(pgrep -f "^$probe $work/$name/stopfile" | head -1)"
  [ -n "$pid" ] || { fail "$name: no probe process"; continue; }
  kill -"$sig" "$pid"
  expect_ended "$name" 0
  [ "$(cat "$work/$name/stopfile" 2>/dev/null)" = stopped ] || fail "$name: stop handler did not run"
done

# --- the terminal goes away (SIGHUP blocked: only the terminal itself tells) -----------
start gone 80 25 -- --block-hup "$work/gone/stopfile"
pid="$(pgrep -f "^$probe --block-hup $work/gone/stopfile" | head -1)"
if [ -z "$pid" ]; then
  fail "gone: no probe process"
else
  tm kill-session -t gone
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { fail "gone: probe still running"; kill -KILL "$pid"; }
  [ "$(cat "$work/gone/stopfile" 2>/dev/null)" = stopped ] || fail "gone: stop handler did not run"
fi

# --- a locale that is not UTF-8: ASCII stand-ins -----------------------------------------
start ascii 80 25 LANG=C LC_ALL=C
expect_corners ascii "#"
screen_of ascii | grep -q "^ +====*+  +----*+" || fail "ascii: frames: $(screen_of ascii | sed -n 3p)"
screen_of ascii | grep -q "^ | double  *|" || fail "ascii: frame sides: $(screen_of ascii | sed -n 4p)"
tm send-keys -t ascii q
expect_ended ascii 0

# --- a terminal without cursor addressing: a clear message, exit code 1 ------------------
start dumb 80 25 TERM=dumb
expect_ended dumb 1
wait_for dumb "cannot place the cursor" || fail "dumb: no clear message"

# --- not a terminal ---------------------------------------------------------------------
if out="$("$probe" </dev/null 2>&1)"; then
  fail "notty: started without a terminal"
else
  grep -q "terminal" <<<"$out" || fail "notty: no clear message: $out"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "terminal end-to-end: all checks passed"
