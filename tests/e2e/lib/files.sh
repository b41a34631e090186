# shellcheck shell=bash
# The program's own files in the scenario's folder: the settings file a
# scenario starts with and reads back, and the call history. Part of lib.sh,
# which sources it.
#
#   pellow_settings LINE...      write ./Pellowdraxim.ini from UTF-8 lines: Shift-JIS,
#                                CR LF. Without a [section] line first the lines go
#                                under [Pellowdraxim] Version=3.07 and [TimeSet].
#                                PELLOW_SETTINGS_FILE=NAME writes NAME instead.
#   pellow_setting KEY           print KEY's value from ./Pellowdraxim.ini (UTF-8).
#   pellow_setting_is KEY VALUE  whether KEY holds exactly VALUE.
#   pellow_history               the call history ./Pellowdraxim.csv in UTF-8, without
#                                the CRs; nothing when there is none.
#   pellow_history_lines N       whether it holds at least N lines (its header too).
#   pellow_hold FILE MS WHAT     another program (holder.exe of the build) holds FILE
#                                open without sharing, for MS ms at most; WHAT names
#                                it in the log and the failure. Its pid: HOLDER_PID.
#   pellow_let_go                the holder lets go of it and ends.

# The settings file as a user might have written it, in the program's own
# encoding; the first-start keys the program adds are left out on purpose.
pellow_settings() {
    {
        case ${1:-} in
        \[*) ;;
        *) printf '%s\n' '[Pellowdraxim]' 'Version=3.07' '[TimeSet]' ;;
        esac
        printf '%s\n' "$@"
    } | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"${PELLOW_SETTINGS_FILE:-Pellowdraxim.ini}" ||
        pellow_fail "cannot write the settings file"
}

pellow_setting() {
    iconv -f CP932 -t UTF-8 Pellowdraxim.ini | tr -d '\r' | sed -n "s/^$1=//p" | head -n1
}

pellow_setting_is() { [ "$(pellow_setting "$1")" = "$2" ]; }

pellow_history() {
    [ -f Pellowdraxim.csv ] || return 0
    iconv -f CP932 -t UTF-8 Pellowdraxim.csv | tr -d '\r'
}

pellow_history_lines() { [ "$(pellow_history | wc -l)" -ge "$1" ]; }

HOLDER_PID=
pellow_hold() {
    local holder=${PELLOW_WIN32_BUILD:?}/tests/e2e/holder.exe
    [ -f "$holder" ] || pellow_fail "missing $holder"
    rm -f holder.ready holder.stop
    pellow_start "$holder" "$1" holder.ready holder.stop "$2"
    HOLDER_PID=$PELLOW_PID
    pellow_wait 20 test -f holder.ready || pellow_fail "the holder did not take $3"
    pellow_log "the holder has $3"
}

pellow_let_go() {
    touch holder.stop
    pellow_wait_pid 20 "$HOLDER_PID" || pellow_fail "the holder did not let go"
    pellow_log "the holder let go"
}
