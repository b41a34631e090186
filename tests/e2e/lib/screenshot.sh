# shellcheck shell=bash
# Screenshots of the icon, its tip and the dialogs, as the screen shows them
# (ImageMagick's import and convert). Part of lib.sh, which sources it.
#
#   pellow_icon_shot FILE        a screenshot of the icon alone, as PNG.
#   pellow_pngs_differ A B       whether two pictures differ in at least one pixel.
#   pellow_dialog_shot CAPTION FILE  a screenshot of the dialog with that caption, frame
#                                and caption included once pellow_decorated has run.
#   pellow_tip_shot FILE         rest the pointer on the icon, then a screenshot of
#                                the icon with the tip open beside it.
#   pellow_shot_around FILE X Y W H...  a screenshot of the windows given (the last
#                                on top) and nothing else: the smallest area that
#                                holds them, white where none of them is.

pellow_icon_shot() {
    local ix iy iw ih
    read -r ix iy iw ih < <(pellow_driver icon-rect 0 | tr -d '\r') || return 1
    # The pointer away, so no tip covers the icon.
    xdotool mousemove 600 500 2>/dev/null
    /usr/bin/import -window root "$1.root.png" 2>>import.log || return 1
    convert "$1.root.png" -crop "${iw}x${ih}+${ix}+${iy}" +repage "$1" 2>>import.log || return 1
    rm -f "$1.root.png"
}

# Two icon shots that differ in at least one pixel.
pellow_pngs_differ() {
    local ae
    ae=$(compare -metric AE "$1" "$2" null: 2>&1)
    [ "${ae%% *}" != 0 ]
}

pellow_shot_around() {
    local file=$1 x0=100000 y0=100000 x1=0 y1=0 x y w h layers=()
    shift
    [ $# -ge 4 ] || return 1
    /usr/bin/import -window root "$file.root.png" 2>>import.log || return 1
    # Each window is pasted where it stands, in the order given (the last on
    # top), on a white ground: the screen between and around them (black
    # under Xvfb) never shows, and the picture ends at the windows' own edges.
    while [ $# -ge 4 ]; do
        x=$1 y=$2 w=$3 h=$4
        shift 4
        # Only the part on the screen.
        [ "$x" -lt 0 ] && w=$((w + x)) x=0
        [ "$y" -lt 0 ] && h=$((h + y)) y=0
        if [ "$w" -le 0 ] || [ "$h" -le 0 ]; then continue; fi
        [ "$x" -lt "$x0" ] && x0=$x
        [ "$y" -lt "$y0" ] && y0=$y
        [ $((x + w)) -gt "$x1" ] && x1=$((x + w))
        [ $((y + h)) -gt "$y1" ] && y1=$((y + h))
        layers+=("(" "$file.root.png" -crop "${w}x${h}+$x+$y" +repage ")" -geometry "+$x+$y" -composite)
    done
    [ "$x1" -gt "$x0" ] || return 1
    # Placed on a ground of the whole screen's size, then cut to the windows.
    convert -size "${x1}x${y1}" xc:white "${layers[@]}" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage \
        -strip "$file" 2>>import.log || return 1
    rm -f "$file.root.png"
}

pellow_tip_shot() {
    local icon tip ix iy iw ih
    icon=$(pellow_driver icon-rect 0 | tr -d '\r') || return 1
    read -r ix iy iw ih <<<"$icon"
    xdotool mousemove $((ix + iw / 2 - 1)) $((iy + ih / 2)) mousemove $((ix + iw / 2)) $((iy + ih / 2)) || return 1
    tip=$(pellow_driver visible-rect tooltips_class32 10000 | tr -d '\r') || return 1
    # Shown tips fade in: give it a moment before the shot.
    sleep 1
    # shellcheck disable=SC2086 # the rectangles are four numbers each
    pellow_shot_around "$1" $icon $tip
    xdotool mousemove 600 500
}

# A screenshot of one of the program's dialogs, found by its caption (UTF-8):
# the dialog's window as the screen shows it.
pellow_dialog_shot() {
    local rect
    rect=$(pellow_driver dlg-rect "$1" | tr -d '\r') || return 1
    # The pointer away, so no tip or hover covers the dialog.
    xdotool mousemove 1000 750 2>/dev/null
    # shellcheck disable=SC2086 # the rectangle is four numbers
    pellow_shot_around "$2" $rect
}
