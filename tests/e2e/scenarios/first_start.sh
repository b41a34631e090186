#!/usr/bin/env bash
# Start without a settings file: once the icon is up the file holds exactly
# what a first start writes, and there is no backup of an older file.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

rm -f Pellowdraxim.ini Pellowdraxim.10x
pellow_start_program

printf '%s\r\n' '[Pellowdraxim]' 'Version=3.07' '[TimeSet]' 'StartHour=0' 'StartMin=0' 'EndHour=0' 'EndMin=0' \
    'TimerFlag=0' 'ShutDown=0' 'CloseFlag=0' 'ProgFlag=0' 'ReDial=0' 'ReCount=0' 'PhoneNumber=' 'Parusu=0' \
    '[ProgSet]' '1=' '2=' '3=' '4=' '5=' '6=' '7=' '8=' '9=' '10=' 'Time=0' >expected.ini

[ -f Pellowdraxim.ini ] || pellow_fail "no Pellowdraxim.ini"
if ! cmp -s expected.ini Pellowdraxim.ini; then
    pellow_log "expected:"; pellow_dump expected.ini
    pellow_log "found:"; pellow_dump Pellowdraxim.ini
    pellow_fail "Pellowdraxim.ini differs from the first-start content"
fi
[ ! -e Pellowdraxim.10x ] || pellow_fail "a first start made Pellowdraxim.10x"
pellow_log "first-start file is exact, no backup"
