#!/usr/bin/env bash
# Installs what the builds and the tests need on a Debian machine, and only
# what is missing. As root it installs; otherwise it prints the command.
#   bash scripts/deps.sh [PACKAGE...]   the packages named too (a tool only
#                                       one script needs, such as chromium)
set -euo pipefail

packages=(
  cmake g++ make libgtest-dev googletest libbenchmark-dev python3 zlib1g-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386 xvfb xdotool x11-utils imagemagick
  fonts-ipafont-gothic fonts-ipafont-mincho locales
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  # dpkg-query names a foreign package with its architecture, as given.
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

need_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || need_i386=1

if [ ${#missing[@]} -gt 0 ] || [ $need_i386 -eq 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root:" >&2
    echo "  dpkg --add-architecture i386 && apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  [ $need_i386 -eq 1 ] && dpkg --add-architecture i386
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

# Wine takes its ANSI code page from the locale: without ja_JP the program's
# Shift-JIS text would turn into question marks.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then
    localedef -i ja_JP -c -f UTF-8 ja_JP.UTF-8 || true
  else
    echo "Run as root: localedef -i ja_JP -c -f UTF-8 ja_JP.UTF-8" >&2
    exit 1
  fi
fi
