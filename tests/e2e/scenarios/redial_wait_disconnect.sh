#!/usr/bin/env bash
# Disconnect (menu command 106) during the wait before a redial ends the
# dial there: no redial follows, however long one waits past the 15 s, the
# tip reads 未接続, no notice comes up and the program runs on.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_begin_redial_wait
busy_at=$(pellow_now_ms)
pellow_command 106 || pellow_fail "cannot post Disconnect"
pellow_wait_tip 10 '未接続' || pellow_fail "the tip is '$PELLOW_LAST_TIP' after Disconnect during the wait"
pellow_log "tip after Disconnect: $PELLOW_LAST_TIP"

# Well past the end of the wait that was cancelled.
left=$((busy_at + 22000 - $(pellow_now_ms)))
[ "$left" -gt 0 ] && sleep "$((left / 1000)).$(printf %03d $((left % 1000)))"
pellow_journal | awk '$3 ~ /^Ras(DialA|DialEvent|HangUpA)$/' | sed 's/^/    /' >&2
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "redialled after Disconnect: $(pellow_course | tr '\n' ';')"
[ "$(pellow_course | tr '\n' ';')" = "dial 03123456700 676;hangup 0;" ] || pellow_fail "the line saw: $(pellow_course | tr '\n' ';')"
pellow_tip_matches '未接続' || pellow_fail "the tip is '$PELLOW_LAST_TIP' 22 s after the busy line"
kill -0 "$PELLOW_PID" 2>/dev/null || pellow_fail "the program ended"
if pellow_driver msgbox-text 0 >box.txt; then pellow_fail "a notice came up: $(cat box.txt)"; fi
pellow_log "no redial, 未接続, still running"
