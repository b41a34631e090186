#!/usr/bin/env bash
# A connection that is up when the program starts is taken over without a
# dial: the tip names its entry and counts the meter from the start. The
# entry's name is long, so the tip is cut to 63 bytes, on a whole character
# (the 63rd byte would be the first half of 過).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

name=東京本社第二営業部ダイヤルアップ接続
pellow_line <<LINE
[Entry1]
Name=会社
Phone=0312345670
[Entry2]
Name=$name
Phone=0312345671
[Connection1]
Entry=$name
LINE
pellow_settings TimerFlag=0 SelectHost=0
pellow_start_program

pellow_wait_tip 15 "$name に接続中  0時間 0分[ 0-9]{2}秒経" || pellow_fail "the tip does not show the adopted entry with its meter"
pellow_log "tip: $PELLOW_LAST_TIP"
bytes=$(printf '%s' "$PELLOW_LAST_TIP" | iconv -f UTF-8 -t CP932 | wc -c)
[ "$bytes" = 62 ] || pellow_fail "the tip holds $bytes bytes, expected 62"
[ "$(pellow_calls RasDialA | wc -l)" = 0 ] || pellow_fail "the program dialled"
[ "$(pellow_calls RasHangUpA | wc -l)" = 0 ] || pellow_fail "the program hung up"
pellow_log "adopted without a dial, tip cut to $bytes bytes"
