#!/usr/bin/env bash
# A dial right after a cancel: the port hung up takes 1.5 s to close, during
# which the line refuses a dial with 602. The program waits for the handle to
# be gone before it dials again, so the second dial connects, with no 602 and
# no failure report. The tip during the wait is logged, not checked: the wait
# can be over before the tip is read.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Dial]
Results=0
DelayMs=8000,300
[Line]
ClosingMs=1500
LINE
pellow_settings ReDial=0 Parusu=0 TimerFlag=0
pellow_start_program

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_calls 1 RasDialA 10 || pellow_fail "the first dial did not start"
pellow_command 106 || pellow_fail "cannot post Disconnect"
pellow_wait_calls 1 RasHangUpA 10 || pellow_fail "the first dial was not hung up"
pellow_command 105 || pellow_fail "cannot post Connect"
pellow_wait_tip 10 '会社 にダイヤル中' || pellow_log "the tip during the wait: '$PELLOW_LAST_TIP'"
pellow_wait_tip 15 '会社 に接続中.*' || pellow_fail "the dial after the cancel did not connect: '$PELLOW_LAST_TIP'"
pellow_journal | awk '$3 ~ /^Ras(DialA|DialEvent|HangUpA|GetConnectStatusA)$/' | sed 's/^/    /' >&2
[ "$(pellow_course | tr '\n' ';')" = "dial 0312345670 cancelled;hangup 0 cancelled;dial 0312345670 0;" ] ||
    pellow_fail "the line saw: $(pellow_course | tr '\n' ';')"
# The second dial came once the port had closed, not before.
gap=$(pellow_journal | awk '$3 == "RasHangUpA" { h = $1 } $3 == "RasDialA" && h { print $1 - h; exit }')
pellow_log "from the hang-up to the next dial: $gap ms"
[ "$gap" -ge 1450 ] || pellow_fail "dialled $gap ms after the hang-up, before the port closed"
if pellow_driver msgbox-text 0 >box.txt; then pellow_fail "a notice came up: $(cat box.txt)"; fi
