#!/usr/bin/env bash
# Builds everything and runs every test tier:
#   1. the core's unit tests, natively (CTest), plainly and under the
#      address and undefined-behaviour sanitizers, and a fuzz smoke of the
#      settings file;
#   2. the Windows build's own tests under Wine, and the differential run of
#      the settings file against the system's profile functions;
#   3. the real program end to end under Wine, headless, the scenarios in
#      parallel (tests/e2e/run.sh; PELLOW_E2E_JOBS sets how many at once),
#      one of them on the package, unpacked as a user would;
# and the package itself (scripts/package.sh, into build/dist/), checked
# by tests/package/run.sh; and the folders' levels (scripts/check-levels.sh).
# Every tree is built with warnings as errors, and the program once more in
# Release, so that no build type stops building unseen.
#
# Stages that do not wait for each other overlap. The Wine prefix every Wine
# run copies is made once, while the program and the end-to-end helpers
# build; then the end-to-end scenarios start, the longest stage, which waits
# on the program's timers far more than it computes. Beside it the other
# trees build at a lower priority (nice), one after another, each tree's
# tests starting as soon as it is built: the rest of the Windows tree (its
# tests run under Wine at the normal priority), the fuzz tree, the sanitized
# tree, then the plain native tree and the Release program, which nothing
# runs.
# Each stage's output is printed once it has ended, in the order above, with
# the time since the start; the full logs are in build/test-logs/. A failed
# build of the program ends the command at once; otherwise every stage runs
# even when another fails (a tree that did not build skips its tests), and
# the command fails when any failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}
exec </dev/null
jobs=$(nproc 2>/dev/null || echo 2)
begin=$(date +%s)

bash "$root/scripts/deps.sh"

# shellcheck source=../tests/e2e/lib.sh
. "$root/tests/e2e/lib.sh"
pellow_ensure_locale
pellow_wine_env
mkdir -p "$out"
logs=$out/test-logs
rm -rf "$logs"
mkdir -p "$logs"
prefix=$out/wine-prefix

# A stage runs in the background, in a process group of its own (job
# control) so that an interrupted command ends every stage whole; its output
# goes to test-logs/NAME.log, its exit status to test-logs/NAME.rc, and its
# steps stop at the first that fails (the shell functions of lib.sh expect
# no errexit: they are called with "|| ..." here, which runs them without).
# --nice lowers its priority.
set -m
declare -A stage_pid=()
stage() {
  local niced=0 name
  [ "$1" = --nice ] && { niced=1; shift; }
  name=$1
  shift
  (
    set +e
    [ $niced = 1 ] && renice -n 10 -p "$BASHPID" >/dev/null
    (set -e; "$@") >"$logs/$name.log" 2>&1
    echo $? >"$logs/$name.rc"
  ) &
  stage_pid[$name]=$!
}
stop_stages() {
  local pid
  for pid in "${stage_pid[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${stage_pid[@]}"; do wait "$pid" 2>/dev/null || true; done
  pellow_kill_prefix "$prefix" || true
}
trap stop_stages EXIT
trap 'exit 130' INT TERM HUP

# Waits for a stage to end without printing anything; true when it passed.
finished() {
  wait "${stage_pid[$1]}" 2>/dev/null || true
  [ "$(cat "$logs/$1.rc" 2>/dev/null || echo 1)" = 0 ]
}

failed=()
# Waits for a stage and prints its output under its heading; with --quiet
# only a failed stage's output (the end of its log) is printed.
report() {
  local quiet=0 name heading rc
  [ "$1" = --quiet ] && { quiet=1; shift; }
  name=$1 heading=$2
  wait "${stage_pid[$name]}" 2>/dev/null || true
  unset "stage_pid[$name]"
  rc=$(cat "$logs/$name.rc" 2>/dev/null || echo 1)
  echo "== $heading (ended $(( $(date +%s) - begin )) s after the start)"
  if [ "$rc" = 0 ]; then
    [ $quiet = 1 ] || cat "$logs/$name.log"
  else
    if [ $quiet = 1 ]; then tail -n 40 "$logs/$name.log"; else cat "$logs/$name.log"; fi
    echo "== $heading FAILED (log $logs/$name.log)"
    failed+=("$heading")
  fi
  [ "$rc" = 0 ]
}

make_prefix() {
  pellow_home "$logs/prefix-home" || return 1
  pellow_start_display "$logs" || return 1
  trap 'pellow_stop_display || true' EXIT
  rm -rf "$prefix"
  # Made like the end-to-end prefix, with the Japanese fonts in place of the
  # dialogs' own: the Windows tests measure texts in the dialog font.
  PELLOW_PREFIX_LOG=$logs/prefix-wine.log pellow_make_prefix "$prefix" || return 1
  pellow_kill_prefix "$prefix" || true
}

native_tests() {
  ctest --test-dir "$out/native" --output-on-failure -j"$jobs"
}

sanitized_tests() {
  # The build stops at the first finding (-fno-sanitize-recover=all); the
  # options make the run say so and fail, leaks included.
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$out/native-asan" --output-on-failure -j"$jobs"
}

fuzz_smoke() {
  # A fixed number of runs from the seed corpus; scripts/campaign.sh runs the
  # long campaigns.
  bash "$root/scripts/campaign.sh" --no-build --fuzz-runs 20000 --jobs 4 --diff 0 --kills 0 --wine-kills 0
}

windows_tests() {
  # The simulated dial-up DLL sits beside the test programs and is chosen
  # over Wine's own stub, so the dial-up port is tested over its real imports.
  # Not local: the exit trap below reads it once the function has returned.
  tier2=$out/wine-tests
  rm -rf "$tier2"
  mkdir -p "$tier2/bin"
  cp "$out/win32/win32_tests.exe" "$out/win32/tests/e2e/simras/rasapi32.dll" "$tier2/bin/"
  export PELLOW_DLLOVERRIDES="rasapi32=n"
  pellow_wine_env
  pellow_home "$tier2/home" || return 1
  pellow_start_display "$tier2" || return 1 # the window tests need one
  pellow_copy_prefix "$prefix" "$tier2/prefix" || return 1
  trap '{ pellow_kill_prefix "$tier2/prefix"; pellow_stop_display; } || true' EXIT
  (cd "$tier2/bin" && PELLOW_TEST_DPI=96 timeout 600 wine ./win32_tests.exe)
  # The dialogs, the icons and the banner again at 125, 150 and 200 %: Wine
  # has one DPI a process, read as it starts, so one run each.
  local dpi
  for dpi in 120 144 192; do
    echo "== the dialogs, icons and banner at $dpi dpi"
    (cd "$tier2" && pellow_set_dpi "$dpi")
    (cd "$tier2/bin" && PELLOW_TEST_DPI=$dpi timeout 600 wine ./win32_tests.exe \
      --gtest_filter='Templates/*:Banner.*:Icons/*:Display.*:Win32TrayIcons.*')
  done
  (cd "$tier2" && pellow_set_dpi 96)
  (cd "$tier2" && timeout 600 wine "$out/win32/tests/e2e/simras/simras_test.exe")
  # A few hundred differential sequences: the store the program keeps its
  # file with against the system's profile functions, each starting from
  # the same bytes. Each write of the store forces its file to disk: the
  # sequences' files go to a folder in memory where there is one.
  local scratch
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch=$(mktemp -d /dev/shm/pellow-diff-XXXXXX)
  else
    scratch=$tier2/scratch
    mkdir -p "$scratch"
  fi
  (cd "$tier2" && timeout 600 wine "$out/win32/profile_diff.exe" \
    --corpus "$(winepath -w "$root/tests/fuzz/corpus")" --seeds 1 300 --scratch "$(winepath -w "$scratch")")
  rm -rf "$scratch"
}

# The scenarios wait on the program's timers and windows most of the time
# (a scenario computes for a few seconds of its minute): one scenario a core
# would leave a machine of few cores idle, so at least six run at once.
e2e_jobs=${PELLOW_E2E_JOBS:-$(( jobs < 6 ? 6 : jobs ))}
end_to_end() {
  rm -rf "$out/e2e"
  PELLOW_E2E_TEMPLATE=$prefix bash "$root/tests/e2e/run.sh" --build "$out/win32" --jobs "$e2e_jobs" "$out/e2e"
}

package=$out/dist/Pellowdraxim-$(head -n 1 "$root/VERSION" | tr -d ' \r\t').zip
package_tests() {
  bash "$root/tests/package/run.sh" --build "$out/win32" --package "$package" "$out/package-test"
}

stage prefix make_prefix
echo "== build: the program and the end-to-end helpers"
bash "$root/scripts/build.sh" --werror e2e
echo "== size: the stripped program" && bash "$root/scripts/size.sh" "$out/win32" || failed+=("the program's size")
# No file of src/ includes a header of a folder above its own.
echo "== levels: scripts/check-levels.sh" && bash "$root/tests/levels/run.sh" || failed+=("the folders' levels")
# The package, by the command a user runs (its build finds the program
# built); the end-to-end scenario unpacks this one.
echo "== package: scripts/package.sh (log $logs/package-make.log)"
if bash "$root/scripts/package.sh" --out "$out/dist" >"$logs/package-make.log" 2>&1; then
  export PELLOW_PACKAGE=$package
  stage package package_tests
else
  tail -n 40 "$logs/package-make.log"
  echo "== the package FAILED (log $logs/package-make.log)"
  failed+=("the package")
fi
wine_ok=1
report --quiet prefix "the Wine prefix for the Windows runs" || wine_ok=0
[ $wine_ok = 1 ] && stage e2e end_to_end

# The other trees, one after another: each tree has every core while it
# builds, and its tests start as soon as it is built. The last two build
# together, beside the sanitized tests: the Release program has no tests to
# wait for, and fills the cores while the native tree configures and links.
stage --nice build-win32 bash "$root/scripts/build.sh" --werror win32
finished build-win32 && [ $wine_ok = 1 ] && stage wine-tests windows_tests
stage --nice build-fuzz bash "$root/scripts/build.sh" --werror fuzz
finished build-fuzz && stage --nice fuzz fuzz_smoke
stage --nice build-asan bash "$root/scripts/build.sh" --werror native-asan
finished build-asan && stage --nice asan sanitized_tests
stage --nice build-native bash "$root/scripts/build.sh" --werror native
stage --nice build-release bash "$root/scripts/build.sh" --werror win32-release
finished build-native && stage --nice unit native_tests

report --quiet build-win32 "build: the Windows tree's tests" || true
report --quiet build-fuzz "build: the fuzz targets" || true
report --quiet build-asan "build: the sanitized native tree" || true
report --quiet build-native "build: the native tree" || true
report --quiet build-release "build: the program in Release" || true
[ -n "${stage_pid[unit]:-}" ] && { report unit "1. unit tests (native)" || true; }
[ -n "${stage_pid[asan]:-}" ] && { report asan "1. unit tests (native, sanitized)" || true; }
[ -n "${stage_pid[fuzz]:-}" ] && { report fuzz "1. fuzz smoke of the settings file" || true; }
[ -n "${stage_pid[wine-tests]:-}" ] && { report wine-tests "2. Windows tests under Wine" || true; }
[ -n "${stage_pid[e2e]:-}" ] && { report e2e "3. end to end under Wine" || true; }
[ -n "${stage_pid[package]:-}" ] && { report package "the package" || true; }

trap - EXIT
echo "== test command: $(( $(date +%s) - begin )) s"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "every stage passed"
