#!/usr/bin/env bash
# While connected, a right double-click on the icon tells 既に接続中です
# instead of opening the picker. However the notice is closed (its OK, the
# Esc key, the close box's command or a plain WM_CLOSE), the next right
# double-click tells it again: the program must not go on believing the
# notice is still open.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
LINE
pellow_settings SelectHost=0 TimerFlag=0 ReDial=0 Parusu=0
pellow_start_program

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_calls 1 RasDialA 20 || pellow_fail "no dial within 20 s"
pellow_wait_tip 15 '会社 に接続中.*' || pellow_fail "the tip is '$PELLOW_LAST_TIP' after the dial"

printf '%s\n' Pellowdraxim '既に接続中です' >expected.txt
notice_then() { # HOW: how the notice is closed (ok, or a way of msgbox-close)
    pellow_tray 518 || pellow_fail "cannot post the right double-click"
    pellow_driver msgbox-text 10000 >box.raw || pellow_fail "no notice before closing it with $1"
    tr -d '\r' <box.raw >box.txt
    if ! cmp -s expected.txt box.txt; then
        sed 's/^/    /' box.txt >&2
        pellow_fail "the notice before closing it with $1 is not 既に接続中です"
    fi
    if [ "$1" = ok ]; then
        pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
    else
        pellow_driver msgbox-close "$1" 5000 || pellow_fail "cannot close the notice with $1"
    fi
    pellow_driver msgbox-gone 5000 || pellow_fail "$1 did not close the notice"
    pellow_log "closed with $1"
}
for how in escape sc-close wm-close ok; do notice_then "$how"; done
[ "$(pellow_driver count-windows '#32770' '接続先を指定して接続')" = 0 ] || pellow_fail "the picker opened while connected"
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "the program dialled again: $(pellow_calls RasDialA)"
[ "$(pellow_calls RasHangUpA | wc -l)" = 0 ] || pellow_fail "the line was hung up"
