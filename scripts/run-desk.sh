#!/usr/bin/env bash
# Builds the programs and starts the desk program on a docket folder (docket/ beside the
# sources unless another folder is given), creating the folder when it is new.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$root/docket}"
bash "$root/scripts/build.sh" "$root/build" >/dev/null
mkdir -p "$folder"
cd "$folder"
exec "$root/build/bin/wxbdesk"
