#!/usr/bin/env bash
# Fails when an include points up a layer or across rooms. Each folder may include its
# own files and those of the folders listed for it; a program's main.cpp may also
# include the terminal backend.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

shared_below_programs="shared/platform shared/records shared/screen shared/calendar shared/dates shared/docket shared/listing"
declare -A allowed=(
  [shared/platform]=""
  [shared/terminal]="shared/platform"
  [shared/records]="shared/platform"
  [shared/screen]="shared/platform"
  [shared/calendar]="shared/platform"
  [shared/dates]="shared/platform shared/screen shared/calendar"
  [shared/docket]="shared/platform shared/records shared/calendar"
  [shared/listing]="shared/platform shared/records shared/screen shared/calendar shared/dates shared/docket"
  [desk/forms]="$shared_below_programs"
  [desk/codes]="$shared_below_programs desk/forms"
  [desk/entry]="$shared_below_programs desk/forms desk/codes"
  [desk/modules]="$shared_below_programs desk/forms desk/codes desk/entry"
  [desk/shell]="$shared_below_programs desk/forms desk/codes desk/entry desk/modules"
  [lister]="$shared_below_programs"
  [convert]="$shared_below_programs"
)

status=0
for dir in "${!allowed[@]}"; do
  [ -d "$dir" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")"
    target_dir="$(dirname "$target")"
    [ "$target_dir" = "$dir" ] && continue
    ok=0
    for a in ${allowed[$dir]}; do [ "$target_dir" = "$a" ] && ok=1; done
    if [ "$(basename "$file")" = main.cpp ] && [ "$target_dir" = shared/terminal ]; then ok=1; fi
    if [ $ok = 0 ]; then
      echo "layering: $file includes $target ($dir may not use $target_dir)"
      status=1
    fi
  done < <(grep -Hn '^#include "' "$dir"/*.cpp "$dir"/*.h 2>/dev/null || true)
done
for dir in desk/*/; do
  dir="${dir%/}"
  [ -n "${allowed[$dir]+x}" ] || { echo "layering: $dir is a room with no rule"; status=1; }
done
ls desk/*.cpp desk/*.h >/dev/null 2>&1 && { echo "layering: files directly in desk/ belong in a room"; status=1; }
[ $status = 0 ] && echo "layering: every include points down"
exit $status
