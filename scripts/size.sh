#!/usr/bin/env bash
# Measures the program as it ships: Pellowdraxim.exe of a Windows build
# folder (MinSizeRel, as scripts/build.sh and scripts/package.sh make it),
# stripped as the package strips it. Prints the stripped size with the
# budget and the table of its sections, and fails when the size is over the
# budget, so that growth is seen in the run that brings it.
#
#   bash scripts/size.sh [WIN32_BUILD_DIR]     (default build/win32)
#
# The budget is the build's: PELLOW_SIZE_BUDGET in the folder's CMake cache
# (204800 bytes unless configured otherwise).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/win32}

die() { echo "size: $*" >&2; exit 2; }
[ -d "$build" ] || die "no build folder $build"
exe=$build/Pellowdraxim.exe
[ -f "$exe" ] || die "no $exe (build the Windows tree first)"
for tool in i686-w64-mingw32-strip i686-w64-mingw32-size; do
  command -v "$tool" >/dev/null || die "missing $tool (package binutils-mingw-w64-i686)"
done

cache_value() {
  sed -n "s/^$1:[A-Z]*=//p" "$2" 2>/dev/null | head -n 1
}
# The program itself comes from the nested build in program/ where there is
# one (the full Windows tree), or from the folder itself.
cache=$build/CMakeCache.txt
[ -f "$build/program/CMakeCache.txt" ] && program_cache=$build/program/CMakeCache.txt || program_cache=$cache
type=$(cache_value CMAKE_BUILD_TYPE "$program_cache")
[ "$type" = MinSizeRel ] || die "$exe is a ${type:-default} build; the size is measured on MinSizeRel"
budget=$(cache_value PELLOW_SIZE_BUDGET "$cache")
budget=${budget:-204800}
[ "$budget" -gt 0 ] 2>/dev/null || die "the budget '$budget' is not a number of bytes"

stripped=$(mktemp "${TMPDIR:-/tmp}/pellow-size.XXXXXX")
trap 'rm -f "$stripped"' EXIT
i686-w64-mingw32-strip -o "$stripped" "$exe"
bytes=$(stat -c %s "$stripped")

if [ "$bytes" -le "$budget" ]; then
  verdict="$((budget - bytes)) bytes left"
else
  verdict="$((bytes - budget)) bytes OVER the budget"
fi
echo "Pellowdraxim.exe, stripped: $bytes bytes; budget $budget bytes: $verdict"
echo "  (i686-w64-mingw32-strip -o FILE $exe; i686-w64-mingw32-size -A FILE)"
# The sections' sizes in memory; .bss takes none in the file.
i686-w64-mingw32-size -A "$stripped" | awk 'NR > 2 && NF >= 2 { printf "  %-10s %8d\n", $1, $2 }'
[ "$bytes" -le "$budget" ]
