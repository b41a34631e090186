#!/usr/bin/env bash
# Builds everything and runs every test tier:
#   1. the core's unit tests, natively (CTest), plainly and under the
#      address and undefined-behaviour sanitizers, and a fuzz smoke of the
#      settings file;
#   2. the Windows build's own tests under Wine, and the differential run of
#      the settings file against the system's profile functions;
#   3. the real program end to end under Wine, headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}
exec </dev/null

bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"

echo "== 1. unit tests (native)"
ctest --test-dir "$out/native" --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"

echo "== 1. unit tests (native, sanitized)"
# The build stops at the first finding (-fno-sanitize-recover=all); the
# options make the run say so and fail, leaks included.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$out/native-asan" --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"

echo "== 1. fuzz smoke of the settings file"
# A fixed number of runs from the seed corpus; scripts/campaign.sh runs the
# long campaigns.
bash "$root/scripts/campaign.sh" --no-build --fuzz-runs 20000 --jobs 4 --diff 0 --kills 0 --wine-kills 0

echo "== 2. Windows tests under Wine"
# The simulated dial-up DLL sits beside the test programs and is chosen over
# Wine's own stub, so the dial-up port is tested over its real imports.
# shellcheck source=../tests/e2e/lib.sh
. "$root/tests/e2e/lib.sh"
tier2=$out/wine-tests
rm -rf "$tier2"
mkdir -p "$tier2/bin"
cp "$out/win32/win32_tests.exe" "$out/win32/tests/e2e/simras/rasapi32.dll" "$tier2/bin/"
pellow_ensure_locale
export PELLOW_DLLOVERRIDES="rasapi32=n"
pellow_wine_env
pellow_home "$tier2/home"
outer_display=${DISPLAY:-}
pellow_start_display "$tier2"  # the window tests need one
# Made like the end-to-end prefix, with the Japanese fonts in place of the
# dialogs' own: the template tests measure texts in the dialog font.
pellow_make_prefix "$tier2/prefix" || { echo "cannot make the Wine prefix for the Windows tests" >&2; exit 1; }
trap 'pellow_kill_prefix "$tier2/prefix"; pellow_stop_display' EXIT
( cd "$tier2/bin" && timeout 600 wine ./win32_tests.exe )
( cd "$tier2" && timeout 600 wine "$out/win32/tests/e2e/simras/simras_test.exe" )
# A few hundred differential sequences: the store the program keeps its
# file with against the system's profile functions, each starting from the
# same bytes.
# Each write of the store forces its file to disk: the sequences' files go
# to a folder in memory where there is one.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then diff_scratch=$(mktemp -d /dev/shm/pellow-diff-XXXXXX); else diff_scratch=$tier2/scratch; mkdir -p "$diff_scratch"; fi
( cd "$tier2" && timeout 600 wine "$out/win32/profile_diff.exe" \
    --corpus "$(winepath -w "$root/tests/fuzz/corpus")" --seeds 1 300 --scratch "$(winepath -w "$diff_scratch")" )
rm -rf "$diff_scratch"
pellow_kill_prefix "$tier2/prefix"
pellow_stop_display
trap - EXIT
unset PELLOW_DLLOVERRIDES
if [ -n "$outer_display" ]; then export DISPLAY=$outer_display; else unset DISPLAY; fi

echo "== 3. end to end under Wine"
rm -rf "$out/e2e"
bash "$root/tests/e2e/run.sh" --build "$out/win32" "$out/e2e"
