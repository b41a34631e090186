#!/usr/bin/env bash
# A right double-click on the icon opens the entry picker with the stored
# entry selected. Cancel dials nothing and writes nothing; choosing the
# second entry and OK dials that entry, and afterwards the stored entry is
# the first one again. The picker with the choice made is shot for the
# README (picker.png).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin
shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_decorated || pellow_fail "cannot have Wine draw the frames"

dlg='接続先を指定して接続'
pellow_line <<'LINE'
[Entry1]
Name=自宅
Phone=0451234567
User=hanako
Password=home-secret
[Entry2]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_settings SelectHost=0 TimerFlag=0 ReDial=0 Parusu=0
pellow_start_program

pellow_tray 518 || pellow_fail "cannot post the right double-click"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no picker"
list=$(pellow_driver dlg-list "$dlg" 1022 | tr '\n' ' ')
[ "$list" = "0 自宅 会社 " ] || pellow_fail "the picker's list reads '$list'"
cp Pellowdraxim.ini before.ini
pellow_driver dlg-press "$dlg" 2 || pellow_fail "cannot press Cancel"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "Cancel did not close the picker"
sleep 2 # a dial would have begun by now
[ -z "$(pellow_calls RasDialA)" ] || pellow_fail "Cancel dialled: $(pellow_calls RasDialA)"
cmp -s before.ini Pellowdraxim.ini || pellow_fail "Cancel wrote the settings file"
pellow_log "Cancel dialled nothing"

pellow_tray 518 || pellow_fail "cannot post the right double-click"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no picker the second time"
pellow_driver dlg-select "$dlg" 1022 1 || pellow_fail "cannot choose the second entry"
pellow_dialog_shot "$dlg" "$shots/picker.png" || pellow_fail "no shot of the picker"
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close the picker"
pellow_wait_calls 1 RasDialA 20 || pellow_fail "OK did not dial"
case $(pellow_calls RasDialA) in
*" entry=会社 phone=0312345670 user=taro password=<set,ok> "*) ;;
*) pellow_fail "the dial was not the second entry's: $(pellow_calls RasDialA)" ;;
esac
pellow_wait_dial 1 20 || pellow_fail "the picked dial has no outcome within 20 s"
[ "$(pellow_dial_result 1)" = 0 ] || pellow_fail "the picked dial did not connect: $(pellow_dial 1)"
pellow_wait 10 pellow_setting_is SelectHost 0 || pellow_fail "SelectHost is $(pellow_setting SelectHost) after the call, not 0"
pellow_log "dialled the picked entry; the stored one is back"
