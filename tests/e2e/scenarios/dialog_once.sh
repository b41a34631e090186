#!/usr/bin/env bash
# One copy of each dialog: 設定 asked for again while its dialog is open,
# with the About box in front of it, brings the open one to the front and
# opens no second copy, and so does the About box; closed, each opens again.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

dlg='接続先／監視時間の設定'
about='Pellowdraximのﾊﾞｰｼﾞｮﾝ情報'
copies() { pellow_driver count-windows '#32770' "$1" | tr -d '\r'; }
pellow_line <<'LINE'
[Entry1]
Name=会社
User=taro
Password=line-secret
LINE
pellow_settings TimerFlag=0 StartHour=9 StartMin=0 EndHour=17 EndMin=0
pellow_start_program

pellow_command 103 || pellow_fail "cannot post menu command 103"
pellow_driver dlg-wait "$dlg" 15000 || { pellow_driver window-list >&2; pellow_fail "no dialog $dlg"; }
pellow_command 101 || pellow_fail "cannot post menu command 101"
pellow_driver dlg-front "$about" 15000 || pellow_fail "the About box is not in front"

pellow_command 103 || pellow_fail "cannot post menu command 103 again"
pellow_driver dlg-front "$dlg" 10000 || pellow_fail "the open $dlg was not brought to the front"
# A second copy would have been made by now; give it a moment to show.
sleep 1
[ "$(copies "$dlg")" = 1 ] || pellow_fail "$(copies "$dlg") copies of $dlg"
pellow_log "a second 設定 brought the open dialog to the front"

pellow_command 101 || pellow_fail "cannot post menu command 101 again"
pellow_driver dlg-front "$about" 10000 || pellow_fail "the open About box was not brought to the front"
sleep 1
[ "$(copies "$about")" = 1 ] || pellow_fail "$(copies "$about") About boxes"
pellow_log "a second About brought the open box to the front"

pellow_driver dlg-press "$about" 1 || pellow_fail "cannot press the About box's OK"
pellow_driver dlg-gone "$about" 10000 || pellow_fail "OK did not close the About box"
pellow_driver dlg-set "$dlg" 1000 10 || pellow_fail "cannot type the start hour"
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close $dlg"
pellow_wait 10 pellow_setting_is StartHour 10 || pellow_fail "OK did not save the start hour"

# Closed, it opens again.
pellow_command 103 || pellow_fail "cannot post menu command 103 after the close"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "$dlg did not open again"
pellow_driver dlg-press "$dlg" 2 || pellow_fail "cannot press Cancel"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "Cancel did not close $dlg"
pellow_log "closed, the dialog opens again"
