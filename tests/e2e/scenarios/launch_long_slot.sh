#!/usr/bin/env bash
# A hand-edited launch-list slot of 1 KB (the shell of Wine 8 overruns its
# stack on such a name and took the program down with the line up): the
# program connects and keeps running, the slot is passed over without
# reaching the shell, a trace under WINEDEBUG=+debugstr says so, and the
# slots after it go on: one that does not open (traced with the shell's
# error), then one that starts, each a pause later.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

marker=${PELLOW_WIN32_BUILD:?}/tests/e2e/marker.exe
[ -f "$marker" ] || pellow_fail "no $marker"
cp "$marker" after.exe || pellow_fail "cannot copy the marker"
winpath() { printf 'Z:%s' "${1//\//\\}"; }
after=$(winpath "$PWD/after.exe")
long=$(winpath "$PWD/")
while [ ${#long} -lt 1020 ]; do long+=a; done
long+=.exe
[ ${#long} = 1024 ] || pellow_fail "the long slot is ${#long} bytes"

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_settings TimerFlag=0 ProgFlag=1 StartHour=99 StartMin=99 EndHour=99 EndMin=99 \
    '[ProgSet]' "1=$long" '2=C:\missing\never.exe' "3=$after" Time=1
# The program's traces only; Wine's own lines are many.
export WINEDEBUG=+debugstr
pellow_start_program
export WINEDEBUG=-all
pid=$PELLOW_PID

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 20 '会社 に接続中.*' || pellow_fail "not connected"
pellow_wait 15 test -s marker.log || pellow_fail "the slot after the long one did not start"
[ "$(sed -n '1s/^[0-9]* //p' marker.log)" = "$after" ] || pellow_fail "marker.log: $(cat marker.log)"
[ "$(wc -l <marker.log)" = 1 ] || pellow_fail "more than one program started: $(cat marker.log)"
kill -0 "$pid" 2>/dev/null || pellow_fail "the program ended"
pellow_wait_tip 5 '会社 に接続中.*' || pellow_fail "the line is no longer shown as up"
grep -a 'debugstr' wine-Pellowdraxim.log | grep -q 'Pellowdraxim: path of 1024 bytes passed over' ||
    pellow_fail "no trace of the passed-over slot: $(grep -a debugstr wine-Pellowdraxim.log | head -n 5)"
grep -a 'debugstr' wine-Pellowdraxim.log | grep -q 'Pellowdraxim: ShellExecuteW failed, error [0-9]' ||
    pellow_fail "no trace of the slot that did not open"
grep -a 'debugstr.*Pellowdraxim: ' wine-Pellowdraxim.log | sed 's/^/    /' >&2
pellow_log "the long slot was passed over and traced; the next one started"

pellow_command 100 || pellow_fail "cannot post WM_COMMAND 100"
pellow_wait_pid 15 "$pid" || pellow_fail "still running 15 s after Exit"
pellow_calls RasHangUpA | grep -q -- '-> 0 ' || pellow_fail "the line was not hung up at Exit"
