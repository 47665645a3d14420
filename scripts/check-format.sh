#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it with the
# project's .clang-format; names each such file. Installs clang-format where it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/setup.sh --ci
status=0
while IFS= read -r file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "format: $file differs from .clang-format (clang-format -i $file)"
    status=1
  fi
done < <(git ls-files '*.cpp' '*.h')
[ $status = 0 ] && echo "format: every file follows .clang-format"
exit $status
