#!/usr/bin/env bash
# Menu command 100 (Exit) ends the program: the icon goes, the window goes,
# the process ends and the single-instance mutex is released.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_start_program
pid=$PELLOW_PID
pellow_driver mutex-exists Pellowdraxim >/dev/null || pellow_fail "the mutex Pellowdraxim does not exist while running"

pellow_driver post "$PELLOW_CLASS" "$PELLOW_TITLE" 0x111 100 0 || pellow_fail "cannot post WM_COMMAND 100"
pellow_wait_pid 15 "$pid" || pellow_fail "still running 15 s after WM_COMMAND 100"
pellow_driver wait-gone "$PELLOW_CLASS" '*' 5000 || pellow_fail "the window is still there"
pellow_driver wait-tray-icons 0 5000 || pellow_fail "the icon is still in the tray"
if pellow_driver mutex-exists Pellowdraxim >/dev/null; then
    pellow_fail "the mutex Pellowdraxim still exists"
fi
procs=$(pellow_driver proc-count Pellowdraxim.exe | tr -d '\r')
[ "$procs" = 0 ] || pellow_fail "a Pellowdraxim.exe process is left: '$procs'"
pellow_log "ended: no window, no icon, no mutex, no process"
