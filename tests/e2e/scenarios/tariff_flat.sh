#!/usr/bin/env bash
# Tariff rules: a flat rate in the hours around now gives 約0円 in the tip of
# a line taken over at start, and a rule that does not parse is named in one
# balloon at start, with no box to click away; the rule that parses still
# counts. Hung up there, the call's line in the history says 0 yen.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
[Connection1]
Entry=会社
LINE
pellow_hours_around
flat=$(printf '%02d:00-%02d:00,0,180' "$PELLOW_START_H" "$PELLOW_END_H")
pellow_settings TimerFlag=0 SelectHost=0 '[Tariff]' "Rule1=$flat" 'Rule2=24:00-01:00,5,60'
pellow_start_program

pellow_read_text balloon-text 20000 balloon.txt || pellow_fail "no notice of the rule that does not parse"
sed 's/^/    /' balloon.txt >&2
want="料金の規則 Rule2 は書式が正しくないため、使わずに料金を計算します。設定ファイルの [Tariff] を確かめてください。"
[ "$(cat balloon.txt)" = "$want" ] || pellow_fail "the notice does not name Rule2 as it should"
if pellow_driver msgbox-text 1000 >box.txt; then
    sed 's/^/    /' box.txt >&2
    pellow_fail "a box came with the balloon"
fi

pellow_wait_tip 15 "会社 に接続中  0時間 0分[ 0-9]{2}秒経過  約0円" ||
    pellow_fail "the tip does not show 約0円 under the flat rule $flat"
pellow_log "tip: $PELLOW_LAST_TIP"
pellow_driver msgbox-gone 1000 || pellow_fail "a second notice"
[ "$(pellow_calls RasDialA | wc -l)" = 0 ] || pellow_fail "the program dialled"

pellow_command 106 || pellow_fail "cannot post Disconnect"
pellow_wait 10 pellow_history_lines 2 || pellow_fail "no line in the history after the hang-up"
line=$(pellow_history | sed -n 2p)
pellow_log "history: $line"
[ "$(printf '%s' "$line" | cut -d, -f4-6)" = "会社,0,切断" ] || pellow_fail "the call's line is not 0 yen, hung up: $line"
pellow_log "flat rule $flat gives 約0円 in the tip and 0 in the history; Rule2 named in one balloon"
