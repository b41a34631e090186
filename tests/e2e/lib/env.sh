# shellcheck shell=bash
# The environment of every Wine run, and running programs in it. Part of
# lib.sh, which sources it.
#
#   pellow_wine_env              export the Wine settings every run uses: a 32-bit
#                                prefix, no Wine debug output, no browser/.NET
#                                installs, the Japanese locale (code page 932).
#                                Keeps an existing WINEPREFIX; set it yourself.
#   pellow_ensure_locale         make sure ja_JP.UTF-8 exists (localedef as root).
#   pellow_check_deps            check the commands and fonts; print the apt-get line.
#   pellow_home DIR              use DIR as HOME (never the real one) with a silent
#                                ALSA default, so synchronous sound returns at once.
#   pellow_ready DIR             everything a program run by hand needs: the
#                                locale, HOME=DIR/home, a display, and a prefix in
#                                DIR/prefix (made the first time, reused after).
#                                Then: cd somewhere; pellow_start Pellowdraxim.exe
#   PELLOW_DLLOVERRIDES=...      extra WINEDLLOVERRIDES, e.g. "rasapi32=n,b".
#
#   pellow_start EXE [ARG...]    start a Windows program in the background from the
#                                current folder; its pid is in PELLOW_PID, its output
#                                goes to ./wine-<name>.log.
#   pellow_driver ARG...         run the driver (PELLOW_DRIVER, a Unix path) in the
#                                current prefix; its commands are the table in
#                                driver/driver.cpp.
#   pellow_read_text CMD MS FILE the text a reading command of the driver
#                                (msgbox-text, balloon-text) finds within MS ms, into
#                                FILE without its CRs; fails when it finds none.
#   pellow_wait SECONDS CMD...   run CMD every 0.2 s until it succeeds; 1 if the
#                                deadline passes first.
#   pellow_wait_pid SECONDS PID  wait for a process to end; 1 if it is still there.
#   pellow_log MESSAGE           a line with the time on stderr (a scenario's log).

PELLOW_LOCALE=ja_JP.UTF-8

pellow_log() { printf '[%s] %s\n' "$(date +%H:%M:%S.%N | cut -c1-12)" "$*" >&2; }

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

# Uses the display (display.sh) and the prefix (prefix.sh) helpers.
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
# shellcheck disable=SC2034 # pellow_start_program and the callers read PELLOW_PID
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

# Not a pipe into tr: a pipe's status is its last command's, so a text that
# never came would pass.
pellow_read_text() {
    local text
    text=$(pellow_driver "$1" "$2") || return 1
    printf '%s\n' "${text//$'\r'/}" >"$3"
}
