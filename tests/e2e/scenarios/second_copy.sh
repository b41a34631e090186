#!/usr/bin/env bash
# A second copy started while one runs ends by itself, silently, and leaves
# exactly one hidden window and one icon behind.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_start_program
first=$PELLOW_PID

pellow_start ./Pellowdraxim.exe
second=$PELLOW_PID
pellow_log "second copy, pid $second"
pellow_wait_pid 20 "$second" || pellow_fail "the second copy is still running after 20 s"
kill -0 "$first" 2>/dev/null || pellow_fail "the first copy ended too"

windows=$(pellow_driver count-windows "$PELLOW_CLASS" '*' | tr -d '\r')
[ "$windows" = 1 ] || pellow_fail "expected one window of class $PELLOW_CLASS, found '$windows'"
icons=$(pellow_driver tray-icons | tr -d '\r')
[ "$icons" = 1 ] || pellow_fail "expected one tray icon, found '$icons'"
procs=$(pellow_driver proc-count Pellowdraxim.exe | tr -d '\r')
[ "$procs" = 1 ] || pellow_fail "expected one Pellowdraxim.exe process, found '$procs'"
if pellow_driver msgbox-text 0 >box.txt; then
    pellow_fail "the second copy left a message: $(cat box.txt)"
fi
pellow_log "one window, one icon, one process, no message"
