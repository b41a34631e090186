#!/usr/bin/env bash
# The icon as a user sees it: the icon drawn in Wine's tray, the tip "未接続"
# after start, and a screenshot of both (tray.png, for the README).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_start_program

read -r tx ty tw th < <(pellow_driver window-rect __winex11_standalone_tray '*' | tr -d '\r') ||
    pellow_fail "no Wine System Tray window"
read -r ix iy iw ih < <(pellow_driver icon-rect 0 | tr -d '\r') || pellow_fail "no icon in the tray"
pellow_log "tray at $tx,$ty ${tw}x$th, icon at $ix,$iy ${iw}x$ih"

# Keep the pointer off the tray so no tip covers it, and give the icon a
# moment to be painted (the check below waits for it with a deadline).
xdotool mousemove 600 500
icon_colours() {
    /usr/bin/import -window root root.png 2>>import.log || return 1
    convert root.png -crop "${iw}x${ih}+${ix}+${iy}" +repage -format %k info: 2>>import.log
}
icon_drawn() { [ "$(icon_colours)" -ge 3 ] 2>/dev/null; }
pellow_wait 10 icon_drawn || pellow_fail "the icon area shows $(icon_colours) colours: no icon drawn"
pellow_log "the icon is drawn ($(icon_colours) colours)"

tip=$(pellow_driver tray-tip 0 15000) || pellow_fail "no tip shown on the icon"
tip=${tip//$'\r'/}
[ "$tip" = "未接続" ] || pellow_fail "tip is '$tip', expected 未接続"
pellow_log "tip: $tip"
pellow_tip_shot "$shots/tray.png" || pellow_fail "no shot of the icon and its tip"
pellow_log "wrote $shots/tray.png"
