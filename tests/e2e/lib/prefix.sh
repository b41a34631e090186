# shellcheck shell=bash
# Wine prefixes: making, copying, choosing and ending them, and the few
# registry settings the scenarios change in one. Part of lib.sh, which
# sources it.
#
#   pellow_make_prefix DIR       make a fresh 32-bit prefix in DIR with the Japanese
#                                font substitutes and Wine's Marlett; returns once it
#                                is written to disk (PELLOW_PREFIX_LOG: Wine's output).
#   pellow_copy_prefix FROM DIR  copy a finished prefix (cheaper than making one).
#   pellow_use_prefix DIR        export WINEPREFIX=DIR.
#   pellow_kill_prefix [DIR]     end every Wine process of that prefix (default: the
#                                current WINEPREFIX) and wait for its server to go.
#   pellow_set_dpi DPI           the display's scale in the current prefix (96 is
#                                100 %), for the programs started after.
#   pellow_decorated             have Wine draw windows' captions and frames itself in
#                                the current prefix (there is no window manager to draw
#                                them), for shots of the dialogs; before the program starts.

pellow_use_prefix() {
    WINEPREFIX=$(mkdir -p "$1" && cd "$1" && pwd)
    export WINEPREFIX
}

pellow_kill_prefix() {
    local prefix=${1:-${WINEPREFIX:-}}
    [ -n "$prefix" ] && [ -d "$prefix" ] || return 0
    WINEPREFIX=$prefix timeout 20 wineserver -k >/dev/null 2>&1
    WINEPREFIX=$prefix timeout 20 wineserver -w >/dev/null 2>&1
    return 0
}

# Fonts for Japanese in the places Wine draws with its own defaults
# (tooltips, menus, message boxes).
PELLOW_FONT_SUBSTITUTES=("MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "MS UI Gothic" "MS Gothic" "MS PGothic"
    "ＭＳ Ｐゴシック" "ＭＳ ゴシック")

# Wine draws the caption's close box and the check marks with its own
# Marlett, which Debian's wine ships but does not load by itself: without it
# a dialog's close box reads "r". Copied into the prefix's Fonts folder, it
# is found.
pellow_prefix_marlett() {
    local dir
    for dir in /usr/share/wine/fonts /usr/lib/wine/fonts /usr/local/share/wine/fonts; do
        if [ -f "$dir/marlett.ttf" ]; then
            cp "$dir/marlett.ttf" "$WINEPREFIX/drive_c/windows/Fonts/" && return 0
        fi
    done
    echo "pellow: Wine's marlett.ttf not found; caption buttons will show letters" >&2
}

pellow_make_prefix() {
    local dir=$1 name log
    pellow_use_prefix "$dir" || return 1
    rmdir "$WINEPREFIX" 2>/dev/null # wineboot wants to make it itself
    log=${PELLOW_PREFIX_LOG:-/dev/null}
    timeout 180 wineboot -i </dev/null >>"$log" 2>&1 || { echo "pellow: wineboot failed" >&2; return 1; }
    for name in "${PELLOW_FONT_SUBSTITUTES[@]}"; do
        timeout 60 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
            /v "$name" /t REG_SZ /d IPAPGothic /f </dev/null >>"$log" 2>&1 ||
            { echo "pellow: cannot set the font substitute for $name" >&2; return 1; }
    done
    pellow_prefix_marlett
    # The registry reaches the disk only when the server ends.
    timeout 60 wineserver -w
}

pellow_copy_prefix() {
    rm -rf "$2"
    cp -a "$1" "$2" || return 1
    pellow_use_prefix "$2"
}

# The display's scale in the current prefix, as its DPI (96 is 100 %). Wine
# reads it when a process starts, so it holds for the processes started
# after, each with one DPI for its whole run.
pellow_set_dpi() {
    timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f </dev/null \
        >>reg.log 2>&1
}

pellow_decorated() {
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f </dev/null \
        >>reg.log 2>&1
}
