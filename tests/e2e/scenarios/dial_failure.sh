#!/usr/bin/env bash
# A dial that fails and is not redialled: three lines go to Pellowdraxim.log
# (Shift-JIS, CR LF), the message names the time, the code, the line's own
# error text and ErrorList.html; once it is closed the program ends, and the
# watch that was on is off in the settings file, so the next start does not
# dial again on its own.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Dial]
Results=678
[Errors]
678=相手が応答しません (模擬回線)
LINE
# The watch is on, but its window is never reached (keys at 99, as if missing).
pellow_settings ReDial=0 ReCount=3 TimerFlag=1 StartHour=99 StartMin=99 EndHour=99 EndMin=99
pellow_start_program
pid=$PELLOW_PID

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_driver msgbox-text 20000 >box.raw || pellow_fail "no message within 20 s"
tr -d '\r' <box.raw >box.txt
sed 's/^/    /' box.txt >&2
[ "$(sed -n 1p box.txt)" = Pellowdraxim ] || pellow_fail "the caption is '$(sed -n 1p box.txt)'"
headline=$(sed -n 2p box.txt)
printf '%s\n' "$headline" | grep -Eqx '[0-9]{4}/[ 1][0-9]/[ 1-3][0-9] [ 12][0-9]:[ 1-5][0-9]:[ 1-5][0-9] 接続\(RasDial\)に失敗しました' ||
    pellow_fail "headline '$headline'"
printf '%s\n' 'ErrorCode = 678' 'ErrorMessage = 相手が応答しません (模擬回線)' '' 'ErrorList.htmlを参照してください' >body.txt
tail -n +3 box.txt | cmp -s - body.txt || pellow_fail "the message body differs from the expected one"

[ -f Pellowdraxim.log ] || pellow_fail "no Pellowdraxim.log"
[ "$(wc -l <Pellowdraxim.log)" = 3 ] || pellow_fail "the log has $(wc -l <Pellowdraxim.log) lines, expected 3"
[ "$(grep -c $'\r$' Pellowdraxim.log)" = 3 ] || pellow_fail "not every log line ends in CR LF"
iconv -f CP932 -t UTF-8 Pellowdraxim.log | tr -d '\r' >log.txt || pellow_fail "the log is not Shift-JIS"
printf '%s\n' "$headline" 'エラーコード     ---> 678' 'エラー文言       ---> 相手が応答しません (模擬回線)' >expected-log.txt
if ! cmp -s expected-log.txt log.txt; then
    pellow_log "log:"; sed 's/^/    /' log.txt >&2
    pellow_fail "the log differs from the expected three lines"
fi
pellow_log "log and message as expected"

pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
pellow_wait_pid 20 "$pid" || pellow_fail "still running 20 s after the failure was shown"
[ "$(pellow_setting TimerFlag)" = 0 ] || pellow_fail "TimerFlag is '$(pellow_setting TimerFlag)', expected 0"
pellow_calls RasHangUpA | grep -q -- '-> 0 ' || pellow_fail "the failed dial's line was not hung up"
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "dialled more than once"
[ "$(wc -l <Pellowdraxim.log)" = 3 ] || pellow_fail "more was logged after the message"
pellow_log "ended, line hung up, TimerFlag=0"
