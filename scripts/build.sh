#!/usr/bin/env bash
# Builds the native core with its tests (plainly, and again under the address
# and undefined-behaviour sanitizers), the fuzz targets (clang's libFuzzer,
# with both sanitizers), and the Windows program with its own tests, the
# differential run and the end-to-end helpers. Output goes to build/ (or
# $PELLOW_BUILD).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out/native" -j"$jobs"

cmake -S "$root" -B "$out/native-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOW_SANITIZE=ON >/dev/null
cmake --build "$out/native-asan" -j"$jobs"

CC=clang CXX=clang++ cmake -S "$root" -B "$out/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLOW_FUZZ=ON >/dev/null
cmake --build "$out/fuzz" -j"$jobs"

cmake -S "$root" -B "$out/win32" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$out/win32" -j"$jobs"
