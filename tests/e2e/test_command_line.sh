#!/usr/bin/env bash
# The three programs' command lines, their man pages and the installed tree: --help and
# --version end with 0 without a terminal and create nothing, the version is the project's,
# a mistake gives the usage and 2; --docket and WXB_DOCKET put the lister on a docket of
# another folder; the man pages render without a warning; cmake --install lays out the
# programs, the help files and the man pages.
set -euo pipefail

bin="$(cd "${1:?usage: test_command_line.sh <build>/bin}" && pwd)"
build="$(dirname "$bin")"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
pane=list
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

version="$(sed -nE 's/^project\(Wexlarbourne VERSION ([0-9.]+).*/\1/p' "$src/CMakeLists.txt")"
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

mkdir -p "$work/empty"
cd "$work/empty"
for prog in wxbdesk wxblist wxbconv; do
  {
    # No terminal at all: standard input from /dev/null, output into files.
    "$bin/$prog" --help </dev/null >"$work/out" 2>"$work/err" && rc=0 || rc=$?
    [ "$rc" = 0 ] || fail "$prog --help: exit code $rc"
    head -n 1 "$work/out" | grep -q "^Usage: $prog " || fail "$prog --help: no usage line"
    for opt in --docket --help --version; do
      grep -q -- "$opt" "$work/out" || fail "$prog --help does not name $opt"
    done
    [ -s "$work/err" ] && fail "$prog --help wrote on standard error"

    "$bin/$prog" --version </dev/null >"$work/out" 2>&1 && rc=0 || rc=$?
    [ "$rc" = 0 ] || fail "$prog --version: exit code $rc"
    [ "$(cat "$work/out")" = "$prog (Wexlarbourne) $version" ] ||
      fail "$prog --version says '$(cat "$work/out")', the project is $version"

    for bad in --no-such-option "--docket"; do
      "$bin/$prog" $bad </dev/null >"$work/out" 2>"$work/err" && rc=0 || rc=$?
      [ "$rc" = 2 ] || fail "$prog $bad: exit code $rc, expected 2"
      grep -q "^Usage: $prog " "$work/err" || fail "$prog $bad: no usage on standard error"
      [ -s "$work/out" ] && fail "$prog $bad wrote on standard output"
    done
    "$bin/$prog" --docket "$work/nowhere" </dev/null >/dev/null 2>"$work/err" && rc=0 || rc=$?
    [ "$rc" = 2 ] || fail "$prog --docket <missing folder>: exit code $rc, expected 2"
    grep -q "cannot use docket folder $work/nowhere" "$work/err" || fail "$prog: no word on the missing folder"
    [ -z "$(ls -A)" ] || fail "$prog left files in the current folder: $(ls -A)"
  }
done
cd "$work"
"$bin/wxbdesk" stray </dev/null >/dev/null 2>"$work/err" && rc=0 || rc=$?
[ "$rc" = 2 ] || fail "wxbdesk with an argument: exit code $rc, expected 2"

# The lister on a docket of another folder, by option and by environment.
mkdir -p "$work/docket" "$work/elsewhere"
(cd "$work/docket" && "$bin/lister_make_docket") || fail "could not make the docket"
for how in "--docket $work/docket" "env"; do
  if [ "$how" = env ]; then run="WXB_DOCKET=$work/docket $bin/wxblist"; else run="$bin/wxblist $how"; fi
  tm new-session -d -s list -x 80 -y 25 "cd $work/elsewhere && $run; echo list-ended; sleep 600"
  wait_for "E2E Client 1" || { screen; fail "the lister did not list the other folder's docket ($how)"; }
  tm send-keys -t list Escape
  keys_at "Shall I print this List\?" n
  wait_for "list-ended" || fail "the lister did not end ($how)"
  tm kill-session -t list
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "files made in the current folder ($how)"
done

# The man pages: no warnings from the formatter, the sections a reader looks for.
for prog in wxbdesk wxblist wxbconv; do
  page="$build/share/man/man1/$prog.1"
  [ -f "$page" ] || { fail "no man page $page"; continue; }
  warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
  [ -z "$warnings" ] || fail "$prog.1: $warnings"
  text="$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES; do
    grep -q "^$section" <<<"$text" || fail "$prog.1 has no $section section"
  done
  grep -q "WXB_DOCKET" <<<"$text" || fail "$prog.1 does not name WXB_DOCKET"
  grep -q "$version" <<<"$text" || fail "$prog.1 does not carry the version"
done

# The installed tree.
cmake --install "$build" --prefix "$work/inst" >/dev/null || fail "cmake --install failed"
for f in bin/wxbdesk bin/wxblist bin/wxbconv share/wexlarbourne/WXBSCR.DAT share/wexlarbourne/WXBSCR.PTR \
  share/man/man1/wxbdesk.1 share/man/man1/wxblist.1 share/man/man1/wxbconv.1; do
  [ -f "$work/inst/$f" ] || fail "cmake --install did not install $f"
done
[ "$("$work/inst/bin/wxblist" --version)" = "wxblist (Wexlarbourne) $version" ] ||
  fail "the installed lister does not run"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "command line: all checks passed"
