#!/usr/bin/env bash
# Two whole-process measurements of the Windows build (not part of the
# pass/fail run):
#   1. the size in bytes of Pellowdraxim.exe once stripped (and, for scale,
#      of the minimal tray program minitray.exe);
#   2. the time from asking Wine for the process to its icon appearing in
#      Wine's tray, for Pellowdraxim.exe and for minitray.exe, started in
#      turn in one prefix, RUNS times each after one warm-up round that is
#      not counted; medians and their ratio.
# The driver starts each program with CreateProcess and polls the tray for
# the icon's window, so both programs pay the same for Wine and the tray.
#
# usage: tests/e2e/measure.sh [--build WIN32_BUILD_DIR] [RUNS] [WORK_DIR]
#   WIN32_BUILD_DIR defaults to $PELLOW_WIN32_BUILD; RUNS to 5;
#   PELLOW_EXE overrides the program measured.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${PELLOW_WIN32_BUILD:-}
runs=5
work=
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=${2:-}; shift 2 ;;
    --build=*) build=${1#--build=}; shift ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1' "${BASH_SOURCE[0]}"; exit 0 ;;
    *)
        if [ "$1" -eq "$1" ] 2>/dev/null && [ -z "$work" ]; then runs=$1; else work=$1; fi
        shift
        ;;
    esac
done
die() { echo "measure: $*" >&2; exit 2; }
[ -n "$build" ] || die "no build folder: pass --build DIR or set PELLOW_WIN32_BUILD"
build=$(cd "$build" 2>/dev/null && pwd) || die "no such build folder"
exe=${PELLOW_EXE:-$build/Pellowdraxim.exe}
mini=$build/tests/e2e/minitray.exe
driver=$build/tests/e2e/driver.exe
for f in "$exe" "$mini" "$driver"; do [ -f "$f" ] || die "missing $f"; done
[ "$runs" -ge 1 ] 2>/dev/null || die "RUNS must be a positive number"

[ -n "$work" ] || work=$(mktemp -d "${TMPDIR:-/tmp}/pellow-measure.XXXXXX")
mkdir -p "$work" || die "cannot make $work"
work=$(cd "$work" && pwd)
exec </dev/null

# shellcheck source=lib.sh
. "$here/lib.sh"

echo "== size"
i686-w64-mingw32-strip -o "$work/Pellowdraxim.stripped.exe" "$exe" || die "strip failed"
i686-w64-mingw32-strip -o "$work/minitray.stripped.exe" "$mini" || die "strip failed"
printf 'Pellowdraxim.exe  %d bytes stripped (%d as built)\n' \
    "$(stat -c %s "$work/Pellowdraxim.stripped.exe")" "$(stat -c %s "$exe")"
printf 'minitray.exe      %d bytes stripped\n' "$(stat -c %s "$work/minitray.stripped.exe")"

pellow_check_deps || die "missing tools"
pellow_ensure_locale || die "no Japanese locale"
pellow_wine_env
pellow_home "$work/home"
trap 'pellow_kill_prefix "$work/prefix"; rm -rf "$work/prefix"; pellow_stop_display' EXIT
trap 'exit 130' INT TERM HUP
pellow_start_display "$work" || die "no display"
PELLOW_PREFIX_LOG=$work/prefix.log pellow_make_prefix "$work/prefix" || die "cannot make the prefix"

mkdir -p "$work/run"
cd "$work/run" || die "no run folder"
cp "$exe" Pellowdraxim.exe
cp "$mini" minitray.exe
export PELLOW_DRIVER=$driver

echo "== start to icon, $runs runs each after one warm-up round (ms)"
pellow_driver time-icon $((runs + 1)) Pellowdraxim.exe minitray.exe >times.tsv ||
    die "timing failed: $(cat driver.log)"
tr -d '\r' <times.tsv | awk -F'\t' '
    $1 > 1 { t[$2] = t[$2] " " $3; n[$2]++ }
    function median(list,   a, k, i, j, x) {
        k = split(list, a, " ")
        for (i = 2; i <= k; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
        for (p in t) { m[p] = median(t[p]); printf "%-17s median %7.1f   runs:%s\n", p, m[p], t[p] }
        if (m["minitray.exe"] > 0)
            printf "ratio Pellowdraxim/minitray %.2f\n", m["Pellowdraxim.exe"] / m["minitray.exe"]
    }'
echo "(raw times: $work/run/times.tsv)"
