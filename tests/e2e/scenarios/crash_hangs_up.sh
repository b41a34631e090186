#!/usr/bin/env bash
# A crash right after connecting leaves no line up: the test-only build of
# the program (its launch list can fail on purpose) crashes in each way a
# program can, with the line just connected. Each time the line's journal
# shows the dialled handle hung up by the program itself, waited for until
# it is gone, and the failure log gains one record in its three-line form.
# Running out of memory is one of those ways: each form of operator new ends
# through the same path.
# e2e-timeout: 240
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

faults=${PELLOW_WIN32_BUILD:?}/tests/e2e/Pellowdraxim_faults.exe
[ -f "$faults" ] || pellow_fail "no $faults"
# The program as shipped (the copy run.sh put here) has no such path.
! grep -aq 'fault:access-violation' Pellowdraxim.exe || pellow_fail "the shipped program carries the faults"
grep -aq 'fault:access-violation' "$faults" || pellow_fail "the test build carries no faults"
cp "$faults" Pellowdraxim.exe || pellow_fail "cannot copy the test build"

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
date_re='[0-9]{4}/[ 1][0-9]/[ 1-3][0-9] [ 12][0-9]:[ 1-5][0-9]:[ 1-5][0-9]'

# kind, then the record's first line after the date, its code line and the
# start of its text line; and, where given, the program's own trace of why
# it ended (under WINEDEBUG=+debugstr).
check_crash() {
    local kind=$1 headline=$2 code=$3 text=$4 trace=${5:-} pid handle log
    rm -f simras.state simras.journal Pellowdraxim.log wine-Pellowdraxim.log
    pellow_settings TimerFlag=0 ProgFlag=1 StartHour=99 StartMin=99 EndHour=99 EndMin=99 \
        '[ProgSet]' "1=fault:$kind" "2=C:\\never.exe" Time=1
    [ -z "$trace" ] || export WINEDEBUG=+debugstr
    pellow_start_program
    export WINEDEBUG=-all
    pid=$PELLOW_PID
    pellow_tray 515 || pellow_fail "$kind: cannot post the double-click"
    pellow_wait_calls 1 RasDialA 20 || pellow_fail "$kind: no dial"
    pellow_wait_pid 20 "$pid" || pellow_fail "$kind: the program is still running after its fault"
    wait "$pid"
    pellow_log "$kind: the program ended with status $?"
    [ "$(pellow_dial_result 1)" = 0 ] || pellow_fail "$kind: the dial did not connect: $(pellow_dial 1)"
    handle=$(pellow_dial 1 | cut -d' ' -f6)
    pellow_calls RasHangUpA | grep -q "hconn=$handle -> 0 " ||
        pellow_fail "$kind: the line $handle was not hung up; journal: $(pellow_journal)"
    # The hang-up is waited for until the handle is gone, as the service asks.
    pellow_journal | awk -v h="$handle" '$3 == "RasHangUpA" { up = 1 } up && $3 == "RasGetConnectStatusA" && $4 == "hconn=" h && $6 == "6" { ok = 1 } END { exit !ok }' ||
        pellow_fail "$kind: no wait for the hung-up handle to go: $(pellow_journal | tail -n 3)"
    [ "$(pellow_driver proc-count Pellowdraxim.exe | tr -d '\r')" = 0 ] || pellow_fail "$kind: a Pellowdraxim.exe is left"
    [ -f Pellowdraxim.log ] || pellow_fail "$kind: no log"
    log=$(iconv -f CP932 -t UTF-8 Pellowdraxim.log) || pellow_fail "$kind: the log is not Shift-JIS"
    printf '%s\n' "$log" | sed 's/^/    /' >&2
    [ "$(printf '%s\n' "$log" | wc -l)" = 3 ] || pellow_fail "$kind: the log does not hold one three-line record"
    [ "$(grep -c $'\r$' Pellowdraxim.log)" = 3 ] || pellow_fail "$kind: the record's lines do not end in CR LF"
    log=$(printf '%s\n' "$log" | tr -d '\r')
    printf '%s\n' "$log" | sed -n 1p | grep -Eqx "$date_re $headline" || pellow_fail "$kind: headline"
    printf '%s\n' "$log" | sed -n 2p | grep -qx "エラーコード     ---> $code" || pellow_fail "$kind: code line"
    printf '%s\n' "$log" | sed -n 3p | grep -Eqx "エラー文言       ---> $text" || pellow_fail "$kind: text line"
    if [ -n "$trace" ]; then
        grep -a 'debugstr' wine-Pellowdraxim.log | grep -qF "Pellowdraxim: fatal run-time error: $trace" ||
            pellow_fail "$kind: no trace '$trace': $(grep -a debugstr wine-Pellowdraxim.log | head -n 5)"
    fi
    pellow_log "$kind: hung up $handle, logged, ended"
}

check_crash access-violation '例外\(0xC0000005\)により異常終了しました' -1073741819 \
    'アドレス 0x[0-9A-F]{8}、接続中の回線を切断しました'
check_crash terminate '実行時エラー\(terminate\)により異常終了しました' 3 '接続中の回線を切断しました'
# An exception nothing catches ends in terminate too: the program throws
# none, but the C++ library's own refusal of a bad index still does.
check_crash throw '実行時エラー\(terminate\)により異常終了しました' 3 '接続中の回線を切断しました' \
    'basic_string::at'
# Memory that cannot be had, asked for in each form of operator new.
for form in out-of-memory:'out of memory' out-of-memory-nothrow:'out of memory' \
    out-of-memory-aligned:'out of memory (aligned)'; do
    check_crash "${form%%:*}" '実行時エラー\(terminate\)により異常終了しました' 3 '接続中の回線を切断しました' \
        "${form#*:}"
done
check_crash abort '実行時エラー\(abort\)により異常終了しました' 3 '接続中の回線を切断しました'
check_crash stack-overflow '例外\(0xC00000FD\)により異常終了しました' -1073741571 \
    'アドレス 0x[0-9A-F]{8}、接続中の回線を切断しました'
