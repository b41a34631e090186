#!/usr/bin/env bash
# A busy line is redialled: with ReDial 1 and ReCount 3, a line busy twice is
# dialled three times, at N0, N1 and N2, each redial after a hang-up and a
# wait of 15 s; the tip says which attempt it waits for and which it dials,
# and the third dial connects.
# e2e-timeout: 150
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Dial]
Results=676,676,0
DelayMs=0,4000,0
LINE
pellow_settings ReDial=1 ReCount=3 Parusu=0 TimerFlag=0
pellow_start_program

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 12 '会社 にリダイヤル待機中 1回目' || pellow_fail "no tip for the wait before the first redial"
pellow_log "tip: $PELLOW_LAST_TIP"
pellow_wait_tip 20 '会社 にリダイヤル中 1回目' || pellow_fail "no tip for the first redial"
pellow_log "tip: $PELLOW_LAST_TIP"
pellow_wait_tip 12 '会社 にリダイヤル待機中 2回目' || pellow_fail "no tip for the wait before the second redial"
pellow_log "tip: $PELLOW_LAST_TIP"
pellow_wait_calls 3 RasDialA 30 || pellow_fail "not three dials"
pellow_wait_tip 15 '会社 に接続中.*' || pellow_fail "not connected after the third dial"
pellow_log "tip: $PELLOW_LAST_TIP"

# The dials and the hang-ups between them, in the order the line saw them.
pellow_wait_dial 3 15 || pellow_fail "the third dial has no outcome"
pellow_journal | awk '$3 == "RasDialA" || $3 == "RasDialEvent" || $3 == "RasHangUpA"' | sed 's/^/    /' >&2
summary=$(pellow_course)
expected=$'dial 03123456700 676\nhangup 0\ndial 03123456701 676\nhangup 0\ndial 03123456702 0'
[ "$summary" = "$expected" ] || pellow_fail "the line saw: $(echo "$summary" | tr '\n' ';'), expected $(echo "$expected" | tr '\n' ';')"

# Each wait: from the busy attempt's outcome to the next dial, on the line's
# own clock; the hang-up comes in between, at once.
waits=$(pellow_dials | awk 'prev != "" { print $4 - prev } { prev = $5 }')
pellow_log "waits between a busy outcome and the redial (ms): $(tr '\n' ' ' <<<"$waits")"
[ "$(echo "$waits" | wc -l)" = 2 ] || pellow_fail "expected two waits"
for w in $waits; do
    if [ "$w" -lt 14900 ] || [ "$w" -gt 16500 ]; then pellow_fail "a wait of $w ms, expected about 15000"; fi
done
# Each busy line is hung up before its wait begins.
pellow_journal | awk '$3 == "RasHangUpA" { h = $1 } $3 == "RasDialA" && h { if ($1 - h < 14900) bad = 1; h = 0 } END { exit bad }' ||
    pellow_fail "a redial came less than 15 s after the hang-up before it"
