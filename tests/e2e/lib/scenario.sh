# shellcheck shell=bash
# A scenario's course (tests/e2e/scenarios/*.sh, run by run.sh in their own
# folder): its start, the program's start, what it tells the program and what
# the icon shows. Part of lib.sh, which sources it.
#
#   pellow_scenario_begin        copy PELLOW_TEMPLATE_PREFIX to ./prefix, HOME to
#                                ./home, and make sure the prefix's Wine processes
#                                end however the scenario ends.
#   pellow_fail MESSAGE          print the reason and end the scenario as failed.
#   pellow_dump FILE             a file's bytes, readably, on stderr.
#   pellow_start_program         start ./Pellowdraxim.exe; return once its window and
#                                its icon are up.
#   pellow_begin_redial_wait [DIAL_LINE...]  a busy line, redial on; the program
#                                started and dialled, waiting before its first redial.
#   pellow_tray LPARAM           post the icon's callback message 0x464 with that
#                                mouse message (515 left double-click, 516 right press).
#   pellow_command ID            post WM_COMMAND ID, as the menu does.
#   pellow_tip                   print the icon's tip (rests the mouse on it).
#   pellow_wait_tip S PATTERN    wait until the tip matches the extended regex.
#   pellow_minute_window         wait until at least 15 s of the current minute are
#                                left; set PELLOW_H/PELLOW_M to the current hour and
#                                minute, PELLOW_H1/PELLOW_M1 to the next one and
#                                PELLOW_H0/PELLOW_M0 to the one before.
#   pellow_hours_around          set PELLOW_START_H/PELLOW_END_H to a watch window of
#                                whole hours that holds the next hour around now.

pellow_fail() {
    pellow_log "FAILED: $*"
    exit 1
}

pellow_scenario_begin() {
    [ -n "${PELLOW_TEMPLATE_PREFIX:-}" ] || pellow_fail "PELLOW_TEMPLATE_PREFIX is not set"
    pellow_wine_env
    pellow_home ./home || pellow_fail "cannot make HOME"
    pellow_copy_prefix "$PELLOW_TEMPLATE_PREFIX" ./prefix || pellow_fail "cannot copy the template prefix"
    trap 'pellow_kill_prefix "$WINEPREFIX"' EXIT
    trap 'exit 124' TERM INT HUP
}

# Start ./Pellowdraxim.exe and wait until it is up: its hidden window exists
# and its icon is in the tray (the settings file is written before that).
PELLOW_CLASS=PellowdraximTrayWnd
PELLOW_TITLE=Pellowdraxim
pellow_start_program() {
    pellow_start ./Pellowdraxim.exe
    pellow_log "started Pellowdraxim.exe, pid $PELLOW_PID"
    pellow_driver wait-window "$PELLOW_CLASS" "$PELLOW_TITLE" 30000 || pellow_fail "no window $PELLOW_CLASS within 30 s"
    pellow_driver wait-tray-icons 1 15000 || pellow_fail "no tray icon within 15 s"
    pellow_log "window and icon are up"
}

# The start of the scenarios about the wait before a redial: a line that is
# busy (by default always; DIAL_LINE... replace the [Dial] section for a
# scenario whose later dials go otherwise), redial on, nothing scheduled;
# the program started and dialled by a double-click, returning once the tip
# shows the wait before the first redial.
pellow_begin_redial_wait() {
    [ $# -gt 0 ] || set -- Results=676
    {
        cat <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Dial]
LINE
        printf '%s\n' "$@"
    } | pellow_line
    pellow_settings ReDial=1 ReCount=5 Parusu=0 TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99
    pellow_start_program
    pellow_tray 515 || pellow_fail "cannot post the double-click"
    pellow_wait_tip 12 '会社 にリダイヤル待機中 1回目' || pellow_fail "no tip for the wait before the first redial"
}

# Print a file's bytes readably, for the log when a comparison fails.
pellow_dump() { od -A d -c "$1" | sed 's/^/    /' >&2; }

pellow_tray() { pellow_driver post "$PELLOW_CLASS" "$PELLOW_TITLE" 0x464 0 "$1"; }

pellow_command() { pellow_driver post "$PELLOW_CLASS" "$PELLOW_TITLE" 0x111 "$1" 0; }

pellow_tip() { pellow_driver tray-tip 0 15000 | tr -d '\r'; }

PELLOW_LAST_TIP=
pellow_tip_matches() {
    PELLOW_LAST_TIP=$(pellow_tip) || return 1
    printf '%s\n' "$PELLOW_LAST_TIP" | grep -Eqx -- "$1"
}

pellow_wait_tip() {
    pellow_wait "$1" pellow_tip_matches "$2" && return 0
    pellow_log "last tip: '$PELLOW_LAST_TIP'"
    return 1
}

pellow_seconds_left() { echo $((60 - 10#$(date +%S))); }

# shellcheck disable=SC2034 # the scenarios read these
pellow_minute_window() {
    while [ "$(pellow_seconds_left)" -lt 15 ]; do sleep 0.5; done
    local now
    now=$(date +%s)
    PELLOW_H=$((10#$(date -d "@$now" +%H))) PELLOW_M=$((10#$(date -d "@$now" +%M)))
    PELLOW_H1=$((10#$(date -d "@$((now + 60))" +%H))) PELLOW_M1=$((10#$(date -d "@$((now + 60))" +%M)))
    PELLOW_H0=$((10#$(date -d "@$((now - 60))" +%H))) PELLOW_M0=$((10#$(date -d "@$((now - 60))" +%M)))
}

# shellcheck disable=SC2034 # the scenarios read these
pellow_hours_around() {
    local h=$((10#$(date +%H)))
    PELLOW_START_H=$(((h + 22) % 24)) PELLOW_END_H=$(((h + 2) % 24))
}
