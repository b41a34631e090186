#!/usr/bin/env bash
# At the end minute with ShutDown 1 the program hangs the line up and then
# asks the system to shut down, closing every program: under Wine that ends
# every process of the prefix (this scenario's own), the program, the tray
# and the services alike, right after the hang-up. The connection is one
# that is up at start, in the end minute itself, so the first tick acts.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
[Connection1]
Entry=会社
LINE
pellow_minute_window
pellow_settings TimerFlag=1 ShutDown=1 "StartHour=$PELLOW_H0" "StartMin=$PELLOW_M0" "EndHour=$PELLOW_H" "EndMin=$PELLOW_M"
pellow_log "watch window $PELLOW_H0:$PELLOW_M0-$PELLOW_H:$PELLOW_M, now in its end minute"
pellow_start ./Pellowdraxim.exe
pid=$PELLOW_PID
pellow_log "started Pellowdraxim.exe, pid $pid"

pellow_wait_calls 1 RasHangUpA 30 || pellow_fail "no hang-up at the end minute"
pellow_calls RasHangUpA | grep -q -- '-> 0 ' || pellow_fail "the hang-up failed"
pellow_log "hung up: $(pellow_calls RasHangUpA)"
pellow_wait_pid 15 "$pid" || pellow_fail "the program still runs 15 s after the end-minute hang-up"
# The server of a prefix ends once no process of it is left.
timeout 20 wineserver -w || pellow_fail "processes of the prefix are still running"
[ "$(pellow_calls RasDialA | wc -l)" = 0 ] || pellow_fail "the program dialled"
pellow_log "the program and every process of the prefix ended"
