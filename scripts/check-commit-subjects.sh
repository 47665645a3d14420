#!/usr/bin/env bash
# Fails when a commit subject is longer than 72 characters, naming each such commit. Only
# commits made since this check came in are looked at (the commit that added this script
# is the base, found in the history), so that older history does not fail; merges keep
# git's own subject and are left out. A base may be given instead: check-commit-subjects.sh
# BASE checks the commits after BASE.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export LC_ALL=C.UTF-8 # lengths in characters, not bytes
limit=72
base="${1:-}"
if [ -z "$base" ]; then
  base="$(git log --diff-filter=A --format=%H -- scripts/check-commit-subjects.sh | tail -n 1)"
  if [ -z "$base" ]; then
    if [ "$(git rev-parse --is-shallow-repository)" = true ]; then
      echo "subjects: the history is too shallow to find the base (git fetch --unshallow)"
      exit 1
    fi
    # Not committed yet: nothing after the base to check.
    echo "subjects: no base in the history yet; nothing to check"
    exit 0
  fi
fi
# A branch that forked before the base brings older commits along when it is merged;
# those were made before the check and are left alone too.
since="$(git log -1 --format=%ct "$base")"
status=0
checked=0
while IFS=$'\t' read -r hash time subject; do
  [ "$time" -ge "$since" ] || continue
  checked=$((checked + 1))
  if [ "${#subject}" -gt "$limit" ]; then
    echo "subjects: $hash has a subject of ${#subject} characters (at most $limit): $subject"
    status=1
  fi
done < <(git log --no-merges --format=$'%h\t%ct\t%s' "$base..HEAD")
[ $status = 0 ] && echo "subjects: $checked commit(s) after ${base:0:7}, each subject at most $limit characters"
exit $status
