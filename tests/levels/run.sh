#!/usr/bin/env bash
# The level check on small trees: an include down passes, one up fails and
# names the file, a file outside every level fails; then the repo's own src/.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/scripts/check-levels.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

tree() { # folder/file:include ...
  rm -rf "$tmp/src"
  local entry path inc
  for entry in "$@"; do
    path=${entry%%:*} inc=${entry#*:}
    mkdir -p "$tmp/src/$(dirname "$path")"
    printf '#include "%s"\n#include <string>\n#include "resource.h"\n' "$inc" >"$tmp/src/$path"
  done
}
expect() { # rc words...
  local want=$1 out rc
  shift
  out=$(bash "$check" "$tmp/src" 2>&1); rc=$?
  if [ "$rc" != "$want" ]; then echo "FAIL: rc $rc, want $want: $out"; fail=1; return; fi
  for w in "$@"; do
    case $out in *"$w"*) ;; *) echo "FAIL: '$w' missing from: $out"; fail=1 ;; esac
  done
}

tree "app/TrayWnd.cpp:connection/DialRules.h" "connection/Meter.h:text/Sjis.h" "platform/win32/Win32Ras.cpp:app/Desktop.h"
expect 0
tree "connection/Dial.cpp:app/TrayWnd.h" "billing/Budget.h:billing/Tariff.h"
expect 1 "connection/Dial.cpp includes app/TrayWnd.h"
tree "schedule/Watch.h:platform/win32/Owned.h"
expect 1 "schedule/Watch.h includes platform/win32/Owned.h"
tree "gadgets/Thing.cpp:text/Sjis.h"
expect 1 "in no level"

bash "$check" || fail=1
[ $fail = 0 ] && echo "level check: every case passed"
exit $fail
