#!/usr/bin/env bash
# With "close automatically" on, a connected line's status ticks close the
# browsers' pop-ups and leave everything else open. A stand-in program puts
# up an Internet Explorer pop-up (hidden worker and status bar, document
# view), the same frame with its status bar shown, a hidden one, a Netscape
# pop-up that stays when asked (its program asks its user first) and a
# Netscape main window with the maximize box. Before the dial nothing is
# closed; after it only the two pop-ups are asked, the one that stays again
# at every tick.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_settings SelectHost=0 TimerFlag=0 CloseFlag=1

report=popups.txt
rm -f "$report"
pellow_start "$PELLOW_WIN32_BUILD/tests/e2e/popups.exe" "$report"
pellow_wait 30 grep -qx up "$report" || pellow_fail "the stand-in browsers did not come up"
pellow_log "the stand-in browsers are up"

pellow_start_program
# No line yet, so no status tick and no pass.
sleep 3
grep -q '^close' "$report" && pellow_fail "a window was asked to close before a line was up: $(grep '^close' "$report" | tr '\n' ' ')"

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_calls 1 RasDialA 20 || pellow_fail "no dial within 20 s"
pellow_wait_tip 20 '会社 に接続中.*' || pellow_fail "the line did not connect: '$PELLOW_LAST_TIP'"
pellow_log "connected"

asked_again() { [ "$(grep -cx 'close netscape-stubborn' "$report")" -ge 3 ]; }
pellow_wait 20 asked_again || pellow_fail "the Netscape pop-up was not asked at every tick: $(tr '\n' ' ' <"$report")"
pellow_log "report: $(tr '\n' ' ' <"$report")"

[ "$(grep -cx 'close ie-popup' "$report")" = 1 ] || pellow_fail "the Internet Explorer pop-up was not asked exactly once before it went"
others=$(grep '^close' "$report" | grep -vx -e 'close ie-popup' -e 'close netscape-stubborn' | sort -u | tr '\n' ' ')
[ -z "$others" ] || pellow_fail "windows that are no pop-ups were asked to close: $others"
[ "$(pellow_calls RasHangUpA | wc -l)" = 0 ] || pellow_fail "the line was hung up"
