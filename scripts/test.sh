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
#
# Stages that do not wait for each other overlap. The Wine prefix every Wine
# run copies is made once, while the Windows tree builds; the native trees
# build meanwhile at a lower priority (nice), on the cores the Windows build
# leaves idle. Once the Windows tree is built, tiers 2 and 3 start, and the
# native tests run beside them, again niced: the Wine runs wait on timers
# and windows far more than they compute, and keep the cores they need.
# Each stage's output is printed once it has ended, in the order above, with
# the time since the start; the full logs are in build/test-logs/. A failed
# Windows build ends the command at once; otherwise every stage runs even
# when another fails, and the command fails when any failed.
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

failed=()
# Waits for a stage and prints its output under its heading; with --quiet
# only a failed stage's output (the end of its log) is printed.
report() {
  local quiet=0 name heading rc
  [ "$1" = --quiet ] && { quiet=1; shift; }
  name=$1 heading=$2
  wait "${stage_pid[$name]}" || true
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

end_to_end() {
  rm -rf "$out/e2e"
  PELLOW_E2E_TEMPLATE=$prefix bash "$root/tests/e2e/run.sh" --build "$out/win32" "$out/e2e"
}

package=$out/dist/Pellowdraxim-$(head -n 1 "$root/VERSION" | tr -d ' \r\t').zip
package_tests() {
  bash "$root/tests/package/run.sh" --build "$out/win32" --package "$package" "$out/package-test"
}

stage prefix make_prefix
stage --nice native-build bash "$root/scripts/build.sh" native native-asan fuzz
echo "== build: the Windows tree (the native trees build beside it, log $logs/native-build.log)"
bash "$root/scripts/build.sh" win32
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

if [ $wine_ok = 1 ]; then
  stage e2e end_to_end
  stage wine-tests windows_tests
fi
if report --quiet native-build "build: the native trees"; then
  stage --nice unit native_tests
  stage --nice asan sanitized_tests
  stage --nice fuzz fuzz_smoke
  report unit "1. unit tests (native)" || true
  report asan "1. unit tests (native, sanitized)" || true
  report fuzz "1. fuzz smoke of the settings file" || true
fi
if [ $wine_ok = 1 ]; then
  report wine-tests "2. Windows tests under Wine" || true
  report e2e "3. end to end under Wine" || true
fi
[ -n "${stage_pid[package]:-}" ] && { report package "the package" || true; }

trap - EXIT
echo "== test command: $(( $(date +%s) - begin )) s"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "every stage passed"
