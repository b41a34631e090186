#!/usr/bin/env bash
# Builds the trees named (all four when none is named), output in build/ (or
# $PELLOW_BUILD):
#   native       the native core with its unit tests and benchmarks
#   native-asan  the unit tests again under the address and undefined-
#                behaviour sanitizers (the benchmarks are not built there:
#                nothing runs them sanitized)
#   fuzz         the fuzz targets (clang's libFuzzer, with both sanitizers)
#   win32        the Windows program with its own tests, the differential run
#                and the end-to-end helpers
#   program      only what running the program needs, in the win32 tree: the
#                program and the simulated dial-up line
#
#   bash scripts/build.sh [TREE...]
#
# The trees build at once, sharing one pool of jobs (one per core): a tree
# that has little left to do leaves its cores to the others.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

[ $# -gt 0 ] || set -- native native-asan fuzz win32
for tree in "$@"; do
  case $tree in
    native | native-asan | fuzz | win32 | program) ;;
    *) echo "usage: $0 [native|native-asan|fuzz|win32|program]..." >&2; exit 2 ;;
  esac
done
# The program is part of the win32 tree's build: never both at once.
case " $* " in *" win32 "*)
  trees=()
  for tree in "$@"; do [ "$tree" = program ] || trees+=("$tree"); done
  set -- "${trees[@]}" ;;
esac
case $root$out in *"'"* | *'$'*) echo "build.sh: the tree's path and the build folder's may hold no ' or \$" >&2; exit 2 ;; esac

# One make runs every tree's configure and build as its targets: the
# builds below it take their jobs from its pool (the + passes the pool on).
cross="-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_TOOLCHAIN_FILE='$root/cmake/mingw-i686.cmake'"
make -s -j"$jobs" -f - "$@" <<EOF_MAKE
.PHONY: native native-asan fuzz win32 program
native:
	+cmake -S '$root' -B '$out/native' -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	+cmake --build '$out/native'
native-asan:
	+cmake -S '$root' -B '$out/native-asan' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOW_SANITIZE=ON >/dev/null
	+cmake --build '$out/native-asan' --target unit_tests
fuzz:
	+CC=clang CXX=clang++ cmake -S '$root' -B '$out/fuzz' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOW_FUZZ=ON >/dev/null
	+cmake --build '$out/fuzz'
win32:
	+cmake -S '$root' -B '$out/win32' $cross >/dev/null
	+cmake --build '$out/win32'
program:
	+cmake -S '$root' -B '$out/win32' $cross >/dev/null
	+cmake --build '$out/win32' --target Pellowdraxim simras
EOF_MAKE
