#!/usr/bin/env bash
# The settings file is the one in the folder the program started in, however
# the current directory moves later. The file chooser moves it as the user
# browses and leaves the tray live meanwhile: a menu toggle made while the
# chooser sits in another folder, and the settings dialog's OK after it,
# both land in the program's own Pellowdraxim.ini, and nothing at all appears
# in the browsed folder.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

dlg='接続先／監視時間の設定'
winpath() { printf 'Z:%s' "${1//\//\\}"; }
pellow_line <<'LINE'
[Entry1]
Name=会社
LINE
pellow_settings StartHour=9 StartMin=0 EndHour=17 EndMin=30 TimerFlag=0 ProgFlag=0 CloseFlag=0 ReDial=0 ReCount=0 \
    PhoneNumber=0311112222 Parusu=0 ShutDown=0 Sound= SoundEnd=
mkdir -p other || pellow_fail "cannot make the other folder"
pellow_start_program

pellow_command 103 || pellow_fail "cannot post menu command 103"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no dialog $dlg"
pellow_driver dlg-press "$dlg" 1009 || pellow_fail "cannot press the disconnect sound's 参照"
pellow_driver chooser-browse 'Open a WaveFile' "$(winpath "$PWD/other")" 15000 ||
    pellow_fail "cannot browse the chooser into the other folder"
pellow_log "the chooser is in the other folder"

# The tray answers while the chooser is open.
pellow_command 107 || pellow_fail "cannot post menu command 107"
pellow_wait 5 pellow_setting_is ProgFlag 1 ||
    pellow_fail "the toggle did not reach the program's own file (ProgFlag '$(pellow_setting ProgFlag)')"
[ ! -e other/Pellowdraxim.ini ] || pellow_fail "the toggle wrote a settings file in the browsed folder"
pellow_log "the toggle went to the program's own file"

pellow_driver chooser-cancel 'Open a WaveFile' 15000 || pellow_fail "cannot cancel the chooser"
pellow_driver dlg-gone 'Open a WaveFile' 10000 || pellow_fail "the chooser stays"
pellow_driver dlg-set "$dlg" 1000 8 || pellow_fail "cannot type the start hour"
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close the dialog"
pellow_wait 5 pellow_setting_is StartHour 8 || pellow_fail "OK did not write the start hour to the program's own file"
pellow_setting_is ProgFlag 1 || pellow_fail "after OK ProgFlag is '$(pellow_setting ProgFlag)', the toggle was lost"

# The program reloads the file after the dialog: the menu's next toggle of
# 同時起動する switches it off again, so it held the toggled value.
pellow_command 107 || pellow_fail "cannot post menu command 107"
pellow_wait 5 pellow_setting_is ProgFlag 0 || pellow_fail "the toggle after the dialog did not switch ProgFlag off"
if [ -n "$(ls -A other)" ]; then
    pellow_log "in the other folder: $(ls -A other | tr '\n' ' ')"
    pellow_fail "files appeared in the browsed folder"
fi
pellow_log "OK and every toggle went to the program's own file, nothing to the other folder"
