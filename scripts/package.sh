#!/usr/bin/env bash
# Makes the package a user unpacks: dist/Pellowdraxim-VERSION.zip (VERSION is
# the file at the top of the tree), holding one folder Pellowdraxim-VERSION/
# with
#   Pellowdraxim.exe   the program, stripped
#   ErrorList.html     the list every failure message sends the user to
#   使い方.html         the Japanese guide, with every picture it shows, when
#                      the tree has it (docs/使い方.html, or $PELLOW_GUIDE)
#   SHA256SUMS         the SHA-256 of every other file, as sha256sum -c reads it
# Every name is stored as UTF-8 with the ZIP's UTF-8 flag, so the guide's
# Japanese name unpacks right.
#
#   bash scripts/package.sh [--build DIR] [--no-build] [--out DIR]
#     --build DIR   the Windows build folder (default build/win32, or
#                   $PELLOW_BUILD/win32); the program is built there first
#     --no-build    take the program as that folder has it, without building
#     --out DIR     where the zip goes (default dist/)
#
# The guide's pictures are the files its src attributes name by a relative
# path (e.g. <img src="tray.png"> or src="images/tray.png"); each goes into
# the package at that path under the program's folder. A picture it names
# that is missing stops the script. Entries carry the time of the last
# commit (or $SOURCE_DATE_EPOCH), so the same tree makes the same zip.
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

if [ -f "$guide" ]; then
  cp "$guide" "$dir/"
  guide_dir=$(dirname "$guide")
  # Relative src attributes only: an address (scheme:) or an absolute path
  # is not a file of the guide's own.
  while IFS= read -r picture; do
    [ -n "$picture" ] || continue
    case /$picture/ in
      *:* | //* | */../*) die "the guide names '$picture': only relative paths inside its folder can be packed" ;;
    esac
    [ -f "$guide_dir/$picture" ] || die "the guide shows '$picture', which is not in $guide_dir"
    mkdir -p "$dir/$(dirname "$picture")"
    cp "$guide_dir/$picture" "$dir/$picture"
  done < <(grep -oiE "src=(\"[^\"]*\"|'[^']*')" "$guide" | cut -c5- | sed -E 's/^.(.*).$/\1/; s/[?#].*//' | sort -u)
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
# The program first, the checksums last, the rest in name order.
order = {f"{name}/Pellowdraxim.exe": 0, f"{name}/SHA256SUMS": 2}
files.sort(key=lambda f: (order.get(f, 1), f))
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
