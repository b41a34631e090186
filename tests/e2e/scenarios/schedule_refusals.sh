#!/usr/bin/env bash
# The settings dialog (menu 103) refuses a field that fails its check: an
# hour of 24, then a phone number of 21 bytes that the box let through (ten
# full-width digits and one more take 11 characters but 21 bytes). Each time
# one box names the rule, the focus lands on the field with its text
# selected, nothing is written and the dialog stays open. Choosing an entry
# and clearing the disconnect sound write at once, and Cancel keeps both.
# The dialog as it opens is shot for the README (schedule.png).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin
shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_decorated || pellow_fail "cannot have Wine draw the frames"

dlg='接続先／監視時間の設定'
pellow_line <<'LINE'
[Entry1]
Name=自宅
User=hanako
Password=home-secret
[Entry2]
Name=会社
User=taro
Password=line-secret
LINE
pellow_settings SelectHost=0 StartHour=9 StartMin=0 EndHour=17 EndMin=30 TimerFlag=0 ReDial=1 ReCount=3 \
    PhoneNumber=0311112222 Parusu=0 ShutDown=0 'Sound=C:\サウンド\接続.wav' 'SoundEnd=C:\サウンド\切断.wav'
pellow_start_program

pellow_command 103 || pellow_fail "cannot post menu command 103"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no dialog $dlg"
pellow_log "the dialog is open"
list=$(pellow_driver dlg-list "$dlg" 1022 | tr '\n' ' ')
[ "$list" = "0 自宅 会社 " ] || pellow_fail "the entry list reads '$list', not the two entries with the first selected"
for field in 1000:9 1003:0 1001:17 1002:30 1030:3 1029:0311112222 '1005:C:\サウンド\接続.wav' '1008:C:\サウンド\切断.wav'; do
    got=$(pellow_driver dlg-get "$dlg" "${field%%:*}")
    [ "$got" = "${field#*:}" ] || pellow_fail "box ${field%%:*} shows '$got', not '${field#*:}'"
done
[ "$(pellow_driver dlg-checked "$dlg" 1028)" = 1 ] || pellow_fail "redial is not checked"
[ "$(pellow_driver dlg-checked "$dlg" 1031)" = 0 ] || pellow_fail "pulse is checked"
pellow_dialog_shot "$dlg" "$shots/schedule.png" || pellow_fail "no shot of the dialog"

# One press of OK with a bad field: one box with the rule, then the focus on
# that field with all its text selected, the file as it was, the dialog open.
refused() { # ID TEXT LENGTH RULE
    cp Pellowdraxim.ini before.ini
    pellow_driver dlg-set "$dlg" "$1" "$2" || pellow_fail "cannot type into box $1"
    pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
    box=$(pellow_driver dlg-box-text "$dlg" 10000) || pellow_fail "no box for '$2' in box $1"
    pellow_log "box: $(printf '%s' "$box" | tr '\n' '|')"
    [ "$box" = "Pellowdraxim
$4" ] || pellow_fail "the box for '$2' reads '$box'"
    pellow_driver dlg-box-press "$dlg" 1 || pellow_fail "cannot close the box"
    pellow_driver dlg-box-gone "$dlg" 10000 || pellow_fail "the box stays"
    focus() { [ "$(pellow_driver dlg-focus "$dlg")" = "$1" ]; }
    pellow_wait 5 focus "$1" || pellow_fail "the focus is on $(pellow_driver dlg-focus "$dlg"), not box $1"
    sel=$(pellow_driver dlg-textsel "$dlg" "$1")
    [ "$sel" = "0 $3" ] || pellow_fail "box $1 has '$sel' selected, not all of its $3 characters"
    pellow_driver dlg-box-gone "$dlg" 1000 || pellow_fail "a second box showed"
    pellow_driver dlg-wait "$dlg" 1000 || pellow_fail "the dialog closed"
    cmp -s before.ini Pellowdraxim.ini || { pellow_dump Pellowdraxim.ini; pellow_fail "the refused OK wrote the file"; }
    pellow_log "'$2' in box $1 refused"
}
refused 1001 24 2 '0 から 23 までの整数を入力してください。'
pellow_driver dlg-set "$dlg" 1001 18 || pellow_fail "cannot mend the hour"
refused 1029 '０１２３４５６７８９1' 11 '20 バイト以内で入力してください（全角文字は 1 文字で 2 バイトと数えます）。'
# Typed, the phone box stops at its 20 bytes: ten full-width characters.
pellow_driver dlg-set "$dlg" 1029 '' || pellow_fail "cannot empty the phone box"
pellow_driver dlg-type "$dlg" 1029 '０１２３４５６７８９０１２３４５６７８９' || pellow_fail "cannot type into the phone box"
typed=$(pellow_driver dlg-get "$dlg" 1029)
[ "$typed" = '０１２３４５６７８９' ] || pellow_fail "the phone box took '$typed'"

# Choosing the second entry writes it at once; clearing the disconnect sound
# empties its box and writes it empty at once, and nothing else: a mended
# phone number stays in its box, unsaved.
pellow_driver dlg-set "$dlg" 1029 0399990000 || pellow_fail "cannot mend the phone number"
pellow_driver dlg-select "$dlg" 1022 1 || pellow_fail "cannot choose the second entry"
pellow_wait 5 pellow_setting_is SelectHost 1 || pellow_fail "SelectHost is $(pellow_setting SelectHost), not 1"
pellow_driver dlg-press "$dlg" 1027 || pellow_fail "cannot press the clear button"
pellow_wait 5 pellow_setting_is SoundEnd '' || pellow_fail "SoundEnd is '$(pellow_setting SoundEnd)', not cleared"
[ -z "$(pellow_driver dlg-get "$dlg" 1008)" ] || pellow_fail "the disconnect sound's box is not emptied"
[ "$(pellow_driver dlg-get "$dlg" 1029)" = 0399990000 ] || pellow_fail "the unsaved phone number is gone"
pellow_setting_is Sound 'C:\サウンド\接続.wav' || pellow_fail "the clear changed Sound"
pellow_setting_is PhoneNumber 0311112222 || pellow_fail "the clear wrote the phone number"
pellow_setting_is EndHour 17 || pellow_fail "the clear wrote the end hour"

pellow_driver dlg-press "$dlg" 2 || pellow_fail "cannot press Cancel"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "Cancel did not close the dialog"
pellow_setting_is SelectHost 1 || pellow_fail "Cancel took back the chosen entry"
pellow_setting_is SoundEnd '' || pellow_fail "Cancel took back the clear"
pellow_setting_is PhoneNumber 0311112222 || pellow_fail "Cancel wrote the phone number"
pellow_setting_is EndHour 17 || pellow_fail "Cancel wrote the end hour"
pellow_log "Cancel kept the chosen entry and the clear, and wrote nothing more"
