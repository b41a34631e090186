#!/usr/bin/env bash
# Another program holds the settings file open without sharing: a menu
# toggle is still made, the user is told once that the file did not take it,
# later toggles say nothing, and the program keeps running. A dialog OK'd
# while it is held leaves the settings in memory as they were. Once the file
# is let go, the toggles reach it.
. "$PELLOW_E2E_DIR/lib.sh"
. "$PELLOW_E2E_DIR/refused_writes.sh"
pellow_scenario_begin

holder=${PELLOW_WIN32_BUILD:?}/tests/e2e/holder.exe
[ -f "$holder" ] || pellow_fail "missing $holder"
HOLDER_PID=
refuse() {
    rm -f holder.ready holder.stop
    pellow_start "$holder" Pellowdraxim.ini holder.ready holder.stop 100000
    HOLDER_PID=$PELLOW_PID
    pellow_wait 20 test -f holder.ready || pellow_fail "the holder did not take the file"
    pellow_log "the holder has the file"
}
accept() {
    touch holder.stop
    pellow_wait_pid 20 "$HOLDER_PID" || pellow_fail "the holder did not let go"
    pellow_log "the holder let go"
}
refused_writes_run
