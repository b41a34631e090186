#!/usr/bin/env bash
# A left double-click stops a dial wherever it stands. During the wait
# before a redial it cancels the redial; during an attempt under way (one
# that takes 8 s) it hangs that attempt up, and the line reads the hang-up
# as a cancelled dial. A dial after that connects and stays up: nothing of
# the earlier clicks or of the attempt they stopped reaches it, the program
# keeps polling it and the line still lists it once the stopped attempt
# would long have ended.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

# The wait: the busy first dial is hung up, and a double-click ends the wait.
pellow_begin_redial_wait Results=676,0,0 DelayMs=0,8000,0
busy_at=$(pellow_now_ms)
pellow_tray 515 || pellow_fail "cannot post the double-click during the wait"
pellow_wait_tip 10 '未接続' || pellow_fail "the double-click during the wait did not stop it: the tip is '$PELLOW_LAST_TIP'"
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "dialled again: $(pellow_dials | tr '\n' ';')"
pellow_log "the double-click during the wait stopped it"

# An attempt under way: a fresh dial (digit 0 again) that takes 8 s.
pellow_tray 515 || pellow_fail "cannot post the double-click that dials"
pellow_wait_calls 2 RasDialA 10 || pellow_fail "the double-click did not dial"
[ "$(pellow_dial 2 | cut -d' ' -f2)" = 03123456700 ] || pellow_fail "the second dial is no fresh dial: $(pellow_dial 2)"
pellow_wait_tip 5 '会社 にダイヤル中' || pellow_fail "the tip is '$PELLOW_LAST_TIP' during the attempt"
[ "$(pellow_dial_result 2)" = pending ] || pellow_fail "the attempt was over too soon: $(pellow_dial 2)"
attempt=$(pellow_dial 2 | cut -d' ' -f6)
pellow_tray 515 || pellow_fail "cannot post the double-click during the attempt"
cancelled() { pellow_calls RasHangUpA | grep -q "hconn=$attempt -> 0 .*cancelled=1"; }
pellow_wait 5 cancelled || pellow_fail "the attempt $attempt was not hung up as a cancelled dial: $(pellow_calls RasHangUpA | tr '\n' ';')"
[ "$(pellow_dial_result 2)" = cancelled ] || pellow_fail "the attempt ended otherwise: $(pellow_dial 2)"
pellow_wait_tip 10 '未接続' || pellow_fail "the tip is '$PELLOW_LAST_TIP' after the attempt was stopped"
pellow_log "the double-click during the attempt hung $attempt up"

# A dial that connects, watched until well after the stopped attempt would
# have ended and the cancelled wait would have redialled.
pellow_tray 515 || pellow_fail "cannot post the double-click that dials again"
pellow_wait_dial 3 15 || pellow_fail "the third dial has no outcome"
[ "$(pellow_dial_result 3)" = 0 ] || pellow_fail "the third dial did not connect: $(pellow_dial 3)"
line=$(pellow_dial 3 | cut -d' ' -f6)
pellow_wait_tip 10 '会社 に接続中.*' || pellow_fail "not connected after the third dial"
polls() { pellow_calls RasGetConnectStatusA | grep -c "hconn=$line "; }
# The stopped attempt began before this dial, so 10 s from now it would be
# over; the cancelled wait would have ended 15 s after the busy line.
sleep 10
left=$((busy_at + 22000 - $(pellow_now_ms)))
[ "$left" -gt 0 ] && sleep "$((left / 1000))"
before=$(polls)
sleep 3
after=$(polls)
pellow_journal | awk '$3 ~ /^Ras(DialA|DialEvent|HangUpA)$/' | sed 's/^/    /' >&2
pellow_log "course: $(pellow_course | tr '\n' ';'); polls of $line: $before, then $after"
[ "$(pellow_course | tr '\n' ';')" = "dial 03123456700 676;hangup 0;dial 03123456700 cancelled;hangup 0 cancelled;dial 03123456700 0;" ] ||
    pellow_fail "the line saw: $(pellow_course | tr '\n' ';')"
[ "$after" -gt "$before" ] || pellow_fail "the program no longer polls the line $line"
pellow_driver ras-connections "$(printf 'Z:%s' "${PWD//\//\\}")\\rasapi32.dll" >listed.txt ||
    pellow_fail "cannot ask the line for its connections"
listed=$(tr -d '\r' <listed.txt)
pellow_log "the line lists: $listed"
printf '%s\n' "$listed" | grep -qx "$line 会社" || pellow_fail "the line does not list $line as up"
pellow_tip_matches '会社 に接続中.*' || pellow_fail "the tip is '$PELLOW_LAST_TIP'"
kill -0 "$PELLOW_PID" 2>/dev/null || pellow_fail "the program ended"
