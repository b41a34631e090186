#!/usr/bin/env bash
# A scheduled dial refused because the chosen entry is gone pauses the watch.
# The user mends the entry in the settings dialog while the refusal still
# shows; once the refusal is closed the watch runs again and dials the
# mended entry.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

dlg='接続先／監視時間の設定'
pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
LINE
pellow_hours_around
pellow_settings TimerFlag=1 SelectHost=5 "StartHour=$PELLOW_START_H" StartMin=0 "EndHour=$PELLOW_END_H" EndMin=0
pellow_start_program

pellow_read_text msgbox-text 20000 box.txt || pellow_fail "no refusal from the schedule"
grep -q '^選択されている接続先が電話帳にありません' box.txt || { sed 's/^/    /' box.txt >&2; pellow_fail "not the refusal"; }
pellow_log "the schedule's dial was refused"

pellow_command 103 || pellow_fail "cannot post menu command 103"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no dialog $dlg over the refusal"
pellow_driver dlg-select "$dlg" 1022 0 || pellow_fail "cannot choose the entry"
pellow_wait 5 pellow_setting_is SelectHost 0 || pellow_fail "SelectHost is $(pellow_setting SelectHost), not 0"
pellow_driver dlg-press "$dlg" 2 || pellow_fail "cannot press Cancel"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "the dialog stays"
sleep 2
[ "$(pellow_calls RasDialA | wc -l)" = 0 ] || pellow_fail "dialled while the refusal still showed"

pellow_driver msgbox-press 1 5000 || pellow_fail "cannot close the refusal"
pellow_driver msgbox-gone 5000 || pellow_fail "the refusal stays"
pellow_wait_calls 1 RasDialA 10 || pellow_fail "the watch did not run again after the dialog"
pellow_wait_tip 15 '会社 に接続中.*' || pellow_fail "no connection after the watch ran again"
pellow_setting_is TimerFlag 1 || pellow_fail "TimerFlag is $(pellow_setting TimerFlag) in the file"
pellow_log "the mended entry was dialled by the watch"
