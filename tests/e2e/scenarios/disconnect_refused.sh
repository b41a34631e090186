#!/usr/bin/env bash
# Inside the watch window with the watch on, a manual disconnect is refused
# with a notice, through the menu's 切断 (106) and the left double-click
# alike, and the line stays up. Once the watch is off, 切断 hangs up.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
[Connection1]
Entry=会社
LINE
pellow_hours_around
pellow_settings TimerFlag=1 "StartHour=$PELLOW_START_H" StartMin=0 "EndHour=$PELLOW_END_H" EndMin=0
pellow_start_program
pellow_wait_tip 15 '会社 に接続中.*' || pellow_fail "the connection up at start was not taken over"

printf '%s\n' Pellowdraxim '接続監視時間内です、回線を切断する場合は' 'タイマ監視するのチェックボックスをはずすか' \
    'アプリケーションの終了を選択してください' >expected.txt
refused() { # HOW ARG
    "$@" || pellow_fail "cannot post $*"
    pellow_read_text msgbox-text 10000 box.txt || pellow_fail "no notice after $*"
    if ! cmp -s expected.txt box.txt; then
        sed 's/^/    /' box.txt >&2
        pellow_fail "the notice after $* is not the refusal"
    fi
    pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
    pellow_driver msgbox-gone 5000 || pellow_fail "the notice stays"
    [ "$(pellow_calls RasHangUpA | wc -l)" = 0 ] || pellow_fail "the line was hung up after $*"
    pellow_tip_matches '会社 に接続中.*' || pellow_fail "the tip is '$PELLOW_LAST_TIP' after $*"
    pellow_log "refused: $*"
}
refused pellow_command 106
refused pellow_tray 515
[ "$(pellow_calls RasDialA | wc -l)" = 0 ] || pellow_fail "the program dialled"

pellow_command 104 || pellow_fail "cannot post WM_COMMAND 104"
pellow_wait 5 pellow_setting_is TimerFlag 0 || pellow_fail "the watch did not go off"
pellow_command 106 || pellow_fail "cannot post WM_COMMAND 106"
pellow_wait_calls 1 RasHangUpA 10 || pellow_fail "切断 with the watch off did not hang up"
pellow_wait_tip 10 未接続 || pellow_fail "the tip is '$PELLOW_LAST_TIP' after the hang-up"
pellow_log "with the watch off 切断 hung up"
