#!/usr/bin/env bash
# Runs the project's small clang-tidy set (.clang-tidy) over the programs and the shared
# layers, with the compile commands of the build folder given (default build-clang), and
# reports what it finds: likely bugs, and functions whose cognitive complexity is 25 or
# more. A report, not a gate: it fails only when clang-tidy itself cannot read a file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build-clang}"
cd "$root"
bash scripts/setup.sh --ci
[ -f "$dir/compile_commands.json" ] || {
  echo "tidy: no $dir/compile_commands.json; build there first"
  exit 1
}
log="$dir/tidy.log"
run-clang-tidy -p "$dir" -j "${TIDY_JOBS:-4}" -quiet "$root/(shared|desk|lister|convert)/" >"$log" 2>&1 || true
# One line per finding, without the colours clang-tidy adds.
sed -E 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/.*: (warning|error): ' | sort -u >"$dir/tidy.txt" || true
sed -E "s|^$root/||" "$dir/tidy.txt"
findings="$(grep -c ': warning: ' "$dir/tidy.txt" || true)"
complex="$(grep -c 'readability-function-cognitive-complexity' "$dir/tidy.txt" || true)"
errors="$(grep -c ': error: ' "$dir/tidy.txt" || true)"
echo "tidy: $findings findings ($complex functions of cognitive complexity 25 or more), $errors errors"
[ "$errors" = 0 ]
