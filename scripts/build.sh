#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as the first argument); any
# further arguments go to cmake's configure step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
shift || true
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWXB_BENCH=ON "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
