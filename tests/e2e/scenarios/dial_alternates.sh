#!/usr/bin/env bash
# An entry with alternate numbers: the line asks for a record large enough
# for their list (603 with the size), the program reads the properties again
# into one that large and dials the entry's own number, as for any other
# entry; no failure report, and the watch stays as it was.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
Alternates=0312345671,0398765432
User=taro
Password=line-secret
LINE
pellow_settings ReDial=1 ReCount=3 Parusu=0 TimerFlag=0
pellow_start_program

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 15 '会社 に接続中.*' || pellow_fail "not connected: the tip is '$PELLOW_LAST_TIP'"
pellow_wait_dial 1 10 || pellow_fail "the dial has no outcome"
pellow_calls RasGetEntryPropertiesA | sed 's/^/    /' >&2
reads=$(pellow_calls RasGetEntryPropertiesA | awk '{ for (i = 4; i <= NF; i++) if ($i == "->") print $(i + 1) }' | tr '\n' ' ')
[ "$reads" = "603 0 " ] || pellow_fail "the properties were read with results: $reads"
pellow_calls RasGetEntryPropertiesA | tail -1 | grep -q 'bytes=1791 ' ||
    pellow_fail "the second read did not pass the size the line asked for"
[ "$(pellow_course | tr '\n' ';')" = "dial 03123456700 0;" ] || pellow_fail "the line saw: $(pellow_course | tr '\n' ';')"
if pellow_driver msgbox-text 0 >box.txt; then pellow_fail "a notice came up: $(cat box.txt)"; fi
pellow_log "dialled with the entry's own number after a second, larger read"
