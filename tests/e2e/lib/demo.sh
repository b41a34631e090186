# shellcheck shell=bash
# The files of the demo that scripts/run.sh starts. Part of lib.sh, which
# sources it.
#
#   pellow_demo_files DIR        put the demo's files in DIR: ErrorList.html, the
#                                simulated line of simras/demo.ini (kept when DIR
#                                has its own simras.ini) started afresh, and, when
#                                DIR has none, a settings file that redials a
#                                busy line (ReDial 1, ReCount 3) with the watch off.

pellow_demo_files() {
    local dir=$1 root=$PELLOW_E2E_DIR/../..
    cp "$root/docs/ErrorList.html" "$dir/" || return 1
    [ -f "$dir/simras.ini" ] || cp "$PELLOW_E2E_DIR/simras/demo.ini" "$dir/simras.ini" || return 1
    # Every start begins with a fresh line, so the demo shows the busy first
    # dial again; a connection left up by a killed run is forgotten with it.
    rm -f "$dir/simras.state" "$dir/simras.journal"
    [ -e "$dir/Pellowdraxim.ini" ] && return 0
    printf '%s\r\n' '[Pellowdraxim]' 'Version=3.07' '[TimeSet]' 'StartHour=0' 'StartMin=0' 'EndHour=0' 'EndMin=0' \
        'TimerFlag=0' 'ShutDown=0' 'CloseFlag=0' 'ProgFlag=0' 'ReDial=1' 'ReCount=3' 'PhoneNumber=' 'Parusu=0' \
        'SelectHost=0' '[ProgSet]' '1=' '2=' '3=' '4=' '5=' '6=' '7=' '8=' '9=' '10=' 'Time=0' >"$dir/Pellowdraxim.ini"
}
