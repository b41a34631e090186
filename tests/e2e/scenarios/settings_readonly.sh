#!/usr/bin/env bash
# The settings file has its read-only attribute from before the start: the
# version stamp of the start is only traced, a menu toggle is still made,
# the user is told once that the file did not take it, later toggles say
# nothing, and the program keeps running. Once the attribute is gone, the
# toggles reach the file. (The attribute, not the mode bits: root ignores
# those.)
. "$PELLOW_E2E_DIR/lib.sh"
. "$PELLOW_E2E_DIR/refused_writes.sh"
pellow_scenario_begin

refuse() {
    wine attrib +r Pellowdraxim.ini </dev/null >>attrib.log 2>&1 || pellow_fail "attrib +r failed"
    pellow_log "the file is read-only"
}
accept() {
    wine attrib -r Pellowdraxim.ini </dev/null >>attrib.log 2>&1 || pellow_fail "attrib -r failed"
    pellow_log "the file is writable again"
}
REFUSE_AT_START=1 refused_writes_run
