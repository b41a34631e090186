#!/usr/bin/env bash
# When the notification area restarts it forgets every icon and announces
# itself with the registered message "TaskbarCreated". The program must then
# put its icon back, with its tip: without it a program that has no window
# could not be reached at all. The restart is played here by removing the
# icon from outside and posting that message.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_start_program
pellow_driver icon-forget "$PELLOW_CLASS" "$PELLOW_TITLE" 0 || pellow_fail "cannot remove the icon from outside"
pellow_driver wait-tray-icons 0 5000 || pellow_fail "the icon is still there after it was removed"
pellow_driver post-named "$PELLOW_CLASS" "$PELLOW_TITLE" TaskbarCreated || pellow_fail "cannot post TaskbarCreated"
pellow_driver wait-tray-icons 1 10000 || pellow_fail "the icon did not come back after TaskbarCreated"
tip=$(pellow_driver tray-tip | tr -d '\r')
[ "$tip" = "未接続" ] || pellow_fail "the tip after the restart is '$tip'"
pellow_log "icon back after the restart, tip '$tip'"
