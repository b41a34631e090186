#!/usr/bin/env bash
# A dial whose outcome is never called back (the notice lost): the program
# asks the attempt's status every 5 s and finds it connected within 10 s of
# the dial; no second dial, and the meter runs.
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
DelayMs=600
Told=0
LINE
pellow_settings ReDial=0 Parusu=0 TimerFlag=0
pellow_start_program

began=$(pellow_now_ms)
pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 10 '会社 に接続中.*' || pellow_fail "not found connected within 10 s: the tip is '$PELLOW_LAST_TIP'"
took=$(($(pellow_now_ms) - began))
pellow_log "found connected after $took ms: $PELLOW_LAST_TIP"
pellow_journal | awk '$3 ~ /^Ras(DialA|DialEvent|GetConnectStatusA)$/' | sed 's/^/    /' >&2
pellow_calls RasDialEvent | grep -q 'told=0' || pellow_fail "the line told the outcome after all"
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "dialled more than once"
if pellow_driver msgbox-text 0 >box.txt; then pellow_fail "a notice came up: $(cat box.txt)"; fi
