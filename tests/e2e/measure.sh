#!/usr/bin/env bash
# Three whole-process measurements of the Windows build (not part of the
# pass/fail run), each against the minimal tray program minitray.exe:
#   1. the size in bytes of Pellowdraxim.exe once stripped (and, for scale,
#      of minitray.exe);
#   2. the time from asking Wine for the process to its icon appearing in
#      Wine's tray, for Pellowdraxim.exe and for minitray.exe, started in
#      turn in one prefix, RUNS times each after one warm-up round that is
#      not counted; medians and their ratio;
#   3. the resident memory of each program once its icon is up and it has
#      been idle for SETTLE seconds, as many rounds; medians and their ratios.
# The driver starts each program with CreateProcess and polls the tray for
# the icon's window, so both programs pay the same for Wine and the tray.
#
# Memory is read from the Unix side, /proc/PID/smaps_rollup of the process
# that runs the program (Wine runs each Windows process in a Unix process
# of its own, the one `wine PROGRAM` starts). Under Wine the Windows figures
# (a working set through psapi) are made from these same counters, so the
# source is read directly, and it splits what Windows would merge:
#   rss      every page the process has in memory, Wine's own libraries too;
#   pss      the same with each shared page divided among its sharers;
#   private  pages no other process shares (its heap, stack, written data):
#            what this program alone costs the machine.
# Both programs run in turn in the same prefix, so Wine's part is the same
# for each and the ratios show the program's own weight.
#
# usage: tests/e2e/measure.sh [--build WIN32_BUILD_DIR] [RUNS] [WORK_DIR]
#   WIN32_BUILD_DIR defaults to $PELLOW_WIN32_BUILD; RUNS to 5;
#   PELLOW_EXE overrides the program measured; PELLOW_SETTLE (seconds, default
#   2) is how long each program idles with its icon up before its memory is read.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
die() { pellow_measure_fail "$@"; }
pellow_measure_args 5 "$@"
exe=${PELLOW_EXE:-$build/Pellowdraxim.exe}
mini=$build/tests/e2e/minitray.exe
driver=$build/tests/e2e/driver.exe
for f in "$exe" "$mini" "$driver"; do [ -f "$f" ] || die "missing $f"; done
settle=${PELLOW_SETTLE:-2}
pellow_measure_work
exec </dev/null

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

echo "== resident memory with the icon up, idle ${settle} s, $runs runs each after one warm-up round (kB)"
# Rss, Pss and the private pages of one Unix process, in kB.
memory_of() {
    awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Private_(Clean|Dirty):/ { v += $2 }
        END { if (r == "") exit 1; print r "\t" p "\t" v }' "/proc/$1/smaps_rollup" 2>/dev/null
}
: >memory.tsv
for round in $(seq 1 $((runs + 1))); do
    for prog in Pellowdraxim.exe minitray.exe; do
        case $prog in
        Pellowdraxim.exe) class=$PELLOW_CLASS ;;
        *) class=MiniTrayWnd ;;
        esac
        pellow_driver wait-tray-icons 0 10000 || die "the tray is not empty before $prog"
        pellow_start "./$prog"
        pid=$PELLOW_PID
        pellow_driver wait-tray-icons 1 30000 || die "no icon from $prog: $(cat driver.log)"
        sleep "$settle"
        # The Unix process must be the Windows program itself, not a launcher.
        tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qiF "$prog" ||
            die "process $pid does not run $prog: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
        m=$(memory_of "$pid") || die "cannot read the memory of $prog (process $pid)"
        printf '%d\t%s\t%s\n' "$round" "$prog" "$m" >>memory.tsv
        # Ended the way a user ends it: its exit command (menu command 100).
        pellow_driver post "$class" '*' 0x111 100 0 || die "cannot ask $prog to end"
        pellow_wait_pid 20 "$pid" || die "$prog did not end"
    done
done
awk -F'\t' '
    $1 > 1 { r[$2] = r[$2] " " $3; p[$2] = p[$2] " " $4; v[$2] = v[$2] " " $5 }
    function median(list,   a, k, i, j, x) {
        k = split(list, a, " ")
        for (i = 2; i <= k; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
        for (q in r) {
            mr[q] = median(r[q]); mp[q] = median(p[q]); mv[q] = median(v[q])
            printf "%-17s median rss %7.0f  pss %7.0f  private %7.0f\n", q, mr[q], mp[q], mv[q]
        }
        a = "Pellowdraxim.exe"; b = "minitray.exe"
        if (mr[b] > 0 && mp[b] > 0 && mv[b] > 0)
            printf "ratio Pellowdraxim/minitray  rss %.2f  pss %.2f  private %.2f\n", mr[a] / mr[b], mp[a] / mp[b], mv[a] / mv[b]
    }' memory.tsv
echo "(raw figures: $work/run/memory.tsv)"
