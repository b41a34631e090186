#!/usr/bin/env bash
# The three menu toggles write "0" or "1" to the settings file at once, and
# nothing else: タイマ監視する (104, TimerFlag 2 counts as off), 同時起動する (107,
# ProgFlag) and 自動クローズする (109, CloseFlag), each chosen twice.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

settings() { # TIMER PROG CLOSE
    pellow_settings 'StartHour=99' 'StartMin=99' 'EndHour=99' 'EndMin=99' "TimerFlag=$1" "ProgFlag=$2" "CloseFlag=$3" \
        'Sound=C:\サウンド\接続.wav' '[ProgSet]' '1=C:\Tools\mail.exe'
}
settings 2 0 1
pellow_start_program

step() { # ID TIMER PROG CLOSE
    PELLOW_SETTINGS_FILE=expected.ini settings "$2" "$3" "$4"
    pellow_command "$1" || pellow_fail "cannot post WM_COMMAND $1"
    if ! pellow_wait 5 cmp -s expected.ini Pellowdraxim.ini; then
        pellow_log "expected:"; pellow_dump expected.ini
        pellow_log "found:"; pellow_dump Pellowdraxim.ini
        pellow_fail "after command $1 the file is not TimerFlag=$2 ProgFlag=$3 CloseFlag=$4"
    fi
    pellow_log "command $1: TimerFlag=$2 ProgFlag=$3 CloseFlag=$4"
}
step 104 1 0 1
step 107 1 1 1
step 109 1 1 0
step 104 0 1 0
step 107 0 0 0
step 109 0 0 1
