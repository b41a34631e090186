#!/usr/bin/env bash
# How quickly the program answers while it dials (not part of the pass/fail
# run): under Wine, with the simulated line busy five times (ReDial 1,
# ReCount 5, so each redial is preceded by a 15 s wait), two whole-process
# figures, each at rest (no dial) and during the wait before the first
# redial:
#   1. the time from a right-button press on the icon (the callback message
#      0x464 with 516, posted to the program's window as the tray posts it)
#      to the menu's window on screen, RUNS presses each; the menu is closed
#      with escape between presses; medians;
#   2. the time from Exit (WM_COMMAND 100, as the menu's 終了 sends it) to
#      the end of the program's process, EXIT_RUNS program starts each;
#      medians; and, for scale, the same for the minimal tray program
#      minitray.exe (what Wine itself takes to end a process with an icon).
# The driver posts and polls from inside the prefix (the performance
# counter), so the figures hold no start-up of the shell's commands. A
# press counts for the wait only when the line saw no dial while it was
# timed, and Exit only when the program ended before the first redial; the
# others are listed apart (a program that holds its thread for the whole
# dial answers only once the dial is over).
#
# usage: tests/e2e/measure_menu.sh [--build WIN32_BUILD_DIR] [RUNS] [WORK_DIR]
#   WIN32_BUILD_DIR defaults to $PELLOW_WIN32_BUILD; RUNS to 10; EXIT_RUNS
#   (environment) to 5; PELLOW_EXE overrides the program measured;
#   PELLOW_E2E_TEMPLATE, a finished prefix to copy in place of making one.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
die() { pellow_measure_fail "$@"; }
pellow_measure_args 10 "$@"
exit_runs=${EXIT_RUNS:-5}
exe=${PELLOW_EXE:-$build/Pellowdraxim.exe}
driver=$build/tests/e2e/driver.exe
mini=$build/tests/e2e/minitray.exe
simras=$build/tests/e2e/simras/rasapi32.dll
for f in "$exe" "$driver" "$mini" "$simras" "$here/../../docs/ErrorList.html"; do [ -f "$f" ] || die "missing $f"; done
[ "$exit_runs" -ge 1 ] 2>/dev/null || die "EXIT_RUNS must be a positive number"
pellow_measure_work
exec </dev/null

pellow_check_deps || die "missing tools"
pellow_ensure_locale || die "no Japanese locale"
export PELLOW_DLLOVERRIDES="rasapi32=n"
pellow_wine_env
pellow_home "$work/home"
trap 'pellow_kill_prefix "$work/prefix"; rm -rf "$work/prefix"; pellow_stop_display' EXIT
trap 'exit 130' INT TERM HUP
pellow_start_display "$work" || die "no display"
if [ -n "${PELLOW_E2E_TEMPLATE:-}" ]; then
    pellow_copy_prefix "$PELLOW_E2E_TEMPLATE" "$work/prefix" || die "cannot copy $PELLOW_E2E_TEMPLATE"
else
    PELLOW_PREFIX_LOG=$work/prefix.log pellow_make_prefix "$work/prefix" || die "cannot make the prefix"
fi

mkdir -p "$work/run"
cd "$work/run" || die "no run folder"
cp "$exe" Pellowdraxim.exe
cp "$mini" minitray.exe
cp "$simras" "$here/../../docs/ErrorList.html" .
export PELLOW_DRIVER=$driver
pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Dial]
Results=676,676,676,676,676,0
LINE
pellow_settings ReDial=1 ReCount=5 Parusu=0 TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99

# A fresh line and a fresh program; with "wait", dialled and in the wait
# before the first redial.
start() {
    rm -f simras.state simras.journal
    pellow_start ./Pellowdraxim.exe
    pellow_driver wait-window "$PELLOW_CLASS" "$PELLOW_TITLE" 30000 || die "no window: $(tail -n 3 driver.log)"
    pellow_driver wait-tray-icons 1 15000 || die "no tray icon"
    [ "$1" = wait ] || return 0
    pellow_tray 515 || die "cannot post the double-click"
    pellow_wait_tip 20 '会社 にリダイヤル待機中 1回目' || die "no wait before the first redial"
}
dials() { pellow_calls RasDialA | wc -l; }
# The timing commands wait as long as the program makes them: a program that
# holds its thread for the whole dial answers only once the dial is over,
# later than pellow_driver's own limit.
timed() { # FILE COMMAND...
    local file=$1
    shift
    timeout 300 wine "$PELLOW_DRIVER" "$@" </dev/null 2>>driver.log >"$file.raw" || return 1
    tr -d '\r' <"$file.raw" >>"$file"
    rm -f "$file.raw"
}
stop() {
    pellow_command 100 >/dev/null 2>&1
    pellow_wait_pid 120 "$PELLOW_PID" || die "the program did not end"
    pellow_driver wait-tray-icons 0 10000 || die "the icon stayed"
}
median() { # numbers, one a line
    sort -n | awk '{ a[NR] = $1 } END { if (NR) printf "%.1f", NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
show() { # LABEL FILE NOTE
    printf '%-22s median %8s   runs: %s%s\n' "$1" "$(median <"$2")" "$(tr -d '\r' <"$2" | tr '\n' ' ')" "$3"
}

echo "== right-button press to the menu on screen, $runs presses each (ms)"
rm -f menu-rest.txt menu-wait.txt
start rest
timed menu-rest.txt time-menu "$PELLOW_CLASS" "$PELLOW_TITLE" "$runs" 240000 ||
    die "timing the menu failed: $(tail -n 3 driver.log)"
pellow_tray 515 || die "cannot post the double-click"
pellow_wait_tip 20 '会社 にリダイヤル待機中 1回目' || die "no wait before the first redial"
# One press at a time: it fell within a wait when the line saw no dial while
# it was timed (the dials themselves take no time here) and the line was
# still busy (the sixth dial connects).
: >menu-outside.txt
for _ in $(seq 1 "$runs"); do
    before=$(dials)
    timed menu-one.txt time-menu "$PELLOW_CLASS" "$PELLOW_TITLE" 1 240000 ||
        die "timing the menu failed: $(tail -n 3 driver.log)"
    after=$(dials)
    if [ "$before" = "$after" ] && [ "$after" -lt 6 ]; then cat menu-one.txt >>menu-wait.txt; else
        echo "$(cat menu-one.txt) (dials $before to $after)" >>menu-outside.txt; fi
    rm -f menu-one.txt
done
touch menu-wait.txt
note=
[ -s menu-outside.txt ] && note="   not within a wait: $(tr '\n' ';' <menu-outside.txt)"
stop
show "at rest" menu-rest.txt ""
show "during a redial wait" menu-wait.txt "$note"

echo "== Exit (command 100) to the end of the process, $exit_runs starts each (ms)"
: >exit-rest.txt
: >exit-wait.txt
: >exit-minitray.txt
late=0
for _ in $(seq 1 "$exit_runs"); do
    pellow_start ./minitray.exe
    pellow_driver wait-tray-icons 1 30000 || die "no icon from minitray.exe"
    timed exit-minitray.txt time-exit MiniTrayWnd '*' 100 240000 || die "timing Exit failed: $(tail -n 3 driver.log)"
    pellow_wait_pid 20 "$PELLOW_PID" || die "minitray.exe did not end"
    pellow_driver wait-tray-icons 0 10000 || die "the icon stayed"
    start rest
    timed exit-rest.txt time-exit "$PELLOW_CLASS" "$PELLOW_TITLE" 100 240000 ||
        die "timing Exit failed: $(tail -n 3 driver.log)"
    pellow_wait_pid 20 "$PELLOW_PID" || die "the program did not end"
    pellow_driver wait-tray-icons 0 10000 || die "the icon stayed"
    start wait
    timed exit-wait.txt time-exit "$PELLOW_CLASS" "$PELLOW_TITLE" 100 240000 ||
        die "timing Exit failed: $(tail -n 3 driver.log)"
    pellow_wait_pid 20 "$PELLOW_PID" || die "the program did not end"
    [ "$(dials)" = 1 ] || late=$((late + 1))
    pellow_driver wait-tray-icons 0 10000 || die "the icon stayed"
done
note=
[ "$late" = 0 ] || note="   ($late of them ended only after the first wait)"
show "at rest" exit-rest.txt ""
show "during a redial wait" exit-wait.txt "$note"
show "minitray.exe at rest" exit-minitray.txt ""
echo "(raw figures: $work/run/menu-*.txt, $work/run/exit-*.txt)"
