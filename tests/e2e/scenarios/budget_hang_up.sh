#!/usr/bin/env bash
# A monthly budget a few units away, with its hang-up on: a rule around now
# charges 1 yen per 2 s, the budget is 5 yen and its shares have been told
# already this month. The line taken over at start is hung up before the
# unit that would pass the budget, a balloon over the icon says why (no box
# waits for a click), and the call's line in Pellowdraxim.csv says 予算.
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
rule=$(printf '%02d:00-%02d:00,1,2' "$PELLOW_START_H" "$PELLOW_END_H")
pellow_settings TimerFlag=0 SelectHost=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99 \
    '[Tariff]' "Rule1=$rule" '[Budget]' Month=5 Action=1 "Told=$(date +%Y%m),100"
pellow_start_program

pellow_wait_tip 15 '会社 に接続中.*' || pellow_fail "the line was not taken over"
pellow_read_text balloon-text 40000 balloon.txt || pellow_fail "no notice of the budget's hang-up"
sed 's/^/    /' balloon.txt >&2
[ "$(cat balloon.txt)" = "次の料金で今月の予算を超えるため、回線を切断しました。" ] ||
    pellow_fail "the notice is not the budget's"
pellow_wait_calls 1 RasHangUpA 10 || pellow_fail "the line was not hung up"
if pellow_driver msgbox-text 1000 >box.txt; then
    sed 's/^/    /' box.txt >&2
    pellow_fail "a box came with the balloon"
fi

[ -f Pellowdraxim.csv ] || pellow_fail "no history"
line=$(pellow_history | sed -n 2p)
pellow_log "history: $line"
[ "$(printf '%s' "$line" | cut -d, -f6)" = 予算 ] || pellow_fail "the reason is not 予算"
[ "$(printf '%s' "$line" | cut -d, -f5)" = 5 ] || pellow_fail "the call cost '$(printf '%s' "$line" | cut -d, -f5)', not the budget's 5"
[ "$(pellow_setting Told)" = "$(date +%Y%m),100,5" ] || pellow_fail "Told is '$(pellow_setting Told)'"
[ "$(pellow_calls RasDialA | wc -l)" = 0 ] || pellow_fail "the program dialled"
