#!/usr/bin/env bash
# A line that drops outside the watch window: the icon goes back to the
# offline one, the tip to 未接続, the dropped line is hung up and the user is
# told "回線が切断されました". Nothing is dialled again; the program runs on.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Line]
DropAfterPolls=3
LINE
pellow_settings TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99
pellow_start_program

pellow_icon_shot offline.png || pellow_fail "no shot of the icon"
pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_calls 1 RasDialA 20 || pellow_fail "no dial"
pellow_read_text msgbox-text 20000 box.txt || pellow_fail "no notice within 20 s"
sed 's/^/    /' box.txt >&2
[ "$(sed -n 2p box.txt)" = "回線が切断されました" ] || pellow_fail "the notice is not the line-dropped one"
pellow_calls RasHangUpA | grep -q -- '-> 0 ' || pellow_fail "the dropped line was not hung up"
tip=$(pellow_tip) || pellow_fail "no tip"
[ "$tip" = 未接続 ] || pellow_fail "the tip is '$tip' while the notice is open"
# Wine's tray paints a changed icon over the old one without clearing it, so
# the offline icon's transparent pixels would still show the online line.
# The icon is put back afresh, as after a taskbar restart, to see the one the
# program holds.
pellow_driver icon-forget "$PELLOW_CLASS" "$PELLOW_TITLE" 0 || pellow_fail "cannot remove the icon from outside"
pellow_driver wait-tray-icons 0 5000 || pellow_fail "the icon is still there after it was removed"
pellow_driver post-named "$PELLOW_CLASS" "$PELLOW_TITLE" TaskbarCreated || pellow_fail "cannot post TaskbarCreated"
pellow_driver wait-tray-icons 1 10000 || pellow_fail "the icon did not come back"
offline_again() { pellow_icon_shot dropped.png && ! pellow_pngs_differ offline.png dropped.png; }
pellow_wait 10 offline_again || pellow_fail "the icon is not the offline one"

pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
pellow_driver msgbox-gone 5000 || pellow_fail "the notice stays"
pellow_wait 5 pellow_tip_matches 未接続 || pellow_fail "the tip is '$PELLOW_LAST_TIP' after the notice"
kill -0 "$PELLOW_PID" 2>/dev/null || pellow_fail "the program ended"
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "a dropped line outside the window was dialled again"
pellow_log "notice shown, tip 未接続, offline icon, running, not dialled again"
