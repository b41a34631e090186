#!/usr/bin/env bash
# Makes the package a user unpacks: dist/Pellowdraxim-VERSION.zip (VERSION is
# the file at the top of the tree), holding one folder Pellowdraxim-VERSION/
# with
#   Pellowdraxim.exe   the program, stripped
#   readme.txt         what the program is, the systems it runs on, which page
#                      to open first, the licence, the disclaimer, the files it
#                      writes and where to ask (docs/readme.txt, in Shift-JIS
#                      with CR LF, as Notepad on a Japanese Windows reads it)
#   ErrorList.html     the list every failure message sends the user to
#   使い方.html         the Japanese guide (docs/使い方.html, or $PELLOW_GUIDE),
#   guide.html         and the same page under a name in ASCII,
#   images/            with every picture it shows, when the tree has a guide
#   SHA256SUMS         the SHA-256 of every other file, as sha256sum -c reads it
# Every name is stored as UTF-8 with the ZIP's UTF-8 flag, so the guide's
# Japanese name unpacks right; every file a user opens first also has a name
# in ASCII, which an unpacker that ignores the flag still shows whole.
#
#   bash scripts/package.sh [--build DIR] [--no-build] [--out DIR]
#     --build DIR   the Windows build folder (default build/win32, or
#                   $PELLOW_BUILD/win32); the program is built there first
#     --no-build    take the program as that folder has it, without building
#     --out DIR     where the zip goes (default dist/)
#
# The guide's pictures are the files its src attributes name by a relative
# path (e.g. <img src="tray.png">); each goes into the package under images/
# at that path (images/tray.png; a path that begins with images/ already stays
# as it is), and the packed guide names them there. A picture it names that
# is missing stops the script. Entries carry the time of the last commit (or
# $SOURCE_DATE_EPOCH), so the same tree makes the same zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PELLOW_BUILD:-$root/build}/win32
out=$root/dist
do_build=1
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:?--build needs a folder}; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --out) out=${2:?--out needs a folder}; shift 2 ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    *) echo "usage: $0 [--build DIR] [--no-build] [--out DIR]" >&2; exit 2 ;;
  esac
done

die() { echo "package: $*" >&2; exit 1; }

# The builds' own packages, and python3 for the zip.
if [ $do_build = 1 ]; then
  bash "$root/scripts/deps.sh"
elif ! command -v python3 >/dev/null || ! command -v i686-w64-mingw32-strip >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q python3 binutils-mingw-w64-i686
  else
    die "missing python3 or i686-w64-mingw32-strip; run as root: apt-get install -y python3 binutils-mingw-w64-i686"
  fi
fi

version=$(head -n 1 "$root/VERSION" | tr -d ' \r\t')
[[ $version =~ ^[0-9]\.[0-9][0-9]$ ]] || die "VERSION holds '$version', not a version such as 3.07"
name=Pellowdraxim-$version

if [ $do_build = 1 ]; then
  # Only the program, as scripts/build.sh builds it, in the folder named.
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$build" --target Pellowdraxim -j"$(nproc 2>/dev/null || echo 2)"
fi
exe=$build/Pellowdraxim.exe
[ -f "$exe" ] || die "no $exe (build the Windows tree first, or leave out --no-build)"
guide=${PELLOW_GUIDE:-$root/docs/使い方.html}

mkdir -p "$out"
rm -f "$out/$name.zip"
out=$(cd "$out" && pwd)
stage=$(mktemp -d "$out/.package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
dir=$stage/$name
mkdir -p "$dir"

i686-w64-mingw32-strip --strip-all -o "$dir/Pellowdraxim.exe" "$exe"
cp "$root/docs/ErrorList.html" "$dir/ErrorList.html"

# The read-me names the support page the program itself opens: the build's
# setting, or the tree's default when the build folder has no cache.
support=$(sed -n 's/^PELLOW_SUPPORT_URL:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null | head -n 1)
[ -n "$support" ] ||
  support=$(sed -n 's/^set(PELLOW_SUPPORT_URL "\([^"]*\)".*/\1/p' "$root/CMakeLists.txt" | head -n 1)
[ -n "$support" ] || die "no support page address in $build/CMakeCache.txt or CMakeLists.txt"
# Shift-JIS with CR LF and no mark, so Notepad on any Japanese Windows shows
# it right; a character Shift-JIS has no code for stops the script.
python3 - "$root/docs/readme.txt" "$dir/readme.txt" "$version" "$support" <<'EOF_PY' ||
import sys

source, target, version, support = sys.argv[1:5]
with open(source, encoding="utf-8") as f:
    text = f.read()
text = text.replace("@VERSION@", version).replace("@SUPPORT_URL@", support)
lines = text.replace("\r\n", "\n").split("\n")
if lines[-1] == "":
    lines.pop()
try:
    data = "".join(line + "\r\n" for line in lines).encode("cp932")
except UnicodeEncodeError as e:
    sys.exit(f"package: docs/readme.txt holds {text[e.start:e.end]!r}, which Shift-JIS cannot hold")
with open(target, "wb") as f:
    f.write(data)
EOF_PY
  die "no readme.txt made"

if [ -f "$guide" ]; then
  guide_dir=$(dirname "$guide")
  # Relative src attributes only: an address (scheme:) or an absolute path
  # is not a file of the guide's own.
  while IFS= read -r picture; do
    [ -n "$picture" ] || continue
    case /$picture/ in
      *:* | //* | */../*) die "the guide names '$picture': only relative paths inside its folder can be packed" ;;
    esac
    [ -f "$guide_dir/$picture" ] || die "the guide shows '$picture', which is not in $guide_dir"
    case $picture in images/*) packed=$picture ;; *) packed=images/$picture ;; esac
    mkdir -p "$dir/$(dirname "$packed")"
    cp "$guide_dir/$picture" "$dir/$packed"
  done < <(grep -oiE "src=(\"[^\"]*\"|'[^']*')" "$guide" | cut -c5- | sed -E 's/^.(.*).$/\1/; s/[?#].*//' | sort -u)
  # The same page under its own name and as guide.html, its pictures named
  # where they now are; nothing else of it changes.
  python3 - "$guide" "$dir/guide.html" <<'EOF_PY'
import re, sys

with open(sys.argv[1], "rb") as f:
    page = f.read()


def moved(m):
    quote, value = m.group(1), m.group(2)
    if re.match(rb"[a-zA-Z][a-zA-Z0-9+.-]*:", value) or value.startswith((b"/", b"images/")):
        return m.group(0)
    return m.group(0)[:4] + quote + b"images/" + value + quote


# As the list of pictures above reads them: src= and a quoted value.
page = re.sub(rb"""src=(["'])(.*?)\1""", moved, page, flags=re.I | re.S)
with open(sys.argv[2], "wb") as f:
    f.write(page)
EOF_PY
  [ "$(basename "$guide")" = guide.html ] || cp "$dir/guide.html" "$dir/$(basename "$guide")"
elif [ -n "${PELLOW_GUIDE:-}" ]; then
  die "no guide at $PELLOW_GUIDE"
fi

(cd "$dir" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum --) \
  >"$stage/SHA256SUMS"
mv "$stage/SHA256SUMS" "$dir/SHA256SUMS"

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
zip=$out/$name.zip
python3 - "$stage" "$name" "$zip.tmp" "$epoch" <<'EOF_PY'
import os, sys, time, zipfile

stage, name, target, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
# ZIP times have no zone and no second below two: UTC, as the commit's.
stamp = time.gmtime(max(epoch, 315532800))[:6]
UTF8 = 0x800  # general purpose bit 11: the name is UTF-8


class Utf8Info(zipfile.ZipInfo):
    # zipfile sets the flag only for a name that ASCII cannot hold, and
    # clears flags set beforehand: every name is marked UTF-8 here.
    def _encodeFilenameFlags(self):
        return self.filename.encode("utf-8"), self.flag_bits | UTF8


def entry(path, is_dir):
    info = Utf8Info(path, stamp)
    info.create_system = 3  # Unix, so the modes below are read
    if is_dir:
        info.external_attr = (0o40755 << 16) | 0x10  # and the MS-DOS folder bit
    else:
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
    return info


files = []
for base, dirs, names in os.walk(os.path.join(stage, name)):
    dirs.sort()
    for n in names:
        files.append(os.path.relpath(os.path.join(base, n), stage))
# The program and its read-me first, the checksums last, the rest in name
# order.
order = {f"{name}/Pellowdraxim.exe": 0, f"{name}/readme.txt": 1, f"{name}/SHA256SUMS": 3}
files.sort(key=lambda f: (order.get(f, 2), f))
folders = set()
for f in files:
    d = os.path.dirname(f)
    while d:
        folders.add(d)
        d = os.path.dirname(d)
folders = sorted(folders)
with zipfile.ZipFile(target, "w") as z:
    for d in folders:
        z.writestr(entry(d + "/", True), b"")
    for f in files:
        with open(os.path.join(stage, f), "rb") as src:
            z.writestr(entry(f, False), src.read(), compresslevel=9)
EOF_PY
mv "$zip.tmp" "$zip"
echo "package: $zip ($(stat -c %s "$zip") bytes; Pellowdraxim.exe $(stat -c %s "$dir/Pellowdraxim.exe") bytes stripped)"
(cd "$stage" && find "$name" -type f -printf '  %P\n' | LC_ALL=C sort)
