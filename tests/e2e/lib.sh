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
#                                font substitutes and Wine's Marlett; returns once it
#                                is written to disk.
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
# The measurements (measure.sh, measure_menu.sh)
#   pellow_measure_args RUNS ARG...  read the command line [--build DIR] [RUNS]
#                                [WORK_DIR] (-h prints the calling script's head):
#                                sets build (absolute; default $PELLOW_WIN32_BUILD),
#                                runs (default RUNS, checked positive) and work.
#   pellow_measure_work          make work (default a new mktemp folder), absolute.
#
# The demo (scripts/run.sh)
#   pellow_demo_files DIR        put the demo's files in DIR: ErrorList.html, the
#                                simulated line of simras/demo.ini (kept when DIR
#                                has its own simras.ini) started afresh, and, when
#                                DIR has none, a settings file that redials a
#                                busy line (ReDial 1, ReCount 3) with the watch off.

# Scenarios (tests/e2e/scenarios/*.sh, run by run.sh in their own folder)
#   pellow_scenario_begin        copy PELLOW_TEMPLATE_PREFIX to ./prefix, HOME to
#                                ./home, and make sure the prefix's Wine processes
#                                end however the scenario ends.
#   pellow_fail MESSAGE          print the reason and end the scenario as failed.
#   pellow_log MESSAGE           a line in the scenario's log.
#
# Settings, the simulated line and what a user sees (run in the scenario folder)
#   pellow_settings LINE...      write ./Pellowdraxim.ini from UTF-8 lines: Shift-JIS,
#                                CR LF. Without a [section] line first the lines go
#                                under [Pellowdraxim] Version=3.07 and [TimeSet].
#                                PELLOW_SETTINGS_FILE=NAME writes NAME instead.
#   pellow_setting KEY           print KEY's value from ./Pellowdraxim.ini (UTF-8).
#   pellow_setting_is KEY VALUE  whether KEY holds exactly VALUE.
#   pellow_history               the call history ./Pellowdraxim.csv in UTF-8, without
#                                the CRs; nothing when there is none.
#   pellow_history_lines N       whether it holds at least N lines (its header too).
#   pellow_line < TEXT           write the simulated line's scenario ./simras.ini
#                                from UTF-8 text (see simras/README.md).
#   pellow_journal               the line's journal, one call a line, in UTF-8.
#   pellow_calls CALL            the journal lines of that call (RasDialA, ...).
#   pellow_wait_calls N CALL S   wait S seconds until the journal holds N such lines.
#   pellow_dials                 one line per dial the line was asked for, in order:
#                                "N PHONE RESULT START END HCONN": RESULT is the
#                                attempt's outcome (the code, "pending" while it is
#                                under way, "cancelled" when it was hung up first),
#                                START and END the line's clock (ms) at the call and
#                                at the outcome ("-" while pending).
#   pellow_dial N                the N-th of those lines (empty when there is none).
#   pellow_dial_result N         the N-th dial's RESULT alone.
#   pellow_wait_dial N S         wait S seconds until the N-th dial has an outcome.
#   pellow_course                the dials and hang-ups in the order they were asked
#                                for: "dial PHONE RESULT", "hangup CODE [cancelled]".
#   pellow_tray LPARAM           post the icon's callback message 0x464 with that
#                                mouse message (515 left double-click, 516 right press).
#   pellow_command ID            post WM_COMMAND ID, as the menu does.
#   pellow_tip                   print the icon's tip (rests the mouse on it).
#   pellow_wait_tip S PATTERN    wait until the tip matches the extended regex.
#   pellow_icon_shot FILE        a screenshot of the icon alone, as PNG.
#   pellow_decorated             have Wine draw windows' captions and frames itself in
#                                the current prefix (there is no window manager to draw
#                                them), for shots of the dialogs; before the program starts.
#   pellow_dialog_shot CAPTION FILE  a screenshot of the dialog with that caption, frame
#                                and caption included once pellow_decorated has run.
#   pellow_tip_shot FILE         rest the pointer on the icon, then a screenshot of
#                                the icon with the tip open beside it.
#   pellow_shot_around FILE X Y W H...  a screenshot of the windows given (the last
#                                on top) and nothing else: the smallest area that
#                                holds them, white where none of them is.
#   pellow_minute_window         wait until at least 15 s of the current minute are
#                                left; set PELLOW_H/PELLOW_M to the current hour and
#                                minute, PELLOW_H1/PELLOW_M1 to the next one and
#                                PELLOW_H0/PELLOW_M0 to the one before.
#   pellow_hours_around          set PELLOW_START_H/PELLOW_END_H to a watch window of
#                                whole hours that holds the next hour around now.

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

pellow_measure_fail() { echo "measure: $*" >&2; exit 2; }

# shellcheck disable=SC2034 # the measurements read build, runs and work
pellow_measure_args() {
    runs=$1
    shift
    build=${PELLOW_WIN32_BUILD:-}
    work=
    while [ $# -gt 0 ]; do
        case $1 in
        --build) build=${2:-}; shift 2 ;;
        --build=*) build=${1#--build=}; shift ;;
        -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0"; exit 0 ;;
        *)
            if [ "$1" -eq "$1" ] 2>/dev/null && [ -z "$work" ]; then runs=$1; else work=$1; fi
            shift
            ;;
        esac
    done
    [ -n "$build" ] || pellow_measure_fail "no build folder: pass --build DIR or set PELLOW_WIN32_BUILD"
    build=$(cd "$build" 2>/dev/null && pwd) || pellow_measure_fail "no such build folder"
    [ "$runs" -ge 1 ] 2>/dev/null || pellow_measure_fail "RUNS must be a positive number"
}

# Made only once the measurement has checked that it has what it needs.
pellow_measure_work() {
    [ -n "$work" ] || work=$(mktemp -d "${TMPDIR:-/tmp}/pellow-measure.XXXXXX")
    mkdir -p "$work" || pellow_measure_fail "cannot make $work"
    work=$(cd "$work" && pwd)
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

# The start of the scenarios about the wait before a redial: a line that is
# busy (by default always; DIAL_LINE... replace the [Dial] section for a
# scenario whose later dials go otherwise), redial on, nothing scheduled;
# the program started and dialled by a double-click, returning once the tip
# shows the wait before the first redial.
pellow_begin_redial_wait() {
    [ $# -gt 0 ] || set -- Results=676
    {
        cat <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Dial]
LINE
        printf '%s\n' "$@"
    } | pellow_line
    pellow_settings ReDial=1 ReCount=5 Parusu=0 TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99
    pellow_start_program
    pellow_tray 515 || pellow_fail "cannot post the double-click"
    pellow_wait_tip 12 '会社 にリダイヤル待機中 1回目' || pellow_fail "no tip for the wait before the first redial"
}

# Print a file's bytes readably, for the log when a comparison fails.
pellow_dump() { od -A d -c "$1" | sed 's/^/    /' >&2; }

# The settings file as a user might have written it, in the program's own
# encoding; the first-start keys the program adds are left out on purpose.
pellow_settings() {
    {
        case ${1:-} in
        \[*) ;;
        *) printf '%s\n' '[Pellowdraxim]' 'Version=3.07' '[TimeSet]' ;;
        esac
        printf '%s\n' "$@"
    } | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"${PELLOW_SETTINGS_FILE:-Pellowdraxim.ini}" ||
        pellow_fail "cannot write the settings file"
}

pellow_setting() {
    iconv -f CP932 -t UTF-8 Pellowdraxim.ini | tr -d '\r' | sed -n "s/^$1=//p" | head -n1
}

pellow_setting_is() { [ "$(pellow_setting "$1")" = "$2" ]; }

pellow_history() {
    [ -f Pellowdraxim.csv ] || return 0
    iconv -f CP932 -t UTF-8 Pellowdraxim.csv | tr -d '\r'
}

pellow_history_lines() { [ "$(pellow_history | wc -l)" -ge "$1" ]; }

# simras reads a file that starts with the UTF-8 byte order mark as UTF-8.
pellow_line() {
    { printf '\357\273\277'; cat; } >simras.ini
}

pellow_journal() {
    [ -f simras.journal ] || return 0
    iconv -f CP932 -t UTF-8 simras.journal
}

pellow_calls() { pellow_journal | awk -v call="$1" '$3 == call'; }

pellow_has_calls() { [ "$(pellow_calls "$2" | wc -l)" -ge "$1" ]; }

pellow_wait_calls() {
    pellow_wait "$3" pellow_has_calls "$1" "$2" && return 0
    pellow_log "journal:"
    pellow_journal | sed 's/^/    /' >&2
    return 1
}

# A dial's outcome stands on its RasDialA line when the call itself gave it
# (a dial that waits for the line, or one refused at once); a dial started
# with a notifier returns 0 at once and its outcome comes later on a
# RasDialEvent line of the same handle, unless a hang-up cancels it first.
# Both forms read the same here, so the scenarios check what the line did,
# not how the program asked.
# shellcheck disable=SC2016 # awk's own $fields
PELLOW_DIALS_AWK='
function field(name,   i) { for (i = 4; i <= NF; i++) if (index($i, name "=") == 1) return substr($i, length(name) + 2); return "" }
function result(   i) { for (i = 4; i < NF; i++) if ($i == "->") return $(i + 1); return "" }
# The first value of that name after the arrow: the outputs.
function output(name,   i, past) {
    for (i = 4; i <= NF; i++) { if ($i == "->") past = 1; else if (past && index($i, name "=") == 1) return substr($i, length(name) + 2) }
    return ""
}
$3 == "RasDialA" {
    n++; phone[n] = field("phone"); handle[n] = output("hconn"); start[n] = $1; line[++k] = "d " n
    code = result()
    if (field("notifier") != "" && field("notifier") != "0" && code == "0") {
        res[n] = "pending"; end[n] = "-"; pending[handle[n]] = n
    } else {
        res[n] = code; took = output("took"); end[n] = $1 + (took == "" ? 0 : took)
    }
}
$3 == "RasDialEvent" {
    h = field("hconn")
    if (h in pending) { m = pending[h]; res[m] = result(); end[m] = $1; delete pending[h] }
}
$3 == "RasHangUpA" {
    h = field("hconn"); c = field("cancelled") == "1" ? " cancelled" : ""
    if (h in pending) { m = pending[h]; res[m] = "cancelled"; end[m] = $1; delete pending[h] }
    line[++k] = "h " result() c
}
END {
    if (mode == "course") {
        for (i = 1; i <= k; i++) {
            if (substr(line[i], 1, 1) == "d") { m = substr(line[i], 3); print "dial " phone[m] " " res[m] }
            else print "hangup " substr(line[i], 3)
        }
    } else for (i = 1; i <= n; i++) print i, phone[i], res[i], start[i], end[i], handle[i]
}'

pellow_dials() { pellow_journal | awk "$PELLOW_DIALS_AWK"; }

pellow_course() { pellow_journal | awk -v mode=course "$PELLOW_DIALS_AWK"; }

pellow_dial() { pellow_dials | awk -v n="$1" '$1 == n'; }

pellow_dial_result() { pellow_dial "$1" | cut -d' ' -f3; }

pellow_dial_ended() {
    local d
    d=$(pellow_dial "$1")
    [ -n "$d" ] && [ "$(echo "$d" | cut -d' ' -f3)" != pending ]
}

pellow_wait_dial() {
    pellow_wait "$2" pellow_dial_ended "$1" && return 0
    pellow_log "journal:"
    pellow_journal | sed 's/^/    /' >&2
    return 1
}

pellow_tray() { pellow_driver post "$PELLOW_CLASS" "$PELLOW_TITLE" 0x464 0 "$1"; }

pellow_command() { pellow_driver post "$PELLOW_CLASS" "$PELLOW_TITLE" 0x111 "$1" 0; }

pellow_tip() { pellow_driver tray-tip 0 15000 | tr -d '\r'; }

PELLOW_LAST_TIP=
pellow_tip_matches() {
    PELLOW_LAST_TIP=$(pellow_tip) || return 1
    printf '%s\n' "$PELLOW_LAST_TIP" | grep -Eqx -- "$1"
}

pellow_wait_tip() {
    pellow_wait "$1" pellow_tip_matches "$2" && return 0
    pellow_log "last tip: '$PELLOW_LAST_TIP'"
    return 1
}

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

pellow_seconds_left() { echo $((60 - 10#$(date +%S))); }

# shellcheck disable=SC2034 # the scenarios read these
pellow_minute_window() {
    while [ "$(pellow_seconds_left)" -lt 15 ]; do sleep 0.5; done
    local now
    now=$(date +%s)
    PELLOW_H=$((10#$(date -d "@$now" +%H))) PELLOW_M=$((10#$(date -d "@$now" +%M)))
    PELLOW_H1=$((10#$(date -d "@$((now + 60))" +%H))) PELLOW_M1=$((10#$(date -d "@$((now + 60))" +%M)))
    PELLOW_H0=$((10#$(date -d "@$((now - 60))" +%H))) PELLOW_M0=$((10#$(date -d "@$((now - 60))" +%M)))
}

# shellcheck disable=SC2034 # the scenarios read these
pellow_hours_around() {
    local h=$((10#$(date +%H)))
    PELLOW_START_H=$(((h + 22) % 24)) PELLOW_END_H=$(((h + 2) % 24))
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

pellow_demo_files() {
    local dir=$1 root=$PELLOW_E2E_DIR/../..
    cp "$root/docs/ErrorList.html" "$dir/" || return 1
    [ -f "$dir/simras.ini" ] || cp "$PELLOW_E2E_DIR/simras/demo.ini" "$dir/simras.ini" || return 1
    # Every start begins with a fresh line, so the demo shows the busy first
    # dial again; a connection left up by a killed run is forgotten with it.
    rm -f "$dir/simras.state" "$dir/simras.journal"
    [ -e "$dir/Pellowdraxim.ini" ] && return 0
    printf '%s\r\n' '[Pellowdraxim]' 'Version=3.07' '[TimeSet]' 'StartHour=0' 'StartMin=0' 'EndHour=0' 'EndMin=0' \
        'TimerFlag=0' 'ShutDown=0' 'CloseFlag=0' 'ProgFlag=0' 'ReDial=1' 'ReCount=3' 'PhoneNumber=' 'Parusu=0' \
        'SelectHost=0' '[ProgSet]' '1=' '2=' '3=' '4=' '5=' '6=' '7=' '8=' '9=' '10=' 'Time=0' >"$dir/Pellowdraxim.ini"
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
