#!/usr/bin/env bash
# Exit (menu command 100) during the wait before a redial ends the program
# at once: it is gone while the line has still seen no redial, well before
# the 15 s wait would have ended, and it leaves no line up.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_begin_redial_wait
pid=$PELLOW_PID
pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 8 "$pid" || pellow_fail "still running 8 s after Exit during the wait"
dials=$(pellow_calls RasDialA | wc -l)
pellow_journal | awk '$3 ~ /^Ras(DialA|DialEvent|HangUpA)$/' | sed 's/^/    /' >&2
[ "$dials" = 1 ] || pellow_fail "the program ended only after the wait: $(pellow_course | tr '\n' ';')"
[ "$(pellow_course | tr '\n' ';')" = "dial 03123456700 676;hangup 0;" ] || pellow_fail "the line saw: $(pellow_course | tr '\n' ';')"
[ "$(pellow_driver proc-count Pellowdraxim.exe | tr -d '\r')" = 0 ] || pellow_fail "a Pellowdraxim.exe is left"
pellow_log "ended during the wait, after the one busy dial"
