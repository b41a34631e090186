#!/usr/bin/env bash
# 切断 while another program holds the call history open without sharing:
# the line is hung up before anything is shown, once and with no failure
# reported; the notice is a balloon, the program runs on, and the call's
# line reaches the history with the next call once the file is free. Until
# then 接続履歴 says that a line waits to be saved.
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
pellow_settings TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99
history_hold
pellow_start_program
pid=$PELLOW_PID

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 30 '会社 に接続中.*' || pellow_fail "not connected"
sleep 2
pellow_command 106 || pellow_fail "cannot post 切断"
history_hung_up_first "$pid"

pellow_let_go
hist='接続履歴'
unsaved_line() {
    pellow_command 111 || pellow_fail "cannot post 接続履歴"
    pellow_driver dlg-wait "$hist" 15000 || pellow_fail "no dialog $hist"
    pellow_driver dlg-get "$hist" 1130 | tr -d '\r'
    pellow_driver dlg-press "$hist" 2 || pellow_fail "cannot close $hist"
    pellow_driver dlg-gone "$hist" 10000 || pellow_fail "$hist stays open"
}
[ "$(unsaved_line)" = 'まだ保存されていない接続の記録があります。' ] || pellow_fail "$hist does not say a line waits"
pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 30 '会社 に接続中.*' || pellow_fail "not connected again"
pellow_command 106 || pellow_fail "cannot post 切断"
pellow_wait_calls 2 RasHangUpA 10 || pellow_fail "the second call was not hung up"
pellow_wait 10 pellow_history_lines 3 || pellow_fail "the history has: $(pellow_history | tr '\n' ';')"
[ "$(pellow_history | sed -n 2p | cut -d, -f6)" = 切断 ] || pellow_fail "first line: $(pellow_history | sed -n 2p)"
[ "$(pellow_history | sed -n 3p | cut -d, -f6)" = 切断 ] || pellow_fail "second line: $(pellow_history | sed -n 3p)"
[ ! -f Pellowdraxim.call ] || pellow_fail "a checkpoint is left once both lines are written"
[ -z "$(unsaved_line)" ] || pellow_fail "$hist still says a line waits"
pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 20 "$pid" || pellow_fail "still running after Exit"
pellow_log "both calls in the history: $(pellow_history | sed -n '2,3p' | tr '\n' ';')"
