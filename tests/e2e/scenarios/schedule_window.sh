#!/usr/bin/env bash
# The schedule, with the watch on and a window of one minute that starts
# now: the first tick dials, and at the end minute the line is hung up, the
# tip says 未接続, and nothing is dialled again; ShutDown 0 keeps the program
# running.
# e2e-timeout: 150
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_minute_window
window=$(printf '%d:%02d-%d:%02d' "$PELLOW_H" "$PELLOW_M" "$PELLOW_H1" "$PELLOW_M1")
pellow_settings TimerFlag=1 ShutDown=0 ReDial=0 "StartHour=$PELLOW_H" "StartMin=$PELLOW_M" "EndHour=$PELLOW_H1" \
    "EndMin=$PELLOW_M1"
pellow_log "watch window $window"
pellow_start_program

pellow_wait_calls 1 RasDialA 10 || pellow_fail "no scheduled dial within 10 s"
pellow_wait_dial 1 20 || pellow_fail "the scheduled dial has no outcome"
[ "$(pellow_dial_result 1)" = 0 ] || pellow_fail "the scheduled dial did not connect: $(pellow_dial 1)"
pellow_wait_tip 10 '会社 に接続中.*' || pellow_fail "not connected"
pellow_log "dialled by the schedule: $PELLOW_LAST_TIP"

pellow_wait_calls 1 RasHangUpA $(($(pellow_seconds_left) + 15)) || pellow_fail "no hang-up at the end minute"
at=$(date +%-H:%M)
[ "$at" = "$(printf '%d:%02d' "$PELLOW_H1" "$PELLOW_M1")" ] || pellow_fail "hung up at $at, not in the end minute of $window"
pellow_calls RasHangUpA | grep -q -- '-> 0 ' || pellow_fail "the hang-up failed"
pellow_wait_tip 10 未接続 || pellow_fail "the tip is '$PELLOW_LAST_TIP' after the end-minute hang-up"
pellow_log "hung up at $at"

# The rest of the end minute, and the minute after, lie outside the window.
sleep 3
kill -0 "$PELLOW_PID" 2>/dev/null || pellow_fail "the program ended"
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "dialled again after the end minute"
if pellow_driver msgbox-text 0 >box.txt; then pellow_fail "a notice came up: $(cat box.txt)"; fi
pellow_log "no second dial, still running"
