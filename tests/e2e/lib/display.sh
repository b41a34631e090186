# shellcheck shell=bash
# The X display the Wine runs draw on. Part of lib.sh, which sources it.
#
#   pellow_start_display [DIR]   keep $DISPLAY when it answers, otherwise start Xvfb
#                                on a free display (its log in DIR). Says which one
#                                on stderr; exports DISPLAY.
#   pellow_stop_display          stop the Xvfb that pellow_start_display started.
#   PELLOW_OWN_DISPLAY=1         always start Xvfb, even when $DISPLAY answers (a
#                                desktop with its own tray takes Wine's icons away
#                                from the tray window the driver looks at).

pellow_display_ok() { [ -n "${DISPLAY:-}" ] && timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1; }

PELLOW_XVFB_PID=
pellow_start_display() {
    if [ "${PELLOW_OWN_DISPLAY:-0}" != 1 ] && pellow_display_ok; then
        echo "pellow: using display $DISPLAY" >&2
        return 0
    fi
    local logdir=${1:-${TMPDIR:-/tmp}} fifo num
    mkdir -p "$logdir" || return 1
    # -displayfd lets Xvfb pick a free display itself and tell us which.
    fifo=$(mktemp -u "$logdir/.displayfd.XXXXXX")
    mkfifo "$fifo" || return 1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" </dev/null >"$logdir/xvfb.log" 2>&1 &
    PELLOW_XVFB_PID=$!
    num=$(timeout 20 head -n1 "$fifo")
    rm -f "$fifo"
    if [ -z "$num" ]; then
        echo "pellow: Xvfb did not start (see $logdir/xvfb.log)" >&2
        kill "$PELLOW_XVFB_PID" 2>/dev/null
        PELLOW_XVFB_PID=
        return 1
    fi
    export DISPLAY=:$num
    if ! pellow_wait 10 pellow_display_ok; then
        echo "pellow: Xvfb on $DISPLAY does not answer" >&2
        pellow_stop_display
        return 1
    fi
    echo "pellow: started Xvfb on display $DISPLAY" >&2
}

pellow_stop_display() {
    if [ -n "$PELLOW_XVFB_PID" ]; then
        kill "$PELLOW_XVFB_PID" 2>/dev/null
        wait "$PELLOW_XVFB_PID" 2>/dev/null
        PELLOW_XVFB_PID=
    fi
}
