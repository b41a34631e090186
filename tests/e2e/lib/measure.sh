# shellcheck shell=bash
# The command line and work folder of the measurements (measure.sh,
# measure_menu.sh). Part of lib.sh, which sources it.
#
#   pellow_measure_args RUNS ARG...  read the command line [--build DIR] [RUNS]
#                                [WORK_DIR] (-h prints the calling script's head):
#                                sets build (absolute; default $PELLOW_WIN32_BUILD),
#                                runs (default RUNS, checked positive) and work.
#   pellow_measure_work          make work (default a new mktemp folder), absolute.
#   pellow_measure_fail MESSAGE  say what is wrong and end the measurement (exit 2).

pellow_measure_fail() { echo "measure: $*" >&2; exit 2; }

# shellcheck disable=SC2034 # the measurements read build, runs and work
pellow_measure_args() {
    runs=$1
    shift
    build=${PELLOW_WIN32_BUILD:-}
    work=
    while [ $# -gt 0 ]; do
        case $1 in
        --build) build=${2:-}; shift 2 ;;
        --build=*) build=${1#--build=}; shift ;;
        -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0"; exit 0 ;;
        *)
            if [ "$1" -eq "$1" ] 2>/dev/null && [ -z "$work" ]; then runs=$1; else work=$1; fi
            shift
            ;;
        esac
    done
    [ -n "$build" ] || pellow_measure_fail "no build folder: pass --build DIR or set PELLOW_WIN32_BUILD"
    build=$(cd "$build" 2>/dev/null && pwd) || pellow_measure_fail "no such build folder"
    [ "$runs" -ge 1 ] 2>/dev/null || pellow_measure_fail "RUNS must be a positive number"
}

# Made only once the measurement has checked that it has what it needs.
pellow_measure_work() {
    [ -n "$work" ] || work=$(mktemp -d "${TMPDIR:-/tmp}/pellow-measure.XXXXXX")
    mkdir -p "$work" || pellow_measure_fail "cannot make $work"
    work=$(cd "$work" && pwd)
}
