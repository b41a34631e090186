#!/usr/bin/env bash
# The settings dialog (menu 103) saves: a browse for the disconnect sound
# that is cancelled saves every field first; a browse for the connect sound
# in another folder writes the chosen path at once, and the folder the
# settings file lies in stays current (the chooser would leave its own).
# OK then writes the rest, and the tray works with the new values at once:
# Connect dials the new phone number with the pulse prefix.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

dlg='接続先／監視時間の設定'
winpath() { printf 'Z:%s' "${1//\//\\}"; }
pellow_line <<'LINE'
[Entry1]
Name=会社
User=taro
Password=line-secret
LINE
pellow_settings SelectHost=0 StartHour=9 StartMin=0 EndHour=17 EndMin=30 TimerFlag=0 ReDial=1 ReCount=3 \
    PhoneNumber=0311112222 Parusu=0 ShutDown=0 Sound= SoundEnd=
mkdir -p '音 フォルダ' && cp "$PELLOW_E2E_DIR/../../docs/ErrorList.html" '音 フォルダ/着信.wav' ||
    pellow_fail "cannot make the sound folder"
chosen=$(winpath "$PWD/音 フォルダ/着信.wav")
pellow_start_program

pellow_command 103 || pellow_fail "cannot post menu command 103"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no dialog $dlg"
for field in 1000:8 1003:15 1001:20 1002:45 1030:5 1029:0398765432; do
    pellow_driver dlg-set "$dlg" "${field%%:*}" "${field#*:}" || pellow_fail "cannot type into box ${field%%:*}"
done
pellow_driver dlg-check "$dlg" 1031 1 && pellow_driver dlg-check "$dlg" 1028 0 && pellow_driver dlg-check "$dlg" 1026 0 ||
    pellow_fail "cannot set the check boxes"

expect_saved() { # what the browse saved, and what OK saves
    for kv in StartHour=8 StartMin=15 EndHour=20 EndMin="$1" ReCount=5 PhoneNumber=0398765432 Parusu=1 ReDial=0 \
        ShutDown=0; do
        pellow_setting_is "${kv%%=*}" "${kv#*=}" ||
            pellow_fail "$2: ${kv%%=*} is '$(pellow_setting "${kv%%=*}")', not '${kv#*=}'"
    done
}

pellow_driver dlg-press "$dlg" 1009 || pellow_fail "cannot press the disconnect sound's browse button"
# Into another folder and out with Cancel: the chooser moved the current
# directory there, and the dialog has to put it back.
pellow_driver chooser-cancel 'Open a WaveFile' 15000 "$(winpath "$PWD/音 フォルダ")" ||
    pellow_fail "no chooser for the disconnect sound"
pellow_driver dlg-gone 'Open a WaveFile' 10000 || pellow_fail "the chooser stays"
pellow_wait 5 pellow_setting_is StartHour 8 || pellow_fail "the browse did not save the fields"
expect_saved 45 "after a cancelled browse"
pellow_setting_is SoundEnd '' || pellow_fail "the cancelled browse wrote SoundEnd"
# The reload after the chooser read the file beside the program again.
[ "$(pellow_driver dlg-get "$dlg" 1000)" = 8 ] ||
    pellow_fail "after the chooser the start hour shows '$(pellow_driver dlg-get "$dlg" 1000)': the reload read another file"
[ ! -e '音 フォルダ/Pellowdraxim.ini' ] || pellow_fail "the browse's reload made a settings file in the chooser's folder"
pellow_log "a cancelled browse saved the fields"

pellow_driver dlg-press "$dlg" 1006 || pellow_fail "cannot press the connect sound's browse button"
pellow_driver chooser-choose 'Open a WaveFile' "$chosen" 15000 || pellow_fail "no chooser for the connect sound"
pellow_wait 10 pellow_setting_is Sound "$chosen" || pellow_fail "Sound is '$(pellow_setting Sound)', not '$chosen'"
[ "$(pellow_driver dlg-get "$dlg" 1005)" = "$chosen" ] || pellow_fail "the connect sound's box does not show the choice"
pellow_log "the chosen sound is written"

pellow_driver dlg-set "$dlg" 1002 50 || pellow_fail "cannot type the end minute"
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close the dialog"
expect_saved 50 "after OK"
pellow_setting_is Sound "$chosen" || pellow_fail "OK lost the chosen sound"
[ ! -e '音 フォルダ/Pellowdraxim.ini' ] || pellow_fail "a settings file was written in the chooser's folder"
pellow_log "OK wrote the fields into the file beside the program"

pellow_command 105 || pellow_fail "cannot post Connect"
pellow_wait_calls 1 RasDialA 20 || pellow_fail "Connect did not dial"
case $(pellow_calls RasDialA) in
*" entry=会社 phone=P0398765432 "*) ;;
*) pellow_fail "the dial did not use the new number with the pulse prefix and no redial digit: $(pellow_calls RasDialA)" ;;
esac
pellow_log "Connect dialled the saved number"
