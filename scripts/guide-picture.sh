#!/usr/bin/env bash
# Draws docs/guide.png, the top of the Japanese guide as a browser shows it
# (for the README), with Debian's headless Chromium and the IPA fonts, which
# it installs when they are missing (as root; otherwise it prints the
# apt-get line).
#
#   bash scripts/guide-picture.sh [--guide FILE] [--out FILE] [--height PX]
#     --guide FILE   the page (default docs/使い方.html)
#     --out FILE     the picture (default docs/guide.png)
#     --height PX    how much of the page, from its top (default 1400)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
guide=$root/docs/使い方.html
out=$root/docs/guide.png
height=1400
while [ $# -gt 0 ]; do
  case $1 in
    --guide) guide=${2:?--guide needs a file}; shift 2 ;;
    --out) out=${2:?--out needs a file}; shift 2 ;;
    --height) height=${2:?--height needs a number}; shift 2 ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "usage: $0 [--guide FILE] [--out FILE] [--height PX]" >&2; exit 2 ;;
  esac
done
[ -f "$guide" ] || { echo "guide-picture: no $guide" >&2; exit 1; }

bash "$root/scripts/deps.sh" chromium

guide=$(cd "$(dirname "$guide")" && pwd)/$(basename "$guide")
work=$(mktemp -d "${TMPDIR:-/tmp}/pellow-guide.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Chromium's sandbox cannot start as root; for anyone else it stays on.
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
# The page at the width a reader's window has, with no scroll bar to show;
# a profile of its own, so no running browser is disturbed.
timeout 120 chromium --headless "${sandbox[@]}" --disable-gpu --hide-scrollbars \
  --user-data-dir="$work/profile" --window-size="900,$height" \
  --screenshot="$work/guide.png" "file://$guide" >"$work/chromium.log" 2>&1 ||
  { cat "$work/chromium.log" >&2; exit 1; }
[ -s "$work/guide.png" ] || { cat "$work/chromium.log" >&2; exit 1; }
# In 64 colours, which text on a white page needs no more than, a quarter of
# the bytes; without the time stamps, so the same page draws the same bytes.
convert "$work/guide.png" -dither None -colors 64 -strip "PNG8:$out"
echo "guide-picture: $out ($(identify -format '%wx%h' "$out"))"
