#!/usr/bin/env bash
# The wait before a redial holds nothing up: during it a right-button press
# on the icon opens the menu, escape closes it again while the tip still says
# which redial it waits for and the line has seen no redial, and the wait
# goes on to its redial as before. (Wine shows no tip while a menu tracks the
# pointer, so the tip is read before the press and after the menu closed.)
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_begin_redial_wait
pellow_log "tip: $PELLOW_LAST_TIP"

pellow_tray 516 || pellow_fail "cannot post the right-button press"
pellow_driver visible-rect '#32768' 5000 >menu.txt || pellow_fail "no menu within 5 s of the press during the wait"
menu=$(tr -d '\r' <menu.txt)
dials=$(pellow_calls RasDialA | wc -l)
pellow_log "menu at $menu with $dials dial(s) in the journal"
[ "$dials" = 1 ] || pellow_fail "the menu opened only once the wait was over: $(pellow_dials | tr '\n' ';')"
pellow_driver menu-key escape || pellow_fail "cannot close the menu"
pellow_driver menu-gone 5000 || pellow_fail "escape left the menu open"
pellow_tip_matches '会社 にリダイヤル待機中 1回目' || pellow_fail "once the menu closed the tip reads '$PELLOW_LAST_TIP'"
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "the wait was over before the menu closed"
pellow_log "the menu opened and closed during the wait"

# The menu changed nothing: the redial comes when the wait is over.
pellow_wait_calls 2 RasDialA 20 || pellow_fail "no redial after the menu closed"
pellow_wait_tip 12 '会社 にリダイヤル待機中 2回目' || pellow_fail "no wait before the second redial"
pellow_log "redialled as before: $(pellow_course | tr '\n' ';')"
pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 15 "$PELLOW_PID" || pellow_fail "still running 15 s after Exit"
