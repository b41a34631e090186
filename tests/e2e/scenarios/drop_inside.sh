#!/usr/bin/env bash
# A line that drops inside the watch window is dialled again at once, with
# the watch off too: the dropped line is hung up, a second dial connects, no
# notice is shown and the tip counts a fresh meter.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Line]
DropAfterPolls=3,-1
LINE
pellow_hours_around
pellow_settings TimerFlag=0 ReDial=0 "StartHour=$PELLOW_START_H" StartMin=0 "EndHour=$PELLOW_END_H" EndMin=0
pellow_start_program

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_calls 2 RasDialA 30 || pellow_fail "the dropped line was not dialled again"
pellow_wait_dial 2 20 || pellow_fail "the second dial has no outcome"
order=$(pellow_course | tr '\n' ';')
[ "$order" = "dial 0312345670 0;hangup 0;dial 0312345670 0;" ] || pellow_fail "the line saw: $order"
pellow_wait_tip 15 '会社 に接続中  0時間 0分[ 0-9]{2}秒経過  約10円' || pellow_fail "no meter after the redial"
if pellow_driver msgbox-text 0 >box.txt; then pellow_fail "a notice came up: $(cat box.txt)"; fi
pellow_log "dialled again and connected, tip: $PELLOW_LAST_TIP"
