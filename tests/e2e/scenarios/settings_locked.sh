#!/usr/bin/env bash
# Another program holds the settings file open without sharing: a menu
# toggle is still made, the user is told once that the file did not take it,
# later toggles say nothing, and the program keeps running. A dialog OK'd
# while it is held leaves the settings in memory as they were. Once the file
# is let go, the toggles reach it.
. "$PELLOW_E2E_DIR/lib.sh"
. "$PELLOW_E2E_DIR/refused_writes.sh"
pellow_scenario_begin

refuse() { pellow_hold Pellowdraxim.ini 100000 "the file"; }
accept() { pellow_let_go; }
refused_writes_run
