#!/usr/bin/env bash
# A crash while an attempt is still being dialled leaves no line behind: the
# test-only build of the program connects, starts its launch list, and when
# the line drops inside the watch window dials again with an attempt that
# takes 30 s; the list's second slot crashes the program during it. The
# line's journal shows that attempt hung up (cancelled) by the program and
# waited for until it is gone, and the failure log says the line was hung up.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

faults=${PELLOW_WIN32_BUILD:?}/tests/e2e/Pellowdraxim_faults.exe
marker=$PELLOW_WIN32_BUILD/tests/e2e/marker.exe
[ -f "$faults" ] || pellow_fail "no $faults"
[ -f "$marker" ] || pellow_fail "no $marker"
cp "$faults" Pellowdraxim.exe && cp "$marker" first.exe || pellow_fail "cannot copy the test build"
first=$(printf 'Z:%s' "${PWD//\//\\}")\\first.exe

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Dial]
DelayMs=0,30000
[Line]
DropAfterPolls=2,-1
LINE
pellow_hours_around
pellow_settings TimerFlag=0 ReDial=0 ProgFlag=1 "StartHour=$PELLOW_START_H" StartMin=0 "EndHour=$PELLOW_END_H" EndMin=0 \
    '[ProgSet]' "1=$first" "2=fault:access-violation" Time=6
pellow_start_program
pid=$PELLOW_PID

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_dial 1 20 || pellow_fail "the first dial has no outcome"
[ "$(pellow_dial_result 1)" = 0 ] || pellow_fail "the first dial did not connect: $(pellow_dial 1)"
pellow_wait_pid 45 "$pid" || pellow_fail "the program is still running"
pellow_journal | awk '$3 ~ /^Ras(DialA|DialEvent|HangUpA)$/' | sed 's/^/    /' >&2
[ -n "$(pellow_dial 2)" ] || pellow_fail "the dropped line was not dialled again"
attempt=$(pellow_dial 2 | cut -d' ' -f6)
[ "$(pellow_dial_result 2)" = cancelled ] || pellow_fail "the crash came only after the attempt had ended: $(pellow_dial 2)"
pellow_calls RasHangUpA | grep -q "hconn=$attempt -> 0 .*cancelled=1" ||
    pellow_fail "the attempt $attempt was not hung up as a cancelled dial: $(pellow_calls RasHangUpA | tr '\n' ';')"
pellow_journal | awk -v h="$attempt" '$3 == "RasHangUpA" && $4 == "hconn=" h { up = 1 } up && $3 == "RasGetConnectStatusA" && $4 == "hconn=" h && $6 == "6" { ok = 1 } END { exit !ok }' ||
    pellow_fail "no wait for the hung-up attempt to go: $(pellow_journal | tail -n 3)"
[ "$(pellow_driver proc-count Pellowdraxim.exe | tr -d '\r')" = 0 ] || pellow_fail "a Pellowdraxim.exe is left"
[ -f Pellowdraxim.log ] || pellow_fail "no log"
log=$(iconv -f CP932 -t UTF-8 Pellowdraxim.log) || pellow_fail "the log is not Shift-JIS"
log=$(printf '%s\n' "$log" | tr -d '\r')
printf '%s\n' "$log" | sed 's/^/    /' >&2
[ "$(printf '%s\n' "$log" | wc -l)" = 3 ] || pellow_fail "the log does not hold one three-line record"
printf '%s\n' "$log" | sed -n 1p | grep -Eq ' 例外\(0xC0000005\)により異常終了しました$' || pellow_fail "headline"
printf '%s\n' "$log" | sed -n 3p | grep -Eqx 'エラー文言       ---> アドレス 0x[0-9A-F]{8}、接続中の回線を切断しました' ||
    pellow_fail "the log does not say the line was hung up"
pellow_log "crashed during the attempt $attempt: hung up, logged, ended"
