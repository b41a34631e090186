#!/usr/bin/env bash
# Runs the benchmarks of the native build (after scripts/build.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}
"$out/native/settings_bench" "$@"
"$out/native/status_tick_bench" "$@"
"$out/native/popup_closer_bench" "$@"
"$out/native/history_bench" "$@"
