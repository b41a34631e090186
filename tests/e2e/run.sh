#!/usr/bin/env bash
# Runs every end-to-end scenario (scenarios/*.sh) against the Windows build
# under Wine, each in a fresh folder with a fresh copy of one prefix made for
# this run, and prints one line per scenario and a final "N passed, N failed".
#
# usage: tests/e2e/run.sh [--build WIN32_BUILD_DIR] [--jobs N] [RUN_DIR]
#   WIN32_BUILD_DIR  the mingw build (default $PELLOW_WIN32_BUILD); it holds
#                    Pellowdraxim.exe, tests/e2e/driver.exe and the simulated
#                    dial-up DLL tests/e2e/simras/rasapi32.dll
#   RUN_DIR          where scenario folders, logs and screenshots go
#                    (default: a new folder from mktemp)
#   --jobs N         scenarios run at once (default $PELLOW_E2E_JOBS, or one per
#                    core the run may use); each of several gets its own Xvfb.
#                    The lines come in the scenarios' name order whatever the
#                    number, the longest scenarios (by their last time, kept in
#                    WIN32_BUILD_DIR/e2e-durations.txt) start first.
# Environment:
#   PELLOW_EXE               the program to test (default WIN32_BUILD_DIR/Pellowdraxim.exe)
#   PELLOW_SCREENSHOT_DIR    where screenshots go (default RUN_DIR)
#   PELLOW_E2E_ONLY          run only scenarios whose file name contains this
#   PELLOW_SCENARIO_TIMEOUT  seconds each scenario may take (default 120); a
#                            scenario that needs longer says so in a line
#                            "# e2e-timeout: SECONDS" of its own
#   PELLOW_PACKAGE           the package the package scenario unpacks (default:
#                            one made from WIN32_BUILD_DIR by scripts/package.sh)
#   PELLOW_E2E_TEMPLATE      a finished prefix (pellow_make_prefix) to copy for
#                            each scenario in place of making one for this run
#   PELLOW_KEEP=1            keep the prefixes (the template, and each scenario's
#                            even when it passed)
#   PELLOW_OWN_DISPLAY=1     start Xvfb even when $DISPLAY works (with one job;
#                            several jobs always start their own)
# Works without standard input and without a display (it starts Xvfb).
# Needs bash 5.1 or later (wait -n -p).
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${PELLOW_WIN32_BUILD:-}
run_dir=
jobs=${PELLOW_E2E_JOBS:-$(nproc 2>/dev/null || echo 2)}
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=${2:-}; shift 2 ;;
    --build=*) build=${1#--build=}; shift ;;
    --jobs) jobs=${2:-}; shift 2 ;;
    --jobs=*) jobs=${1#--jobs=}; shift ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1' "${BASH_SOURCE[0]}"; exit 0 ;;
    *) run_dir=$1; shift ;;
    esac
done

die() { echo "e2e: $*" >&2; exit 2; }

[ "$jobs" -ge 1 ] 2>/dev/null || die "--jobs needs a positive number"
[ -n "$build" ] || die "no build folder: pass --build DIR or set PELLOW_WIN32_BUILD"
build=$(cd "$build" 2>/dev/null && pwd) || die "no such build folder"
exe=${PELLOW_EXE:-$build/Pellowdraxim.exe}
driver=$build/tests/e2e/driver.exe
minitray=$build/tests/e2e/minitray.exe
[ -f "$exe" ] || die "missing $exe (build the Windows tree first)"
simras=$build/tests/e2e/simras/rasapi32.dll
# The build puts the list beside the program; the scenarios take that copy.
errorlist=$build/ErrorList.html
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

# Every scenario has its own folder, prefix (so its own Wine server, tray
# and services) and, when several run at once, its own Xvfb: keys, the
# pointer and screenshots go to a display, so two scenarios must never
# share one. A run of one job uses the run's one display (a desktop's,
# when one answers).
scenarios=()
for script in "$here"/scenarios/*.sh; do
    [ -f "$script" ] || continue
    name=$(basename "$script" .sh)
    case $name in *"${PELLOW_E2E_ONLY:-}"*) ;; *) continue ;; esac
    scenarios+=("$name")
done
[ ${#scenarios[@]} -gt 0 ] || die "no scenario matches '${PELLOW_E2E_ONLY:-}'"
[ "$jobs" -gt ${#scenarios[@]} ] && jobs=${#scenarios[@]}
own_displays=1
[ "$jobs" -eq 1 ] && own_displays=0

default_limit=${PELLOW_SCENARIO_TIMEOUT:-120}

# A prefix made by the caller (the test command makes one for all its Wine
# runs) is only copied, never changed or removed.
own_template=1
template=$run_dir/template
if [ -n "${PELLOW_E2E_TEMPLATE:-}" ]; then
    template=$(cd "$PELLOW_E2E_TEMPLATE" 2>/dev/null && pwd) || die "no such prefix $PELLOW_E2E_TEMPLATE"
    [ -f "$template/system.reg" ] || die "$template is no finished Wine prefix"
    own_template=0
fi
cleanup() {
    if [ $own_template = 1 ]; then
        pellow_kill_prefix "$template"
        [ "${PELLOW_KEEP:-0}" = 1 ] || rm -rf "$template"
    fi
    pellow_stop_display
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

echo "e2e: run folder $run_dir, $jobs scenario(s) at once" >&2
if [ $own_template = 1 ] || [ $own_displays = 0 ]; then
    pellow_start_display "$run_dir" || die "no display"
fi
if [ $own_template = 1 ]; then
    echo "e2e: making the template prefix" >&2
    PELLOW_PREFIX_LOG=$run_dir/template.log pellow_make_prefix "$template" || die "cannot make the prefix (see $run_dir/template.log)"
    pellow_kill_prefix "$template"
    unset WINEPREFIX
fi

# The package scenario unpacks a package: the one given, or one made now
# from the program of this build (a few seconds: strip and zip).
if [ -z "${PELLOW_PACKAGE:-}" ] && [[ " ${scenarios[*]} " == *" package_"* ]]; then
    bash "$here/../../scripts/package.sh" --no-build --build "$build" --out "$run_dir/package" \
        >"$run_dir/package.log" 2>&1 || die "cannot make the package (see $run_dir/package.log)"
    PELLOW_PACKAGE=$(ls "$run_dir"/package/Pellowdraxim-*.zip)
fi
export PELLOW_PACKAGE=${PELLOW_PACKAGE:-}

export PELLOW_TEMPLATE_PREFIX=$template PELLOW_DRIVER=$driver PELLOW_MINITRAY=$minitray PELLOW_E2E_DIR=$here
export PELLOW_WIN32_BUILD=$build PELLOW_RUN_DIR=$run_dir
export PELLOW_SCREENSHOT_DIR=${PELLOW_SCREENSHOT_DIR:-$run_dir}
# Every scenario gets the simulated line; one without a scenario file has an
# empty phonebook and no connection, as Wine's own stub.
export PELLOW_DLLOVERRIDES="rasapi32=n"

# The longest scenarios start first, so the run ends soon after its longest
# one: each scenario's time in the last run of this build folder, or, the
# first time, the limit it declares.
durations=$build/e2e-durations.txt
declare -A expected=()
if [ -f "$durations" ]; then
    while read -r name secs; do expected[$name]=$secs; done <"$durations"
fi
limit_of() {
    local limit
    limit=$(sed -n 's/^# e2e-timeout: *\([0-9][0-9]*\) *$/\1/p' "$here/scenarios/$1.sh" | head -n1)
    echo "${limit:-$default_limit}"
}
mapfile -t queue < <(for name in "${scenarios[@]}"; do
    printf '%s %s\n' "${expected[$name]:-$(limit_of "$name")}" "$name"
done | sort -k1,1nr -k2,2 | cut -d' ' -f2)

# One scenario, in the background: its result goes to its folder's
# result.txt ("RC SECONDS LIMIT"), its output to log.txt.
run_scenario() {
    local name=$1 script=$here/scenarios/$1.sh dir=$run_dir/$1 limit start rc secs tpid=
    limit=$(limit_of "$name")
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$exe" "$dir/Pellowdraxim.exe"
    cp "$simras" "$errorlist" "$dir/"
    # The run's own Xvfb, when there is one, is not this scenario's to stop.
    # shellcheck disable=SC2034 # pellow_stop_display reads it
    PELLOW_XVFB_PID=
    trap '[ -n "$tpid" ] && kill -TERM "$tpid" 2>/dev/null; pellow_kill_prefix "$dir/prefix"; pellow_stop_display; exit 130' TERM INT HUP
    start=$(pellow_now_ms)
    if [ "$own_displays" = 1 ]; then
        PELLOW_OWN_DISPLAY=1 pellow_start_display "$dir" 2>>"$dir/log.txt" || {
            echo "e2e: no display for $name" >>"$dir/log.txt"
            echo "1 0 $limit" >"$dir/result.txt"
            return
        }
    fi
    (cd "$dir" && exec timeout -k 10 "$limit" bash "$script") >>"$dir/log.txt" 2>&1 &
    tpid=$!
    wait "$tpid"
    rc=$?
    tpid=
    pellow_kill_prefix "$dir/prefix"
    # A passed scenario's prefix goes at once, not when its turn to be shown
    # comes: some 300 MB each, and a run of many jobs would otherwise hold
    # most of them at the same time.
    [ "$rc" -eq 0 ] && [ "${PELLOW_KEEP:-0}" != 1 ] && rm -rf "$dir/prefix"
    [ "$own_displays" = 1 ] && pellow_stop_display
    secs=$(( ($(pellow_now_ms) - start) / 1000 ))
    echo "e2e: $name took ${secs}s" >>"$dir/log.txt"
    echo "$rc $secs $limit" >"$dir/result.txt"
}

declare -A running=()  # pid -> scenario
stop_running() {
    local pid
    for pid in "${!running[@]}"; do kill -TERM "$pid" 2>/dev/null; done
    for pid in "${!running[@]}"; do wait "$pid" 2>/dev/null; done
    running=()
}
trap 'stop_running; cleanup' EXIT

passed=0
failed=0
shown=0
# Results are printed in the scenarios' own (name) order, each as soon as it
# and every one before it has ended.
show_ready() {
    local name dir rc secs limit
    while [ $shown -lt ${#scenarios[@]} ]; do
        name=${scenarios[$shown]}
        dir=$run_dir/$name
        [ -f "$dir/result.txt" ] || return 0
        read -r rc secs limit <"$dir/result.txt"
        shown=$((shown + 1))
        if [ "$rc" -eq 0 ]; then
            passed=$((passed + 1))
            echo "PASS $name"
        else
            failed=$((failed + 1))
            [ "$rc" -eq 124 ] && echo "e2e: $name ran out of its ${limit}s" >>"$dir/log.txt"
            echo "FAIL $name"
            echo "e2e: $name failed after ${secs}s; log $dir/log.txt" >&2
            tail -n 15 "$dir/log.txt" | sed 's/^/    /' >&2
        fi
    done
}

for name in "${scenarios[@]}"; do rm -f "$run_dir/$name/result.txt"; done
next=0
while [ $next -lt ${#queue[@]} ] || [ ${#running[@]} -gt 0 ]; do
    while [ $next -lt ${#queue[@]} ] && [ ${#running[@]} -lt "$jobs" ]; do
        run_scenario "${queue[$next]}" &
        running[$!]=${queue[$next]}
        next=$((next + 1))
    done
    ended=
    wait -n -p ended "${!running[@]}"
    [ -n "$ended" ] && unset "running[$ended]"
    show_ready
done
show_ready

# What each scenario took when it passed, for the order of the next run (a
# failed one may have ended early or run out of its time).
for name in "${scenarios[@]}"; do
    read -r rc secs _ <"$run_dir/$name/result.txt" && [ "$rc" = 0 ] && expected[$name]=$secs
done
for name in "${!expected[@]}"; do echo "$name ${expected[$name]}"; done | sort >"$durations.tmp" &&
    mv "$durations.tmp" "$durations"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ] && [ $passed -gt 0 ]
