#!/usr/bin/env bash
# At the end minute a dial first asks whether to connect anyway. A second
# double-click while that question is open asks nothing more and dials
# nothing: one question, answered OK, is followed a minute later by exactly
# one dial, which connects, with no failure report and the program running.
# The minute's wait is real.
# e2e-timeout: 200
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
# Both clicks must fall in the end minute: start early in a fresh one.
while [ "$(pellow_seconds_left)" -lt 45 ]; do sleep 0.5; done
pellow_minute_window
pellow_settings TimerFlag=0 ReDial=0 StartHour=99 StartMin=99 "EndHour=$PELLOW_H" "EndMin=$PELLOW_M"
pellow_log "end minute $PELLOW_H:$PELLOW_M"
pellow_start_program

question=$(printf '%s\n' Pellowdraxim '接続終了時間です、接続しますか？')
pellow_tray 515 || pellow_fail "cannot post the first double-click"
pellow_driver msgbox-text 10000 >box.raw || pellow_fail "no question at the end minute"
[ "$(tr -d '\r' <box.raw)" = "$question" ] || pellow_fail "the box reads: $(tr -d '\r' <box.raw | tr '\n' ' ')"
pellow_tray 515 || pellow_fail "cannot post the second double-click"
# Whatever the second click does, it has had its time once a second look finds the same.
sleep 2
[ "$(date +%-H:%-M)" = "$PELLOW_H:$PELLOW_M" ] || pellow_fail "the end minute was over before the second click was looked at"
boxes=$(pellow_driver count-windows '#32770' Pellowdraxim | tr -d '\r')
[ "$boxes" = 1 ] || pellow_fail "$boxes boxes are open after the second double-click"
[ "$(pellow_calls RasDialA | wc -l)" = 0 ] || pellow_fail "the second double-click dialled: $(pellow_dials | tr '\n' ';')"
pellow_log "one question after two double-clicks"

ok_at=$(pellow_now_ms)
pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
pellow_driver msgbox-gone 5000 || pellow_fail "OK did not close the question"
pellow_wait_calls 1 RasDialA 75 || pellow_fail "no dial within 75 s of OK"
waited=$(($(pellow_now_ms) - ok_at))
pellow_log "dialled $waited ms after OK"
[ "$waited" -ge 58000 ] || pellow_fail "dialled $waited ms after OK, before the minute's wait was over"
pellow_wait_dial 1 20 || pellow_fail "the dial has no outcome"
[ "$(pellow_dial_result 1)" = 0 ] || pellow_fail "the dial did not connect: $(pellow_dial 1)"
pellow_wait_tip 10 '会社 に接続中.*' || pellow_fail "not connected"
sleep 3
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "dialled more than once: $(pellow_dials | tr '\n' ';')"
[ "$(pellow_calls RasHangUpA | wc -l)" = 0 ] || pellow_fail "the line was hung up"
if pellow_driver msgbox-text 0 >box.txt; then pellow_fail "a box came up: $(cat box.txt)"; fi
kill -0 "$PELLOW_PID" 2>/dev/null || pellow_fail "the program ended"
pellow_log "one question, one dial, connected: $PELLOW_LAST_TIP"
