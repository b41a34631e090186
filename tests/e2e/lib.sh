# shellcheck shell=bash
# Shared shell functions for running Pellowdraxim under Wine: the end-to-end
# scenarios, the measurements and the start script all source this file.
# It needs bash; it sets no shell options of its own.
#
# Environment and display
#   pellow_wine_env              export the Wine settings every run uses: a 32-bit
#                                prefix, no Wine debug output, no browser/.NET
#                                installs, the Japanese locale (code page 932).
#                                Keeps an existing WINEPREFIX; set it yourself.
#   pellow_ensure_locale         make sure ja_JP.UTF-8 exists (localedef as root).
#   pellow_check_deps            check the commands and fonts; print the apt-get line.
#   pellow_home DIR              use DIR as HOME (never the real one) with a silent
#                                ALSA default, so synchronous sound returns at once.
#   pellow_start_display [DIR]   keep $DISPLAY when it answers, otherwise start Xvfb
#                                on a free display (its log in DIR). Says which one
#                                on stderr; exports DISPLAY.
#   pellow_stop_display          stop the Xvfb that pellow_start_display started.
#
#   pellow_ready DIR             all of the above for a program run by hand: the
#                                locale, HOME=DIR/home, a display, and a prefix in
#                                DIR/prefix (made the first time, reused after).
#                                Then: cd somewhere; pellow_start Pellowdraxim.exe
#   PELLOW_OWN_DISPLAY=1         always start Xvfb, even when $DISPLAY answers (a
#                                desktop with its own tray takes Wine's icons away
#                                from the tray window the driver looks at).
#   PELLOW_DLLOVERRIDES=...      extra WINEDLLOVERRIDES, e.g. "rasapi32=n,b".
#
# Prefixes
#   pellow_make_prefix DIR       make a fresh 32-bit prefix in DIR with the Japanese
#                                font substitutes; returns once it is written to disk.
#   pellow_copy_prefix FROM DIR  copy a finished prefix (cheaper than making one).
#   pellow_use_prefix DIR        export WINEPREFIX=DIR.
#   pellow_kill_prefix [DIR]     end every Wine process of that prefix (default: the
#                                current WINEPREFIX) and wait for its server to go.
#
# Programs
#   pellow_start EXE [ARG...]    start a Windows program in the background from the
#                                current folder; its pid is in PELLOW_PID, its output
#                                goes to ./wine-<name>.log.
#   pellow_driver ARG...         run the driver (PELLOW_DRIVER, a Unix path) in the
#                                current prefix; see driver.cpp for its commands.
#   pellow_wait SECONDS CMD...   run CMD every 0.2 s until it succeeds; 1 if the
#                                deadline passes first.
#   pellow_wait_pid SECONDS PID  wait for a process to end; 1 if it is still there.
#
# Scenarios (tests/e2e/scenarios/*.sh, run by run.sh in their own folder)
#   pellow_scenario_begin        copy PELLOW_TEMPLATE_PREFIX to ./prefix, HOME to
#                                ./home, and make sure the prefix's Wine processes
#                                end however the scenario ends.
#   pellow_fail MESSAGE          print the reason and end the scenario as failed.
#   pellow_log MESSAGE           a line in the scenario's log.

PELLOW_E2E_DIR=${PELLOW_E2E_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}
PELLOW_LOCALE=ja_JP.UTF-8

pellow_log() { printf '[%s] %s\n' "$(date +%H:%M:%S.%N | cut -c1-12)" "$*" >&2; }

pellow_fail() {
    pellow_log "FAILED: $*"
    exit 1
}

pellow_ensure_locale() {
    if locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then return 0; fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "pellow: the locale $PELLOW_LOCALE is missing; as root run: localedef -i ja_JP -c -f UTF-8 $PELLOW_LOCALE" >&2
        return 1
    fi
    localedef -i ja_JP -c -f UTF-8 "$PELLOW_LOCALE" || return 1
}

# What the runs need from Debian; names the apt-get line when something is missing.
pellow_check_deps() {
    local missing=() tool
    for tool in wine wineboot wineserver Xvfb xdotool /usr/bin/import convert localedef timeout; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    fc-list 2>/dev/null | grep -q IPAPGothic || missing+=("the IPAPGothic font")
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "pellow: missing: ${missing[*]}" >&2
    echo "pellow: install with: dpkg --add-architecture i386 && apt-get update &&" \
        "apt-get install -y wine wine32:i386 xvfb xdotool imagemagick fonts-ipafont-gothic locales" >&2
    return 1
}

pellow_wine_env() {
    export WINEARCH=win32
    export WINEDEBUG=${PELLOW_WINEDEBUG:--all}
    # Keep overrides a caller adds (the simulated dial-up DLL) after ours.
    export WINEDLLOVERRIDES="mscoree,mshtml=${PELLOW_DLLOVERRIDES:+;$PELLOW_DLLOVERRIDES}"
    export LANG=$PELLOW_LOCALE
    export LC_ALL=$PELLOW_LOCALE
    unset WINELOADERNOEXEC
}

pellow_home() {
    mkdir -p "$1" || return 1
    HOME=$(cd "$1" && pwd)
    export HOME
    printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
    export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
}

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

pellow_now_ms() { date +%s%3N; }

pellow_wait() {
    local seconds=$1
    shift
    local deadline=$(($(pellow_now_ms) + seconds * 1000))
    while :; do
        "$@" && return 0
        [ "$(pellow_now_ms)" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

pellow_pid_gone() { ! kill -0 "$1" 2>/dev/null; }

pellow_wait_pid() {
    pellow_wait "$1" pellow_pid_gone "$2" || return 1
    wait "$2" 2>/dev/null
    return 0
}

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
    # The registry reaches the disk only when the server ends.
    timeout 60 wineserver -w
}

pellow_copy_prefix() {
    rm -rf "$2"
    cp -a "$1" "$2" || return 1
    pellow_use_prefix "$2"
}

pellow_ready() {
    local dir=$1
    mkdir -p "$dir" || return 1
    dir=$(cd "$dir" && pwd)
    pellow_check_deps || return 1
    pellow_ensure_locale || return 1
    pellow_wine_env
    pellow_home "$dir/home" || return 1
    pellow_start_display "$dir" || return 1
    if [ -f "$dir/prefix/system.reg" ]; then
        pellow_use_prefix "$dir/prefix"
    else
        PELLOW_PREFIX_LOG=$dir/prefix.log pellow_make_prefix "$dir/prefix" || return 1
    fi
}

PELLOW_PID=
pellow_start() {
    local exe=$1 name
    shift
    name=$(basename "$exe" .exe)
    wine "$exe" "$@" </dev/null >>"wine-$name.log" 2>&1 &
    PELLOW_PID=$!
}

pellow_driver() {
    [ -n "${PELLOW_DRIVER:-}" ] || { echo "pellow: PELLOW_DRIVER is not set" >&2; return 2; }
    timeout 60 wine "$PELLOW_DRIVER" "$@" </dev/null 2>>driver.log
}

pellow_scenario_begin() {
    [ -n "${PELLOW_TEMPLATE_PREFIX:-}" ] || pellow_fail "PELLOW_TEMPLATE_PREFIX is not set"
    pellow_wine_env
    pellow_home ./home || pellow_fail "cannot make HOME"
    pellow_copy_prefix "$PELLOW_TEMPLATE_PREFIX" ./prefix || pellow_fail "cannot copy the template prefix"
    trap 'pellow_kill_prefix "$WINEPREFIX"' EXIT
    trap 'exit 124' TERM INT HUP
}

# Start ./Pellowdraxim.exe and wait until it is up: its hidden window exists
# and its icon is in the tray (the settings file is written before that).
PELLOW_CLASS=PellowdraximTrayWnd
PELLOW_TITLE=Pellowdraxim
pellow_start_program() {
    pellow_start ./Pellowdraxim.exe
    pellow_log "started Pellowdraxim.exe, pid $PELLOW_PID"
    pellow_driver wait-window "$PELLOW_CLASS" "$PELLOW_TITLE" 30000 || pellow_fail "no window $PELLOW_CLASS within 30 s"
    pellow_driver wait-tray-icons 1 15000 || pellow_fail "no tray icon within 15 s"
    pellow_log "window and icon are up"
}

# Print a file's bytes readably, for the log when a comparison fails.
pellow_dump() { od -A d -c "$1" | sed 's/^/    /' >&2; }
