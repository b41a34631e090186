#!/usr/bin/env bash
# Builds the program (only it and the simulated line, in build/win32) and
# starts it under Wine: on the display there is, or on a virtual one (Xvfb)
# when there is none. On Linux there is no real
# dial-up service, so the program gets the simulated line of the tests, with
# the phonebook of tests/e2e/simras/demo.ini: its first dial finds the line
# busy, the redial 15 s later connects. The first run writes a settings file
# that redials (ReDial=1, ReCount=3) with the watch off; a settings file of
# your own in build/run/ is kept. Each start begins with a fresh line.
#
# The program runs in build/run/ (its settings file and log are written
# there) until it ends, or until Ctrl+C here ends its Wine processes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}

bash "$root/scripts/deps.sh"

# shellcheck source=../tests/e2e/lib.sh
. "$root/tests/e2e/lib.sh"
run=$out/run
mkdir -p "$run"
pellow_ensure_locale
export PELLOW_DLLOVERRIDES="rasapi32=n"
pellow_wine_env
pellow_home "$run/home"
pellow_use_prefix "$run/prefix"
# The first run makes its Wine prefix while the program builds: neither
# needs the other.
prefix_pid=
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making a Wine prefix in $WINEPREFIX (once, about half a minute; log in $run/prefix.log)"
  PELLOW_PREFIX_LOG=$run/prefix.log pellow_make_prefix "$WINEPREFIX" >>"$run/prefix.log" 2>&1 &
  prefix_pid=$!
fi
# Only the program and the simulated line; the test command builds the rest.
bash "$root/scripts/build.sh" program
if [ -n "$prefix_pid" ] && ! wait "$prefix_pid"; then
  echo "Cannot make the Wine prefix in $WINEPREFIX (see $run/prefix.log)" >&2
  exit 1
fi

cp "$out/win32/Pellowdraxim.exe" "$run/"
cp "$out/win32/tests/e2e/simras/rasapi32.dll" "$run/"
pellow_demo_files "$run"

pellow_start_display "$run"
trap 'pellow_kill_prefix "$WINEPREFIX"; pellow_stop_display' EXIT
trap 'exit 130' INT TERM
cd "$run"
echo "Pellowdraxim runs in $run on display $DISPLAY; its icon is in the notification area (with no desktop tray, in the \"Wine System Tray\" window)."
echo "Press Ctrl+C here to end it."
wine ./Pellowdraxim.exe
