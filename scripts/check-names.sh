#!/usr/bin/env bash
# Fails when program code spells a key set, a window slot, a help page or a HelpContext
# letter as a bare number or letter instead of its name (FieldKey::, KeyCode::,
# WindowSlot::, HelpPage::, HelpTopic::); names each line found.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

patterns=(
  'CharSet( [A-Za-z_][A-Za-z0-9_]*)? ?\{[^}]*(\{|, ) *[0-9]+ *[,}]'  # a key set with a number in it
  '\.Add\([0-9]'                                                   # a key added by number
  '(DefineWindow|OpenWindow|ActivateWindow)\([0-9]'                # a window slot by number
  '(CallHelp|ShowHelp)\([0-9]'                                     # a help page by number
  '[Hh]elpContext *(=|==|!=) *'"'"                                 # a help context by letter
)
status=0
for p in "${patterns[@]}"; do
  rc=0
  grep -rnE --include='*.cpp' --include='*.h' "$p" desk shared lister convert || rc=$?
  case $rc in
    0) status=1 ;;
    1) ;;
    *) echo "names: grep could not read the tree" && exit 2 ;;
  esac
done
if [ $status = 0 ]; then
  echo "names: key sets, window slots, help pages and help contexts are named"
else
  echo "names: the lines above use a bare number or letter where a name belongs"
fi
exit $status
