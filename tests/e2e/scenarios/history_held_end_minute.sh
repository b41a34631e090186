#!/usr/bin/env bash
# The end-minute hang-up while another program holds the call history open
# without sharing: no click is needed, the line goes down before anything is
# shown, once and with no failure reported; the notice is a balloon and the
# program runs on. The call's line, kept in the checkpoint, reaches the
# history at the next start once the file is free. The minute's wait is real.
# e2e-timeout: 200
. "$PELLOW_E2E_DIR/lib.sh"
. "$PELLOW_E2E_DIR/history_held.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_minute_window
# The watch dials in this minute and hangs up at the start of the next.
pellow_settings TimerFlag=1 ReDial=0 "StartHour=$PELLOW_H" "StartMin=$PELLOW_M" "EndHour=$PELLOW_H1" \
    "EndMin=$PELLOW_M1"
history_hold
pellow_start_program
pid=$PELLOW_PID
pellow_wait_tip 30 '会社 に接続中.*' || pellow_fail "the watch did not connect"
pellow_wait_calls 1 RasHangUpA 80 || pellow_fail "no hang-up at the end minute"
pellow_log "hung up at $(date +%H:%M:%S), end minute $PELLOW_H1:$PELLOW_M1"
history_hung_up_first "$pid"

pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 20 "$pid" || pellow_fail "still running after Exit"
pellow_let_go
[ "$(pellow_history | wc -l)" = 0 ] || pellow_fail "the held file took a line: $(pellow_history)"
pellow_settings TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99
pellow_start_program
pid=$PELLOW_PID
pellow_wait 10 pellow_history_lines 2 || pellow_fail "the kept line did not reach the history"
[ "$(pellow_history | sed -n 2p | cut -d, -f6)" = 終了時刻 ] || pellow_fail "the line: $(pellow_history | sed -n 2p)"
pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 20 "$pid" || pellow_fail "still running after Exit"
pellow_log "the kept line reached the history: $(pellow_history | sed -n 2p)"
