#!/usr/bin/env bash
# Takes the pictures of docs/ again: each is shot by an end-to-end scenario
# under Wine (headless, on a screen of its own), and the ones named here are
# copied over those in docs/. With no name, every picture.
#
#   bash scripts/screenshots.sh [--build DIR] [--no-build] [PICTURE...]
#     PICTURE       a file name of docs/, such as schedule.png
#     --build DIR   the Windows build folder (default build/win32, or
#                   $PELLOW_BUILD/win32), a folder called win32; what the
#                   scenarios need is built there first
#     --no-build    take that folder as it is
#
# The scenarios' own logs and every picture they took stay in the run folder
# the script names at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLOW_BUILD:-$root/build}/win32
do_build=1
wanted=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "usage: $0 [--build DIR] [--no-build] [PICTURE...]" >&2; exit 2 ;;
    *) wanted+=("${1##*/}"); shift ;;
  esac
done

# Which scenario shoots which picture.
declare -A scenario=(
  [tray.png]=tray_icon
  [tip-meter.png]=dial_connect
  [menu.png]=tray_menu
  [schedule.png]=schedule_refusals
  [launchlist.png]=launch_dialog
  [picker.png]=picker_dial
  [about.png]=about_box
  [history.png]=history_dialog
  [tariff.png]=history_dialog
  [tray-200.png]=scale_200
  [about-200.png]=scale_200
)
if [ ${#wanted[@]} -eq 0 ]; then
  mapfile -t wanted < <(printf '%s\n' "${!scenario[@]}" | LC_ALL=C sort)
fi
runs=()
for picture in "${wanted[@]}"; do
  s=${scenario[$picture]:-}
  [ -n "$s" ] || { echo "screenshots: no scenario shoots '$picture' (known: ${!scenario[*]})" >&2; exit 2; }
  case " ${runs[*]} " in *" $s "*) ;; *) runs+=("$s") ;; esac
done

if [ $do_build = 1 ]; then
  # What the scenarios need, built in the folder named: the build script
  # builds its trees under PELLOW_BUILD, the Windows one as win32.
  [ "${build##*/}" = win32 ] || {
    echo "screenshots: --build names a Windows tree, a folder called win32 (or add --no-build)" >&2
    exit 2
  }
  PELLOW_BUILD=$(dirname "$build") bash "$root/scripts/build.sh" e2e
fi
[ -f "$build/Pellowdraxim.exe" ] || { echo "screenshots: no $build/Pellowdraxim.exe" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pellow-screenshots.XXXXXX")
shots=$work/pictures
mkdir -p "$shots"
# One run per scenario, side by side, each on a fresh Xvfb screen (never the
# desktop's own, whose size and windows would show in the pictures).
pids=()
for s in "${runs[@]}"; do
  PELLOW_E2E_ONLY=$s PELLOW_OWN_DISPLAY=1 PELLOW_SCREENSHOT_DIR=$shots \
    bash "$root/tests/e2e/run.sh" --build "$build" --jobs 1 "$work/$s" >"$work/$s.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!runs[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "screenshots: ${runs[$i]} failed (see $work/${runs[$i]}.log)" >&2
    failed=1
  fi
done
[ $failed = 0 ] || exit 1

for picture in "${wanted[@]}"; do
  [ -f "$shots/$picture" ] || { echo "screenshots: ${scenario[$picture]} made no $picture" >&2; exit 1; }
  cp "$shots/$picture" "$root/docs/$picture"
  echo "screenshots: docs/$picture ($(identify -format '%wx%h' "$root/docs/$picture"))"
done
echo "screenshots: run folder $work"
