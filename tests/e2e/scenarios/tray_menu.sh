#!/usr/bin/env bash
# A right-button press on the icon opens the menu at the pointer; the open
# menu is shot for the README (menu.png). Wine does not let another process
# read a menu's items, so they are checked by choosing them with the
# keyboard, as a user would (the arrow keys pass over the separators): the
# 2nd, 3rd and 8th items that can be chosen toggle the watch, the pop-up
# closer and the launch list, the 4th connects, the 5th disconnects, the 6th
# opens the call history and the last one ends the program; the check marks follow the three flags (the
# menu looks the same again once they are back).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
LINE
pellow_settings TimerFlag=1 CloseFlag=0 ProgFlag=1 StartHour=99 StartMin=99 EndHour=99 EndMin=99
pellow_start_program
pid=$PELLOW_PID

read -r ix iy iw ih < <(pellow_driver icon-rect 0 | tr -d '\r') || pellow_fail "no icon in the tray"
open_menu() {
    xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2))
    pellow_tray 516 || pellow_fail "cannot post the right-button press"
    pellow_driver visible-rect '#32768' 10000 | tr -d '\r' || pellow_fail "no menu opened"
}
close_menu() {
    pellow_driver menu-key escape || pellow_fail "cannot close the menu"
    pellow_driver menu-gone 5000 || pellow_fail "escape left the menu open"
}
shoot_menu() { # FILE
    local menu
    menu=$(open_menu)
    sleep 1 # the menu fades in
    # shellcheck disable=SC2086 # four numbers each
    pellow_shot_around "$1" "$ix" "$iy" "$iw" "$ih" $menu || pellow_fail "no shot of the menu"
    close_menu
}

menu=$(open_menu)
pellow_log "menu at $menu"
read -r mx my _ _ <<<"$menu"
if [ "$mx" -lt "$ix" ] || [ "$mx" -gt $((ix + iw)) ] || [ "$my" -lt "$iy" ] || [ "$my" -gt $((iy + ih)) ]; then
    pellow_fail "the menu is not at the pointer"
fi
close_menu
shoot_menu flags-on.png
cp flags-on.png "$shots/menu.png"
pellow_log "wrote $shots/menu.png"

choose() { # SETTING EXPECTED KEY...
    local key=$1 want=$2
    shift 2
    open_menu >/dev/null
    pellow_driver menu-key "$@" enter || pellow_fail "cannot choose"
    pellow_driver menu-gone 5000 || pellow_fail "the menu stays open after choosing"
    pellow_wait 5 pellow_setting_is "$key" "$want" ||
        pellow_fail "$* did not set $key to $want (it is '$(pellow_setting "$key")')"
    pellow_log "$*: $key=$want"
}
choose TimerFlag 0 down down
choose CloseFlag 1 down down down
choose ProgFlag 0 down down down down down down down down
shoot_menu flags-changed.png
pellow_pngs_differ flags-on.png flags-changed.png || pellow_fail "the check marks did not change with the flags"
for id in 104 109 107; do pellow_command "$id" || pellow_fail "cannot post WM_COMMAND $id"; done
pellow_wait 5 pellow_setting_is ProgFlag 1 || pellow_fail "the flags did not go back"
shoot_menu flags-back.png
if pellow_pngs_differ flags-on.png flags-back.png; then pellow_fail "the menu differs with the same flags"; fi
pellow_log "the check marks follow TimerFlag, CloseFlag and ProgFlag"

open_menu >/dev/null
pellow_driver menu-key down down down down enter || pellow_fail "cannot choose the 4th item"
pellow_wait_calls 1 RasDialA 15 || pellow_fail "the 4th item did not dial"
pellow_wait_tip 10 '会社 に接続中.*' || pellow_fail "not connected after the 4th item"
open_menu >/dev/null
pellow_driver menu-key down down down down down enter || pellow_fail "cannot choose the 5th item"
pellow_wait_calls 1 RasHangUpA 15 || pellow_fail "the 5th item did not hang up"
pellow_log "the 4th item connected, the 5th disconnected"

open_menu >/dev/null
pellow_driver menu-key down down down down down down enter || pellow_fail "cannot choose the 6th item"
pellow_driver dlg-wait '接続履歴' 15000 || pellow_fail "the 6th item did not open the call history"
pellow_driver dlg-press '接続履歴' 2 && pellow_driver dlg-gone '接続履歴' 10000 || pellow_fail "the history stays open"
pellow_log "the 6th item opened the call history"

open_menu >/dev/null
pellow_driver menu-key up enter || pellow_fail "cannot choose the last item"
pellow_wait_pid 15 "$pid" || pellow_fail "the last item did not end the program"
pellow_log "the last item ended the program"
