#!/usr/bin/env bash
# Runs every end-to-end scenario (scenarios/*.sh) against the Windows build
# under Wine, each in a fresh folder with a fresh copy of one prefix made for
# this run, and prints one line per scenario and a final "N passed, N failed".
#
# usage: tests/e2e/run.sh [--build WIN32_BUILD_DIR] [RUN_DIR]
#   WIN32_BUILD_DIR  the mingw build (default $PELLOW_WIN32_BUILD); it holds
#                    Pellowdraxim.exe, tests/e2e/driver.exe and the simulated
#                    dial-up DLL tests/e2e/simras/rasapi32.dll
#   RUN_DIR          where scenario folders, logs and screenshots go
#                    (default: a new folder from mktemp)
# Environment:
#   PELLOW_EXE               the program to test (default WIN32_BUILD_DIR/Pellowdraxim.exe)
#   PELLOW_SCREENSHOT_DIR    where screenshots go (default RUN_DIR)
#   PELLOW_E2E_ONLY          run only scenarios whose file name contains this
#   PELLOW_SCENARIO_TIMEOUT  seconds each scenario may take (default 120); a
#                            scenario that needs longer says so in a line
#                            "# e2e-timeout: SECONDS" of its own
#   PELLOW_KEEP=1            keep the prefixes (the template, and each scenario's
#                            even when it passed)
#   PELLOW_OWN_DISPLAY=1     start Xvfb even when $DISPLAY works
# Works without standard input and without a display (it starts Xvfb).
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${PELLOW_WIN32_BUILD:-}
run_dir=
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=${2:-}; shift 2 ;;
    --build=*) build=${1#--build=}; shift ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) run_dir=$1; shift ;;
    esac
done

die() { echo "e2e: $*" >&2; exit 2; }

[ -n "$build" ] || die "no build folder: pass --build DIR or set PELLOW_WIN32_BUILD"
build=$(cd "$build" 2>/dev/null && pwd) || die "no such build folder"
exe=${PELLOW_EXE:-$build/Pellowdraxim.exe}
driver=$build/tests/e2e/driver.exe
minitray=$build/tests/e2e/minitray.exe
[ -f "$exe" ] || die "missing $exe (build the Windows tree first)"
simras=$build/tests/e2e/simras/rasapi32.dll
errorlist=$here/../../docs/ErrorList.html
[ -f "$driver" ] || die "missing $driver"
[ -f "$simras" ] || die "missing $simras"
[ -f "$errorlist" ] || die "missing $errorlist"

if [ -z "$run_dir" ]; then
    run_dir=$(mktemp -d "${TMPDIR:-/tmp}/pellow-e2e.XXXXXX") || die "cannot make a run folder"
fi
mkdir -p "$run_dir" || die "cannot make $run_dir"
run_dir=$(cd "$run_dir" && pwd)
exec </dev/null

# shellcheck source=lib.sh
. "$here/lib.sh"

pellow_check_deps || die "missing tools"
pellow_ensure_locale || die "no Japanese locale"
pellow_wine_env
pellow_home "$run_dir/home"
template=$run_dir/template
cleanup() {
    pellow_kill_prefix "$template"
    [ "${PELLOW_KEEP:-0}" = 1 ] || rm -rf "$template"
    pellow_stop_display
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

echo "e2e: run folder $run_dir" >&2
pellow_start_display "$run_dir" || die "no display"
echo "e2e: making the template prefix" >&2
PELLOW_PREFIX_LOG=$run_dir/template.log pellow_make_prefix "$template" || die "cannot make the prefix (see $run_dir/template.log)"
pellow_kill_prefix "$template"
unset WINEPREFIX

export PELLOW_TEMPLATE_PREFIX=$template PELLOW_DRIVER=$driver PELLOW_MINITRAY=$minitray PELLOW_E2E_DIR=$here
export PELLOW_WIN32_BUILD=$build PELLOW_RUN_DIR=$run_dir
export PELLOW_SCREENSHOT_DIR=${PELLOW_SCREENSHOT_DIR:-$run_dir}
default_limit=${PELLOW_SCENARIO_TIMEOUT:-120}
# Every scenario gets the simulated line; one without a scenario file has an
# empty phonebook and no connection, as Wine's own stub.
export PELLOW_DLLOVERRIDES="rasapi32=n"

passed=0
failed=0
for script in "$here"/scenarios/*.sh; do
    [ -f "$script" ] || continue
    name=$(basename "$script" .sh)
    case $name in *"${PELLOW_E2E_ONLY:-}"*) ;; *) continue ;; esac
    dir=$run_dir/$name
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$exe" "$dir/Pellowdraxim.exe"
    cp "$simras" "$errorlist" "$dir/"
    limit=$(sed -n 's/^# e2e-timeout: *\([0-9][0-9]*\) *$/\1/p' "$script" | head -n1)
    limit=${limit:-$default_limit}
    start=$(pellow_now_ms)
    (cd "$dir" && timeout -k 10 "$limit" bash "$script") >"$dir/log.txt" 2>&1
    rc=$?
    pellow_kill_prefix "$dir/prefix"
    secs=$(( ($(pellow_now_ms) - start) / 1000 ))
    echo "e2e: $name took ${secs}s" >>"$dir/log.txt"
    if [ $rc -eq 0 ]; then
        passed=$((passed + 1))
        echo "PASS $name"
        [ "${PELLOW_KEEP:-0}" = 1 ] || rm -rf "$dir/prefix"
    else
        failed=$((failed + 1))
        [ $rc -eq 124 ] && echo "e2e: $name ran out of its ${limit}s" >>"$dir/log.txt"
        echo "FAIL $name"
        echo "e2e: $name failed after ${secs}s; log $dir/log.txt" >&2
        tail -n 15 "$dir/log.txt" | sed 's/^/    /' >&2
    fi
done

echo "$passed passed, $failed failed"
[ $failed -eq 0 ] && [ $passed -gt 0 ]
