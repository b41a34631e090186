#!/usr/bin/env bash
# The launch-list dialog (menu 108): an interval of 181 s is refused with one
# box, the focus on the interval and nothing written; a program typed into
# slot 1 and an interval of 30 s are written by OK. The dialog filled in is
# shot for the README (launchlist.png).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin
shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_decorated || pellow_fail "cannot have Wine draw the frames"

dlg='接続完了時起動プログラムの設定'
program='C:\Program Files\メール ソフト\mail.exe'
pellow_settings TimerFlag=0 '[ProgSet]' '2=C:\Tools\news.exe' 'Time=2'
pellow_start_program

pellow_command 108 || pellow_fail "cannot post menu command 108"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no dialog $dlg"
[ "$(pellow_driver dlg-get "$dlg" 1011)" = 'C:\Tools\news.exe' ] || pellow_fail "slot 2 does not show its program"
[ "$(pellow_driver dlg-get "$dlg" 1020)" = 2 ] || pellow_fail "the interval does not show 2"
[ -z "$(pellow_driver dlg-get "$dlg" 1008)" ] || pellow_fail "slot 1 is not empty"

cp Pellowdraxim.ini before.ini
pellow_driver dlg-set "$dlg" 1008 "$program" && pellow_driver dlg-set "$dlg" 1020 181 || pellow_fail "cannot type"
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
box=$(pellow_driver dlg-box-text "$dlg" 10000) || pellow_fail "no box for an interval of 181"
[ "$box" = 'Pellowdraxim
0 から 180 までの整数を入力してください。' ] || pellow_fail "the box reads '$box'"
pellow_driver dlg-box-press "$dlg" 1 && pellow_driver dlg-box-gone "$dlg" 10000 || pellow_fail "the box stays"
focus_on_interval() { [ "$(pellow_driver dlg-focus "$dlg")" = 1020 ]; }
pellow_wait 5 focus_on_interval || pellow_fail "the focus is on $(pellow_driver dlg-focus "$dlg"), not the interval"
[ "$(pellow_driver dlg-textsel "$dlg" 1020)" = "0 3" ] || pellow_fail "the interval's text is not selected"
pellow_driver dlg-wait "$dlg" 1000 || pellow_fail "the dialog closed"
cmp -s before.ini Pellowdraxim.ini || { pellow_dump Pellowdraxim.ini; pellow_fail "the refused OK wrote the file"; }
pellow_log "181 s refused"

pellow_driver dlg-set "$dlg" 1020 30 || pellow_fail "cannot mend the interval"
pellow_dialog_shot "$dlg" "$shots/launchlist.png" || pellow_fail "no shot of the dialog"
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close the dialog"
pellow_setting_is 1 "$program" || pellow_fail "slot 1 holds '$(pellow_setting 1)'"
pellow_setting_is 2 'C:\Tools\news.exe' || pellow_fail "slot 2 holds '$(pellow_setting 2)'"
pellow_setting_is Time 30 || pellow_fail "Time is '$(pellow_setting Time)'"
pellow_log "OK wrote slot 1 and the interval"
