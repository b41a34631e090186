#!/usr/bin/env bash
# The chosen entry keeps its identity. 自宅 is chosen in the settings dialog
# (menu 103), which stores its name beside its position, and is dialled.
# Then an entry is added ahead of it in the phonebook: the next dial still
# goes to 自宅 with its own number, not to the entry now at its position,
# and the settings dialog opened again shows 自宅 chosen and writes its new
# position back. The picker shows it chosen too, and after a pick of another
# entry for one call, 自宅 is stored again. Once 自宅 is gone, the dial is
# refused with a notice and nothing is dialled.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

dlg='接続先／監視時間の設定'
pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Entry2]
Name=自宅
Phone=0451234567
User=hanako
Password=home-secret
LINE
pellow_settings SelectHost=0 StartHour=9 StartMin=0 EndHour=17 EndMin=30 TimerFlag=0 ReDial=0 ReCount=0 \
    PhoneNumber= Parusu=0 ShutDown=0 Sound= SoundEnd=
pellow_start_program

pellow_command 103 || pellow_fail "cannot post menu command 103"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no dialog $dlg"
pellow_driver dlg-select "$dlg" 1022 1 || pellow_fail "cannot choose 自宅"
pellow_wait 5 pellow_setting_is SelectHostName 自宅 || pellow_fail "SelectHostName is '$(pellow_setting SelectHostName)', not 自宅"
pellow_setting_is SelectHost 1 || pellow_fail "SelectHost is $(pellow_setting SelectHost), not 1"
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close the dialog"
pellow_log "自宅 chosen: SelectHost=1 SelectHostName=自宅"

dialled() { # N ENTRY PHONE: the N-th dial went to ENTRY at PHONE and connected
    pellow_wait_calls "$1" RasDialA 20 || pellow_fail "no dial $1 within 20 s"
    case $(pellow_calls RasDialA | sed -n "${1}p") in
    *" entry=$2 phone=$3 "*) ;;
    *) pellow_fail "dial $1 was not $2 at $3: $(pellow_calls RasDialA | sed -n "${1}p")" ;;
    esac
    pellow_wait_dial "$1" 20 || pellow_fail "dial $1 has no outcome within 20 s"
    [ "$(pellow_dial_result "$1")" = 0 ] || pellow_fail "dial $1 did not connect: $(pellow_dial "$1")"
}
hang_up() {
    pellow_tray 515 || pellow_fail "cannot post the double-click that hangs up"
    pellow_wait_calls "$1" RasHangUpA 20 || pellow_fail "the line was not hung up"
    pellow_wait_tip 20 '^未接続$' || pellow_fail "the tip is '$PELLOW_LAST_TIP' after the hang-up"
}

pellow_tray 515 || pellow_fail "cannot post the double-click"
dialled 1 自宅 0451234567
pellow_wait_tip 20 '自宅 に接続中(  .*)?' || pellow_fail "the tip is '$PELLOW_LAST_TIP'"
hang_up 1
pellow_log "first dial: 自宅"

# An entry added ahead of 自宅: position 1 now holds 会社.
pellow_line <<'LINE'
[Entry1]
Name=ソフト
Phone=0120000000
User=soft
Password=soft-secret
[Entry2]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Entry3]
Name=自宅
Phone=0451234567
User=hanako
Password=home-secret
LINE
pellow_tray 515 || pellow_fail "cannot post the second double-click"
dialled 2 自宅 0451234567
pellow_wait_tip 20 '自宅 に接続中(  .*)?' || pellow_fail "the tip is '$PELLOW_LAST_TIP'"
pellow_setting_is SelectHost 1 || pellow_fail "the dial wrote SelectHost $(pellow_setting SelectHost)"
hang_up 2
pellow_log "second dial, after an entry was added ahead: 自宅 again"

# The picker shows 自宅 chosen too; a pick of 会社 is dialled, and afterwards
# both the position and the name of 自宅 are back.
pick='接続先を指定して接続'
pellow_tray 518 || pellow_fail "cannot post the right double-click"
pellow_driver dlg-wait "$pick" 15000 || pellow_fail "no picker"
list=$(pellow_driver dlg-list "$pick" 1022 | tr '\n' ' ')
[ "$list" = "2 ソフト 会社 自宅 " ] || pellow_fail "the picker's list reads '$list', not 自宅 chosen at 2"
pellow_driver dlg-select "$pick" 1022 1 || pellow_fail "cannot pick 会社"
pellow_driver dlg-press "$pick" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$pick" 10000 || pellow_fail "OK did not close the picker"
dialled 3 会社 0312345670
pellow_wait 10 pellow_setting_is SelectHostName 自宅 || pellow_fail "SelectHostName is '$(pellow_setting SelectHostName)' after the pick"
pellow_setting_is SelectHost 1 || pellow_fail "SelectHost is $(pellow_setting SelectHost) after the pick, not 1"
hang_up 3
pellow_log "the pick dialled 会社 once; 自宅 is stored again"

pellow_command 103 || pellow_fail "cannot post menu command 103 again"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no dialog $dlg the second time"
list=$(pellow_driver dlg-list "$dlg" 1022 | tr '\n' ' ')
[ "$list" = "2 ソフト 会社 自宅 " ] || pellow_fail "the entry list reads '$list', not 自宅 chosen at 2"
pellow_wait 5 pellow_setting_is SelectHost 2 || pellow_fail "opening wrote SelectHost $(pellow_setting SelectHost), not 2"
# Cancel, and the program reads the file again: its copy, which kept the
# pick, holds 自宅 once more.
pellow_driver dlg-press "$dlg" 2 || pellow_fail "cannot press Cancel"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "Cancel did not close the dialog"
pellow_log "the dialog shows 自宅 chosen and wrote its position 2"

# 自宅 removed: refused, nothing dialled, the program runs on.
pellow_line <<'LINE'
[Entry1]
Name=ソフト
Phone=0120000000
User=soft
Password=soft-secret
[Entry2]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_tray 515 || pellow_fail "cannot post the third double-click"
box=$(pellow_driver msgbox-text 20000) || pellow_fail "no notice within 20 s"
box=$(printf '%s' "$box" | tr -d '\r')
[ "$box" = "Pellowdraxim
選択されている接続先が電話帳にありません。接続先の設定で選び直してください" ] || pellow_fail "the notice reads '$box'"
pellow_driver msgbox-press 1 5000 || pellow_fail "cannot close the notice"
pellow_driver msgbox-gone 10000 || pellow_fail "the notice stays"
[ "$(pellow_calls RasDialA | wc -l)" = 3 ] || pellow_fail "dialled although 自宅 is gone: $(pellow_calls RasDialA | tail -1)"
kill -0 "$PELLOW_PID" 2>/dev/null || pellow_fail "the program ended after the refusal"
pellow_log "自宅 gone: refused with a notice, nothing dialled"
