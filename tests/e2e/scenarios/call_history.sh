#!/usr/bin/env bash
# e2e-timeout: 300
# Every call that connected is one line of Pellowdraxim.csv beside the
# settings file, in Shift-JIS with CR LF and a header: a call hung up by the
# user (切断), one whose line drops (回線切断), and one whose program is
# killed (SIGKILL) a minute into the call: the next start writes that call's
# line from the checkpoint Pellowdraxim.call (異常終了, at least the minute
# it had), takes the line that is still up over as a new call, and Exit ends
# that one (終了). The byte counts come from the simulated line's statistics.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

# Line 2 drops after two polls; the others stay up.
pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Line]
DropAfterPolls=-1,2,-1
[Statistics]
Received=1000
ReceivedPerSecond=2000
Sent=100
SentPerSecond=300
LINE
pellow_settings TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99

field() { pellow_history | sed -n "$(($1 + 1))p" | cut -d, -f"$2"; }
connected() {
    pellow_wait_tip 30 '会社 に接続中.*' || pellow_fail "$1: not connected"
}
time_re='^[0-9]{4}/[01][0-9]/[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'
check_line() {
    local n=$1 reason=$2 least=$3 what
    what="line $n ($reason)"
    [ "$(field "$n" 4)" = 会社 ] || pellow_fail "$what: entry '$(field "$n" 4)'"
    [ "$(field "$n" 6)" = "$reason" ] || pellow_fail "$what: reason '$(field "$n" 6)'"
    field "$n" 1 | grep -Eq "$time_re" || pellow_fail "$what: start '$(field "$n" 1)'"
    field "$n" 2 | grep -Eq "$time_re" || pellow_fail "$what: end '$(field "$n" 2)'"
    [ "$(field "$n" 3)" -ge "$least" ] || pellow_fail "$what: only $(field "$n" 3) s"
    [ "$(field "$n" 5)" -ge 10 ] || pellow_fail "$what: yen '$(field "$n" 5)'"
    [ -z "$(field "$n" 7)" ] || pellow_fail "$what: a code '$(field "$n" 7)'"
    [ "$(field "$n" 8)" -ge 1000 ] || pellow_fail "$what: received '$(field "$n" 8)'"
    [ "$(field "$n" 9)" -ge 100 ] || pellow_fail "$what: sent '$(field "$n" 9)'"
}

pellow_start_program
pid=$PELLOW_PID

# 1: hung up by the user, a few seconds in.
pellow_tray 515 || pellow_fail "cannot post the double-click"
connected "call 1"
sleep 3
pellow_tray 515 || pellow_fail "cannot post the double-click to hang up"
pellow_wait_calls 1 RasHangUpA 20 || pellow_fail "call 1 was not hung up"
pellow_wait 10 pellow_history_lines 2 || pellow_fail "no line for call 1"
[ "$(pellow_history | sed -n 1p)" = "開始,終了,秒,接続先,料金,理由,コード,受信バイト,送信バイト" ] ||
    pellow_fail "header: $(pellow_history | sed -n 1p)"
[ "$(grep -c $'\r$' Pellowdraxim.csv)" = 2 ] || pellow_fail "lines do not end in CR LF"
check_line 1 切断 2
[ "$(field 1 8)" -ge 5000 ] || pellow_fail "call 1: the counters were not read before the hang-up: $(field 1 8)"
[ ! -f Pellowdraxim.call ] || pellow_fail "a checkpoint is left after call 1"
pellow_log "call 1: $(pellow_history | sed -n 2p)"

# 2: the line drops.
pellow_tray 515 || pellow_fail "cannot post the double-click"
connected "call 2"
pellow_read_text msgbox-text 20000 box.txt || pellow_fail "no line-dropped notice"
[ "$(sed -n 2p box.txt)" = "回線が切断されました" ] || pellow_fail "the notice is not the line-dropped one"
pellow_wait 10 pellow_history_lines 3 || pellow_fail "no line for call 2"
check_line 2 回線切断 0
pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
pellow_driver msgbox-gone 5000 || pellow_fail "the notice stays"
pellow_log "call 2: $(pellow_history | sed -n 3p)"

# 3: killed a minute into the call; the line stays up.
pellow_tray 515 || pellow_fail "cannot post the double-click"
connected "call 3"
# The tip is shown first and the checkpoint written just after it, so the
# file may come a moment after the tip does.
pellow_wait 5 test -f Pellowdraxim.call || pellow_fail "no checkpoint at connect"
minute() { [ "$(iconv -f CP932 -t UTF-8 Pellowdraxim.call | cut -d, -f3)" -ge 60 ] 2>/dev/null; }
pellow_wait 80 minute || pellow_fail "the checkpoint was not written on the minute: $(cat Pellowdraxim.call)"
iconv -f CP932 -t UTF-8 Pellowdraxim.call | grep -q ',異常終了,' || pellow_fail "the checkpoint's reason"
disown "$pid"
kill -KILL "$pid" 2>/dev/null
pellow_wait_pid 20 "$pid" || pellow_fail "the killed program is still there"
pellow_history_lines 4 && pellow_fail "a line was written for the killed call before the restart"
no_program() { [ "$(pellow_driver proc-count Pellowdraxim.exe | tr -d '\r')" = 0 ]; }
pellow_wait 20 no_program || pellow_fail "the killed program's process is still there"

# The next start: the recovered line, then the line taken over.
pellow_start_program
pid=$PELLOW_PID
pellow_wait 10 pellow_history_lines 4 || pellow_fail "no recovered line"
check_line 3 異常終了 60
pellow_log "recovered: $(pellow_history | sed -n 4p)"
pellow_wait_tip 20 '会社 に接続中.*' || pellow_fail "the line up was not taken over"
pellow_wait 5 test -f Pellowdraxim.call || pellow_fail "no checkpoint for the call taken over"
sleep 2
pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 20 "$pid" || pellow_fail "still running after Exit"
pellow_wait 10 pellow_history_lines 5 || pellow_fail "no line for the call taken over"
check_line 4 終了 1
[ ! -f Pellowdraxim.call ] || pellow_fail "a checkpoint is left at the end"
[ "$(pellow_history | wc -l)" = 5 ] || pellow_fail "$(pellow_history | wc -l) lines instead of a header and four calls"
# Not counted twice: the call taken over begins after the recovered one ended.
[[ "$(field 4 1)" > "$(field 3 2)" || "$(field 4 1)" = "$(field 3 2)" ]] ||
    pellow_fail "the call taken over begins at $(field 4 1), before the recovered one ended at $(field 3 2)"
# Its bytes count from the takeover, not from the line's connect.
[ "$(field 4 8)" -lt "$(field 3 8)" ] ||
    pellow_fail "the call taken over counts $(field 4 8) bytes, the minute before it only $(field 3 8)"
pellow_history | sed 's/^/    /' >&2
pellow_log "four calls, each once, with its reason and counters"
