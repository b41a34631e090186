#!/usr/bin/env bash
# The demo of scripts/run.sh, as a new user meets it: with the demo's own
# line and settings, a double-click on the icon dials, finds the line busy,
# redials 15 s later and connects; the tip counts the meter; a second
# double-click hangs up.
# e2e-timeout: 120
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

rm -f Pellowdraxim.ini simras.ini
pellow_demo_files . || pellow_fail "cannot put the demo's files here"
pellow_start_program

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 15 '会社 にリダイヤル待機中 1回目' || pellow_fail "the demo's first dial was not busy"
pellow_log "tip: $PELLOW_LAST_TIP"
pellow_wait_tip 30 '会社 に接続中  0時間 0分[ 0-9]{2}秒経過  約10円' || pellow_fail "the demo's redial did not connect"
pellow_log "tip: $PELLOW_LAST_TIP"

pellow_tray 515 || pellow_fail "cannot post the second double-click"
pellow_wait_calls 2 RasHangUpA 10 || pellow_fail "the second double-click did not hang up"
pellow_wait_tip 10 未接続 || pellow_fail "the tip is '$PELLOW_LAST_TIP' after the hang-up"
summary=$(pellow_course | tr '\n' ';')
[ "$summary" = "dial 03123456700 676;hangup 0;dial 03123456701 0;hangup 0;" ] || pellow_fail "the line saw: $summary"
kill -0 "$PELLOW_PID" 2>/dev/null || pellow_fail "the program ended"
pellow_log "busy, redialled, connected, hung up: $summary"
