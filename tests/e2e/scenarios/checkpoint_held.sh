#!/usr/bin/env bash
# A connect while another program holds the call's checkpoint
# Pellowdraxim.call open without sharing: the connect sound and the first
# program of the launch list come without a click, the notice is a balloon,
# no box waits, and the call's line still reaches the history at 切断.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

marker=${PELLOW_WIN32_BUILD:?}/tests/e2e/marker.exe
[ -f "$marker" ] || pellow_fail "no $marker"
cp "$marker" first.exe || pellow_fail "cannot copy the marker"
first="Z:${PWD//\//\\}\\first.exe"

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
# A connect sound that is not there ends at once, as a sound does that
# cannot be played; the list follows its end.
pellow_settings TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99 ProgFlag=1 'Sound=C:\no such\ring.wav' \
    '[ProgSet]' "1=$first" 'Time=0'
: >Pellowdraxim.call
pellow_hold Pellowdraxim.call 100000 "the checkpoint"
pellow_start_program
pid=$PELLOW_PID

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 30 '会社 に接続中.*' || pellow_fail "not connected"
started() { [ -f marker.log ] && [ "$(wc -l <marker.log)" -ge 1 ]; }
pellow_wait 15 started || pellow_fail "the first program did not start without a click"
if pellow_driver msgbox-text 0 >box.txt; then
    sed 's/^/    /' box.txt >&2
    pellow_fail "a box is open at the connect"
fi
pellow_read_text balloon-text 15000 balloon.txt || pellow_fail "no balloon about the checkpoint"
[ "$(cat balloon.txt)" = '通話中の記録ファイル Pellowdraxim.call に書き込めないため、通話中の接続を記録できませんでした。' ] ||
    pellow_fail "the balloon reads: $(cat balloon.txt)"
pellow_log "started $(cut -d' ' -f2- marker.log), told: $(cat balloon.txt)"

pellow_command 106 || pellow_fail "cannot post 切断"
pellow_wait_calls 1 RasHangUpA 10 || pellow_fail "not hung up"
pellow_wait 10 pellow_history_lines 2 || pellow_fail "no line for the call"
[ "$(pellow_history | sed -n 2p | cut -d, -f6)" = 切断 ] || pellow_fail "the line: $(pellow_history | sed -n 2p)"
kill -0 "$pid" 2>/dev/null || pellow_fail "the program ended"
[ ! -f Pellowdraxim.log ] || pellow_fail "a failure was logged"
pellow_let_go
pellow_command 100 || pellow_fail "cannot post Exit"
# The checkpoint could not be removed while it was held: that notice, still
# waiting its turn as a balloon when the icon goes, is shown as a box once
# the line is down.
pellow_read_text msgbox-text 5000 box.txt || pellow_fail "no box at exit"
grep -q 'Pellowdraxim.call' box.txt || pellow_fail "the box at exit: $(cat box.txt)"
pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
pellow_wait_pid 20 "$pid" || pellow_fail "still running after Exit"
