#!/usr/bin/env bash
# The program on a display at 200 % (192 dpi): the icon in Wine's tray and
# the About box, shot for the README (tray-200.png, about-200.png), with the
# icon drawn at the tray's size for that scale and the box grown to twice
# its size with the banner that was drawn for it.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin
shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_decorated || pellow_fail "cannot have Wine draw the frames"
pellow_set_dpi 192 || pellow_fail "cannot set the display's scale"
# Wine's own processes (its tray among them) read the scale as they start:
# those the registry writes started go, so every one starts at 192 dpi.
pellow_kill_prefix "$WINEPREFIX"
pellow_settings TimerFlag=0
pellow_start_program

read -r ix iy iw ih < <(pellow_driver icon-rect 0 | tr -d '\r') || pellow_fail "no icon in the tray"
pellow_log "icon at $ix,$iy ${iw}x$ih"
[ "$iw" -ge 32 ] && [ "$ih" -ge 32 ] || pellow_fail "the tray's icon is ${iw}x$ih at 200 %"
xdotool mousemove 600 500
icon_colours() {
    /usr/bin/import -window root root.png 2>>import.log || return 1
    convert root.png -crop "${iw}x${ih}+${ix}+${iy}" +repage -format %k info: 2>>import.log
}
# The 32-bit picture, smoothed and shaded, has many more colours than the
# 16-colour one could bring.
icon_drawn() { [ "$(icon_colours)" -ge 16 ] 2>/dev/null; }
pellow_wait 10 icon_drawn || pellow_fail "the icon area shows $(icon_colours) colours: no 32-bit icon drawn"
pellow_log "the icon is drawn ($(icon_colours) colours)"
tip=$(pellow_driver tray-tip 0 15000) || pellow_fail "no tip shown on the icon"
tip=${tip//$'\r'/}
[ "$tip" = "未接続" ] || pellow_fail "tip is '$tip', expected 未接続"
pellow_tip_shot "$shots/tray-200.png" || pellow_fail "no shot of the icon and its tip"
pellow_log "wrote $shots/tray-200.png"

dlg='Pellowdraximのﾊﾞｰｼﾞｮﾝ情報'
pellow_command 101 || pellow_fail "cannot post menu command 101"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no About box"
read -r dx dy dw dh < <(pellow_driver dlg-rect "$dlg" | tr -d '\r') || pellow_fail "no rectangle of the box"
pellow_log "About box at $dx,$dy ${dw}x$dh"
# At 100 % the box is a little over 200 pixels wide, its banner 200.
[ "$dw" -ge 400 ] || pellow_fail "the box is ${dw} pixels wide at 200 %"
pellow_dialog_shot "$dlg" "$shots/about-200.png" || pellow_fail "no shot of the box"
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close the box"
pellow_log "icon and About box shown at 200 %"
