#!/usr/bin/env bash
# Builds every target in every build type, natively and for Windows:
# Debug, Release, RelWithDebInfo and MinSizeRel each optimise differently,
# and GCC's flow-based warnings (turned into errors by -Werror) differ with
# the optimisation, so a type the test command does not build can fail where
# the others pass. Nothing is run; the test command runs the tests.
#
#   bash scripts/build-types.sh [--jobs N] [TYPE...]
#
# Output goes to build/types/ (or $PELLOW_BUILD/types), one folder per kind
# and type. Prints one line per build, "ok" or "FAILED" with the end of its
# log, and fails when any build failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}/types
jobs=$(nproc 2>/dev/null || echo 2)
types=()
while [ $# -gt 0 ]; do
  case $1 in
    --jobs) jobs=$2; shift 2 ;;
    -h | --help) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) types+=("$1"); shift ;;
  esac
done
[ ${#types[@]} -gt 0 ] || types=(Debug Release RelWithDebInfo MinSizeRel)
mkdir -p "$out"

failed=0
for type in "${types[@]}"; do
  for kind in native win32; do
    dir=$out/$kind-$type
    args=(-DCMAKE_BUILD_TYPE="$type" -DPELLOW_WERROR=ON)
    [ "$kind" = win32 ] && args+=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake")
    start=$(date +%s)
    if cmake -S "$root" -B "$dir" "${args[@]}" >"$dir.log" 2>&1 &&
       cmake --build "$dir" -j"$jobs" >>"$dir.log" 2>&1; then
      echo "ok      $kind $type ($(( $(date +%s) - start )) s)"
    else
      echo "FAILED  $kind $type (log $dir.log)"
      grep -m5 -B2 -A3 'error' "$dir.log" | cut -c1-300 | sed 's/^/    /' || tail -n 15 "$dir.log" | sed 's/^/    /'
      failed=1
    fi
  done
done
exit $failed
