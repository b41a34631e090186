#!/usr/bin/env bash
# Exit (menu command 100) while a connection is up: the line is hung up
# before the program ends, and no line is left up.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_settings TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99
pellow_start_program
pid=$PELLOW_PID

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 20 '会社 に接続中.*' || pellow_fail "not connected"
[ "$(pellow_dial_result 1)" = 0 ] || pellow_fail "the dial did not connect: $(pellow_dial 1)"
handle=$(pellow_dial 1 | cut -d' ' -f6)
pellow_command 100 || pellow_fail "cannot post WM_COMMAND 100"
pellow_wait_pid 15 "$pid" || pellow_fail "still running 15 s after Exit"
pellow_calls RasHangUpA | grep -q "hconn=$handle -> 0 " || pellow_fail "the line $handle was not hung up"
# The line's own view: nothing is listed as up any more.
pellow_driver proc-count Pellowdraxim.exe | tr -d '\r' | grep -qx 0 || pellow_fail "a Pellowdraxim.exe is left"
pellow_log "hung up $handle and ended"
