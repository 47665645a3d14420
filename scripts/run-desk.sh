#!/usr/bin/env bash
# Builds the three programs and the help files (not the tests or benchmarks), showing the
# build's progress, and starts the desk program on a docket folder: the one given, else
# $XDG_DATA_HOME/wexlarbourne/docket (~/.local/share/wexlarbourne/docket without it),
# outside the checkout so that cleaning the checkout never takes the docket. A folder that
# is not there yet is made, and named.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/wexlarbourne/docket}"
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" -j"$(nproc)" --target wxbdesk wxblist wxbconv wxb_help_files
if [ ! -d "$folder" ]; then
  mkdir -p "$folder"
  echo "A new docket folder: $folder"
  sleep 2
fi
cd "$folder"
"$root/build/bin/wxbdesk" && rc=0 || rc=$?
echo "The docket is in $folder"
exit "$rc"
