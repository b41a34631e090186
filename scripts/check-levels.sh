#!/usr/bin/env bash
# The folders of src/ are levels, from the ground up:
#   text settings schedule connection billing actions dialogs app platform
# A file may include headers of its own folder and of the folders below it,
# never of one above: a topic that needs something of a higher one declares
# the small interface it needs, and the window wires it. The build's
# libraries refuse a call that runs back up; this check refuses the include,
# headers too. Prints each include that runs up and fails when there is one.
#   usage: scripts/check-levels.sh [SOURCE-DIR]   (default: the repo's src/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$root/src}
levels=(text settings schedule connection billing actions dialogs app platform)

declare -A rank=()
for i in "${!levels[@]}"; do rank[${levels[$i]}]=$i; done

bad=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  own=${rel%%/*}
  [ -n "${rank[$own]+x}" ] || { echo "$rel: in no level ($own)"; bad=1; continue; }
  while IFS= read -r inc; do
    folder=${inc%%/*}
    [ -n "${rank[$folder]+x}" ] || continue # resource.h, generated and system headers
    if [ "${rank[$folder]}" -gt "${rank[$own]}" ]; then
      echo "$rel includes $inc: $folder lies above $own"
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(find "$src" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)

if [ $bad = 0 ]; then
  echo "levels: every include of $src runs down"
else
  echo "levels: includes run up (see above)"
fi
exit $bad
