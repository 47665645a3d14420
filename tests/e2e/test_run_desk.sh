#!/usr/bin/env bash
# The set-up command on a copy of the scripts, with cmake and the desk program stood in
# for: only the three programs and the help files are built, with the build's own output
# shown, and the docket folder lies outside the checkout (XDG_DATA_HOME, else
# ~/.local/share), is made on the first start and named there.
set -euo pipefail

src="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

root="$work/checkout"
mkdir -p "$root/build/bin" "$work/path" "$work/home"
cp -r "$src/scripts" "$root/scripts"
# Everything the set-up script would install is there already (the tests run on it).
cat >"$work/path/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$CMAKE_LOG"
echo "[ 50%] Building the stand-in"
STUB
cat >"$root/build/bin/wxbdesk" <<'STUB'
#!/usr/bin/env bash
pwd >"$DESK_LOG"
STUB
chmod +x "$work/path/cmake" "$root/build/bin/wxbdesk"

run() {  # HOME, XDG_DATA_HOME (may be empty), folder argument (may be empty)
  : >"$work/cmake.log"
  local env=(HOME="$1" PATH="$work/path:$PATH" CMAKE_LOG="$work/cmake.log" DESK_LOG="$work/desk.log")
  [ -n "$2" ] && env+=(XDG_DATA_HOME="$2")
  env -u XDG_DATA_HOME "${env[@]}" bash "$root/scripts/run-desk.sh" ${3:+"$3"} >"$work/out.txt" 2>&1
}

# Where the docket goes, and the word on the first start only.
run "$work/home" "" ""
want="$work/home/.local/share/wexlarbourne/docket"
[ "$(cat "$work/desk.log")" = "$want" ] || fail "without XDG_DATA_HOME the desk ran in $(cat "$work/desk.log")"
grep -qF "$want" "$work/out.txt" || fail "the first start did not name the docket folder"
grep -qF "[ 50%] Building the stand-in" "$work/out.txt" || fail "the build's progress was hidden"
[ -e "$root/docket" ] && fail "a docket folder was made inside the checkout"
run "$work/home" "" ""
grep -qF "new" "$work/out.txt" && fail "the second start said the folder is new"

run "$work/home" "$work/xdg" ""
[ "$(cat "$work/desk.log")" = "$work/xdg/wexlarbourne/docket" ] || fail "XDG_DATA_HOME was not used"
run "$work/home" "$work/xdg" "$work/named"
[ "$(cat "$work/desk.log")" = "$work/named" ] || fail "the folder given was not used"

# What is built: the three programs and the help files, nothing else.
build="$(grep -- '--build' "$work/cmake.log" || true)"
for target in wxbdesk wxblist wxbconv wxb_help_files; do
  grep -qw -- "$target" <<<"$build" || fail "$target is not built"
done
grep -q -- "--target" <<<"$build" || fail "the build is not limited to its targets (tests and benchmarks too)"
grep -q "WXB_BENCH=ON" "$work/cmake.log" && fail "the benchmarks are configured"

[ "$failures" = 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "run-desk: all checks passed"
