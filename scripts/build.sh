#!/usr/bin/env bash
# Builds the trees named (the four first ones when none is named), output in
# build/ (or $PELLOW_BUILD):
#   native       the native core with its unit tests and benchmarks
#                (RelWithDebInfo: the core and the benchmarks optimised, the
#                tests' own code not, as nothing there needs it)
#   native-asan  the unit tests again under the address and undefined-
#                behaviour sanitizers, unoptimised (Debug), where they see
#                the most (the benchmarks are not built there: nothing runs
#                them sanitized)
#   fuzz         the fuzz targets (clang's libFuzzer, with both sanitizers)
#   win32        the Windows program with its own tests, the differential run
#                and the end-to-end helpers
#   program      only what running the program needs, in the win32 tree: the
#                program and the simulated dial-up line
#   e2e          what the end-to-end scenarios need, in the win32 tree: the
#                program, its faults build, the simulated line and the helpers
#   win32-release  the program in Release, a build type the trees above do
#                not use; nothing runs it, it is built so that the type keeps
#                building
#
#   bash scripts/build.sh [--werror] [TREE...]
#
# --werror makes every warning an error in the trees named (the test command
# builds so); a tree keeps the setting until it is configured again with
# -DPELLOW_WERROR=OFF. A fresh tree built without it never stops on a warning.
#
# The trees build at once, sharing one pool of jobs (one per core): a tree
# that has little left to do leaves its cores to the others.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

werror=
if [ "${1:-}" = --werror ]; then
  werror=-DPELLOW_WERROR=ON
  shift
fi
[ $# -gt 0 ] || set -- native native-asan fuzz win32
for tree in "$@"; do
  case $tree in
    native | native-asan | fuzz | win32 | program | e2e | win32-release) ;;
    *) echo "usage: $0 [--werror] [native|native-asan|fuzz|win32|program|e2e|win32-release]..." >&2; exit 2 ;;
  esac
done
# The program and the end-to-end helpers are parts of the win32 tree's build:
# one make runs one build of a tree at a time.
case " $* " in
  *" win32 "*) drop="program e2e" ;;
  *" e2e "*) drop="program" ;;
  *) drop= ;;
esac
trees=()
for tree in "$@"; do
  case " $drop " in *" $tree "*) ;; *) trees+=("$tree") ;; esac
done
set -- "${trees[@]}"
case $root$out in *"'"* | *'$'*) echo "build.sh: the tree's path and the build folder's may hold no ' or \$" >&2; exit 2 ;; esac

# One make runs every tree's configure and build as its targets: the
# builds below it take their jobs from its pool (the + passes the pool on).
cross="-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_TOOLCHAIN_FILE='$root/cmake/mingw-i686.cmake' $werror"
make -s -j"$jobs" -f - "$@" <<EOF_MAKE
.PHONY: native native-asan fuzz win32 program e2e win32-release
native:
	+cmake -S '$root' -B '$out/native' -DCMAKE_BUILD_TYPE=RelWithDebInfo $werror >/dev/null
	+cmake --build '$out/native'
native-asan:
	+cmake -S '$root' -B '$out/native-asan' -DCMAKE_BUILD_TYPE=Debug -DPELLOW_SANITIZE=ON $werror >/dev/null
	+cmake --build '$out/native-asan' --target unit_tests
fuzz:
	+CC=clang CXX=clang++ cmake -S '$root' -B '$out/fuzz' -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOW_FUZZ=ON $werror >/dev/null
	+cmake --build '$out/fuzz'
win32:
	+cmake -S '$root' -B '$out/win32' $cross >/dev/null
	+cmake --build '$out/win32'
program:
	+cmake -S '$root' -B '$out/win32' $cross >/dev/null
	+cmake --build '$out/win32' --target Pellowdraxim simras
e2e:
	+cmake -S '$root' -B '$out/win32' $cross >/dev/null
	+cmake --build '$out/win32' --target Pellowdraxim simras driver minitray marker popups holder
win32-release:
	+cmake -S '$root' -B '$out/win32-release' -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE='$root/cmake/mingw-i686-win32.cmake' $werror >/dev/null
	+cmake --build '$out/win32-release'
EOF_MAKE
