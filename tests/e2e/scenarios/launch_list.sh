#!/usr/bin/env bash
# After a double-click dial connects, the launch list starts its two
# programs in order, Time seconds apart: the first from the scenario folder,
# the second from a folder whose name holds a space and Japanese (with 表 and
# ソ, whose second byte in Shift-JIS is a backslash's). Then the line drops
# inside the watch window: it is dialled again, and nothing is started again.
# e2e-timeout: 150
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

marker=${PELLOW_WIN32_BUILD:?}/tests/e2e/marker.exe
[ -f "$marker" ] || pellow_fail "no $marker"
far='表示 ソフト'
mkdir -p "$far" || pellow_fail "cannot make the folder $far"
cp "$marker" first.exe && cp "$marker" "$far/second.exe" || pellow_fail "cannot copy the markers"
# Wine's drive Z: is the Unix root.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
first=$(winpath "$PWD/first.exe")
second=$(winpath "$PWD/$far/second.exe")
pause=3

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Line]
DropAfterPolls=10,-1
LINE
pellow_hours_around
pellow_settings TimerFlag=0 ReDial=0 ProgFlag=1 "StartHour=$PELLOW_START_H" StartMin=0 "EndHour=$PELLOW_END_H" EndMin=0 \
    '[ProgSet]' "1=$first" "2=$second" "Time=$pause"
pellow_start_program

started() { [ -f marker.log ] && [ "$(wc -l <marker.log)" -ge "$1" ]; }
pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_calls 1 RasDialA 20 || pellow_fail "no dial within 20 s"
pellow_wait 20 started 2 || pellow_fail "the two programs did not both start: $(cat marker.log 2>/dev/null)"
sed 's/^/    /' marker.log >&2
t1=$(awk 'NR == 1 { print $1 }' marker.log) t2=$(awk 'NR == 2 { print $1 }' marker.log)
[ "$(sed -n '1s/^[0-9]* //p' marker.log)" = "$first" ] ||
    pellow_fail "the first program started is not $first"
# The marker writes its path as Windows reports it: the same folder, byte for
# byte once turned back from UTF-16.
[ "$(sed -n '2s/^[0-9]* //p' marker.log)" = "$second" ] || pellow_fail "the second program started is not $second"
gap=$((t2 - t1))
pellow_log "started ${gap} ms apart"
[ "$gap" -ge $((pause * 1000 - 500)) ] && [ "$gap" -le $((pause * 1000 + 1500)) ] ||
    pellow_fail "the programs started $gap ms apart, not about $pause s"

pellow_wait_calls 2 RasDialA 30 || pellow_fail "the dropped line was not dialled again"
pellow_wait_dial 2 20 || pellow_fail "the second dial has no outcome"
order=$(pellow_course | tr '\n' ';')
[ "$order" = "dial 0312345670 0;hangup 0;dial 0312345670 0;" ] || pellow_fail "the line saw: $order"
pellow_wait_tip 15 '会社 に接続中  0時間 0分[ 0-9]{2}秒経過  約10円' || pellow_fail "no meter after the redial"
pellow_log "dialled again and connected"
# Longer than the whole list took the first time.
sleep $((pause * 3))
[ "$(wc -l <marker.log)" = 2 ] || pellow_fail "the line dialled again started programs again: $(cat marker.log)"
pellow_log "nothing started again after the redial"
