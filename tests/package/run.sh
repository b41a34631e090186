#!/usr/bin/env bash
# Checks the package (scripts/package.sh) from a built Windows tree, without
# Wine: the package made from the tree as it is (its read-me, the tree's
# Japanese guide under its name and as guide.html, exactly the pictures it
# shows in images/), the zip check against that package with one fault each,
# the tree's guide itself (check_guide.py: it parses, its charset, pictures
# and their borders, links and quoted texts) and that check against small
# faulty guides and pictures, then a package with a guide of Japanese names
# and pictures in subfolders (a stand-in guide made here), whose names must
# come back whole from the zip and from SHA256SUMS, and two guides the script
# must refuse (a missing picture, a picture outside the guide's folder).
# Prints one line per case and "N passed, N failed".
#
#   bash tests/package/run.sh --build WIN32_BUILD_DIR [--package ZIP] [WORK_DIR]
#     --package ZIP   check this package in place of making one from the tree
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=
package=
work=
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:-}; shift 2 ;;
    --package) package=${2:-}; shift 2 ;;
    *) work=$1; shift ;;
  esac
done
[ -n "$build" ] || { echo "usage: $0 --build WIN32_BUILD_DIR [--package ZIP] [WORK_DIR]" >&2; exit 2; }
[ -n "$work" ] || work=$(mktemp -d "${TMPDIR:-/tmp}/pellow-package.XXXXXX")
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
version=$(head -n 1 "$root/VERSION" | tr -d ' \r\t')
name=Pellowdraxim-$version
export LC_ALL=C.UTF-8

passed=0
failed=0
result() {
  if [ "$1" = 0 ]; then passed=$((passed + 1)); echo "PASS $2"; else failed=$((failed + 1)); echo "FAIL $2"; fi
}
pack() { bash "$root/scripts/package.sh" --no-build --build "$build" --out "$1"; }
check() { python3 "$here/check_zip.py" "$1" --version "$version" --errorlist "$root/docs/ErrorList.html" "${@:2}"; }
# Unpacks as a user's tool does (by the names stored in the zip) and runs
# sha256sum -c in the program's folder.
sums_check() {
  local zip=$1 into=$2
  rm -rf "$into" && mkdir -p "$into" &&
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$into" &&
    (cd "$into/$name" && sha256sum --strict -c SHA256SUMS)
}

# 1. The package of the tree as it is.
if [ -z "$package" ]; then
  pack "$work/plain" >"$work/plain.log" 2>&1 || { cat "$work/plain.log"; }
  package=$work/plain/$name.zip
fi
expect=()
tree_guide=$root/docs/使い方.html
if [ -f "$tree_guide" ]; then
  # The tree's guide under its name and as guide.html, and exactly the
  # pictures it shows, in images/.
  expect+=(--expect 使い方.html --expect guide.html)
  while IFS= read -r f; do expect+=(--expect "images/$f"); done < <(python3 "$here/check_guide.py" --list-pictures "$tree_guide")
fi
# Each picture packed byte for byte; the packed guide is the tree's with its
# pictures named in images/ and nothing else changed, and it holds as a page
# in the unpacked folder (its pictures there at their sizes, its links).
same_as_tree() {
  [ -f "$tree_guide" ] || return 0
  local f unpacked=$work/plain-unpacked/$name
  for f in $(python3 "$here/check_guide.py" --list-pictures "$tree_guide"); do
    cmp "$root/docs/$f" "$unpacked/images/$f" || return 1
  done
  sed 's#src="images/#src="#g' "$unpacked/guide.html" | cmp - "$tree_guide" || return 1
  python3 "$here/check_guide.py" "$unpacked/guide.html"
}
# What the read-me says beyond its form: the version, the support page the
# build opens.
readme_says() {
  local support readme
  support=$(sed -n 's/^PELLOW_SUPPORT_URL:[A-Z]*=//p' "$build/CMakeCache.txt" | head -n 1)
  readme=$(iconv -f CP932 -t UTF-8 "$work/plain-unpacked/$name/readme.txt") || return 1
  for word in "Pellowdraxim $version" "$support"; do
    [[ $readme == *"$word"* ]] || { echo "package: readme.txt does not say '$word'"; return 1; }
  done
}
{ [ -f "$package" ] && check "$package" "${expect[@]}" && sums_check "$package" "$work/plain-unpacked" && same_as_tree &&
  readme_says; } >"$work/tree.log" 2>&1
rc=$?
cat "$work/tree.log"
result $rc "the tree's package: one folder, the stripped program, readme.txt, the guide twice, images/, sums, UTF-8 names"

# 1b. The zip check itself: the tree's package with one fault each, which it
#     must refuse.
if [ -f "$package" ]; then
  rc=0
  mutate() { # NAME PYTHON-STATEMENTS over files (name -> bytes, in the folder)
    python3 - "$package" "$work/mutated-$1.zip" "$name/" "$2" <<'EOF_PY'
import hashlib, sys, zipfile
src, dst, folder, change = sys.argv[1:5]
files = {}
with zipfile.ZipFile(src) as z:
    for info in z.infolist():
        if not info.is_dir():
            files[info.filename[len(folder):]] = z.read(info)
exec(change)
# The sums made again, so only the fault itself is left to find.
files["SHA256SUMS"] = "".join(
    f"{hashlib.sha256(d).hexdigest()}  {n}\n" for n, d in sorted(files.items()) if n != "SHA256SUMS").encode()
class Utf8Info(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):  # every name flagged UTF-8, as the package's
        return self.filename.encode("utf-8"), self.flag_bits | 0x800
with zipfile.ZipFile(dst, "w") as z:
    for n, data in files.items():
        z.writestr(Utf8Info(folder + n), data)
EOF_PY
  }
  zip_faults=(
    "readme.txt in UTF-8|files['readme.txt'] = files['readme.txt'].decode('cp932').encode('utf-8')"
    "readme.txt with LF line ends|files['readme.txt'] = files['readme.txt'].replace(b'\\r\\n', b'\\n')"
    "readme.txt with a UTF-8 mark|files['readme.txt'] = b'\\xef\\xbb\\xbf' + files['readme.txt']"
    "readme.txt that names no system|files['readme.txt'] = files['readme.txt'].replace(b'Windows 7', b'Windows')"
    "no readme.txt|del files['readme.txt']"
    "no guide.html|del files['guide.html']"
    "a guide.html that is not the guide|files['guide.html'] = b'<p>'"
    "a picture beside the program|files['tray.png'] = files.pop('images/tray.png')"
  )
  # Rewritten with no fault, it passes: what the cases find is their fault.
  { mutate same "pass" && check "$work/mutated-same.zip" "${expect[@]}"; } >"$work/mutated.log" 2>&1 ||
    { echo "zip check: refused the package rewritten unchanged"; cat "$work/mutated.log"; rc=1; }
  for case in "${zip_faults[@]}"; do
    label=${case%%|*}
    mutate m "${case#*|}" || { echo "package: could not make a package with $label"; rc=1; continue; }
    if check "$work/mutated-m.zip" "${expect[@]}" >"$work/mutated.log" 2>&1; then
      echo "zip check: accepted $label"
      rc=1
    else
      echo "  $label:" && sed 's/^/    /' "$work/mutated.log"
    fi
  done
  result $rc "the zip check refuses a package with each fault"
fi

# 2. The tree's guide reads as a browser takes it: UTF-8 and declared so,
#    every tag closed, every picture there at its own size, every link to
#    a file or an id of the page, the program's texts quoted as it shows them.
if [ -f "$tree_guide" ]; then
  python3 "$here/check_guide.py" "$tree_guide" >"$work/tree-guide.log" 2>&1
  rc=$?
  cat "$work/tree-guide.log"
else
  echo "package: the tree has no docs/使い方.html"
  rc=1
fi
result $rc "the tree's guide: UTF-8, parses, its pictures, links and the program's texts"

# 3. The guide check itself: a small guide it passes, and the same guide with
#    one fault each, which it must refuse.
fixture=$work/guide-check
mkdir -p "$fixture"
cp "$root/docs/tray.png" "$root/docs/ErrorList.html" "$fixture/"
size=$(python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$fixture/tray.png")
cat >"$fixture/good.html" <<EOF_HTML
<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>使い方</title></head>
<body><h1 id="top">使い方</h1>
<p><img src="tray.png" alt="アイコン" width="${size% *}" height="${size#* }"> <samp>未接続</samp></p>
<p><a href="#top">上へ</a> <a href="ErrorList.html">ErrorList.html</a></p>
</body></html>
EOF_HTML
guide_check() { python3 "$here/check_guide.py" "$1" >"$1.log" 2>&1; }
{ guide_check "$fixture/good.html" || cat "$fixture/good.html.log"; } && rc=0 || rc=1
faults=(
  "an unclosed paragraph|s#</p>##"
  "no charset|s#<meta charset=\"utf-8\">##"
  "a charset other than UTF-8|s#charset=\"utf-8\"#charset=\"shift_jis\"#"
  "a missing picture|s#tray.png#none.png#"
  "a picture shown at another size|s#width=\"[0-9]*\"#width=\"1\"#"
  "a text the program does not show|s#<samp>未接続</samp>#<samp>未接続です</samp>#"
  "a link to no id|s#href=\"\#top\"#href=\"\#end\"#"
  "a link to a missing file|s#href=\"ErrorList.html\"#href=\"Errors.html\"#"
  "a caption that speaks of Wine|s#アイコン\"#アイコン（Wine での表示）\"#"
  "a word for those who build it|s#<p><a href#<p>Shift-JIS の <a href#"
)
i=0
for case in "${faults[@]}"; do
  i=$((i + 1))
  sed "${case#*|}" "$fixture/good.html" >"$fixture/bad$i.html"
  if cmp -s "$fixture/good.html" "$fixture/bad$i.html" || guide_check "$fixture/bad$i.html"; then
    echo "guide check: accepted ${case%%|*}"
    rc=1
  fi
done
# Screenshots that took in the black screen behind a window: a margin all
# round, the L that a window near the screen's corner leaves, a margin that a
# tip beside the window covers for part of its edge; and a dark grey frame
# line, which a window has of its own and which must pass.
framed() { # NAME TOP RIGHT BOTTOM LEFT INK [COVERED]: margins of grey INK; the
  # right one painted light over its top COVERED rows
  python3 - "$here" "$fixture/tray.png" "$fixture/$1.png" "${@:2}" <<'EOF_PY'
import struct, sys, zlib
sys.path.insert(0, sys.argv[1])
from check_guide import png_pixels
rows = png_pixels(sys.argv[2])
top, right, bottom, left, ink = map(int, sys.argv[4:9])
covered = int(sys.argv[9]) if len(sys.argv) > 9 else 0
w = len(rows[0])
edge = (ink, ink, ink, 255)
rows = [[edge] * (left + w + right) for _ in range(top)] + \
    [[edge] * left + r + [edge] * right for r in rows] + \
    [[edge] * (left + w + right) for _ in range(bottom)]
for r in rows[:covered]:
    r[len(r) - right :] = [(240, 240, 240, 255)] * right
W, H = len(rows[0]), len(rows)
raw = b"".join(b"\0" + bytes(v for p in r for v in p) for r in rows)
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
with open(sys.argv[3], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
print(W, H)
EOF_PY
}
show() { # NAME WIDTH HEIGHT: good.html showing that picture
  sed "s#src=\"tray.png\"#src=\"$1.png\"#; s#width=\"[0-9]*\"#width=\"$2\"#; s#height=\"[0-9]*\"#height=\"$3\"#" \
    "$fixture/good.html" >"$fixture/$1.html"
}
# The tray picture is 16 rows high or more: 5 covered rows leave the most of
# the right edge black.
for frame in "a margin all round|6 6 6 6 0" "an L along the right and the bottom|0 6 6 0 0" \
  "a near-black margin partly covered|0 4 0 0 30 5"; do
  read -r -a margins <<<"${frame#*|}"
  read -r fw fh < <(framed "shot$i" "${margins[@]}") && show "shot$i" "$fw" "$fh" || rc=1
  if guide_check "$fixture/shot$i.html"; then echo "guide check: accepted a screenshot with ${frame%%|*}"; rc=1; fi
  i=$((i + 1))
done
read -r fw fh < <(framed grey 1 1 1 1 106) && show grey "$fw" "$fh" || rc=1
guide_check "$fixture/grey.html" || { echo "guide check: refused a window's own grey frame line"; cat "$fixture/grey.html.log"; rc=1; }
iconv -f UTF-8 -t CP932 "$fixture/good.html" >"$fixture/sjis.html"
if guide_check "$fixture/sjis.html"; then echo "guide check: accepted a guide in Shift-JIS bytes"; rc=1; fi
result $rc "the guide check passes a sound guide and refuses one with each fault"

# 4. A guide with a Japanese name and pictures beside it, in a subfolder
#    with a Japanese name and already in images/; one picture is shown
#    twice, one with a query. Packed, the pictures are all in images/ and
#    the guide, under its name and as guide.html, names them there.
guide=$work/guide
mkdir -p "$guide/画面" "$guide/images"
cat >"$guide/使い方.html" <<'EOF_HTML'
<!DOCTYPE html>
<html lang="ja"><head><meta charset="UTF-8"><title>Pellowdraximの使い方</title></head>
<body><p><img src="tray.png" alt="トレイ"> <IMG SRC='画面/設定.png'> <img src="tray.png?v=2"> <img src="images/menu.png" alt="メニュー"></p>
<p><a href="ErrorList.html">ErrorList.html</a> <a href="https://example.com/tray.png">外</a></p></body></html>
EOF_HTML
cat >"$work/guide-packed.html" <<'EOF_HTML'
<!DOCTYPE html>
<html lang="ja"><head><meta charset="UTF-8"><title>Pellowdraximの使い方</title></head>
<body><p><img src="images/tray.png" alt="トレイ"> <IMG SRC='images/画面/設定.png'> <img src="images/tray.png?v=2"> <img src="images/menu.png" alt="メニュー"></p>
<p><a href="ErrorList.html">ErrorList.html</a> <a href="https://example.com/tray.png">外</a></p></body></html>
EOF_HTML
printf 'tray picture' >"$guide/tray.png"
printf 'settings picture' >"$guide/画面/設定.png"
printf 'menu picture' >"$guide/images/menu.png"
printf 'not shown' >"$guide/unused.png"
{
  PELLOW_GUIDE=$guide/使い方.html pack "$work/guided" &&
    check "$work/guided/$name.zip" --expect 使い方.html --expect guide.html --expect images/tray.png \
      --expect images/画面/設定.png --expect images/menu.png &&
    sums_check "$work/guided/$name.zip" "$work/guided-unpacked" &&
    cmp "$work/guided-unpacked/$name/images/画面/設定.png" "$guide/画面/設定.png" &&
    cmp "$work/guided-unpacked/$name/images/menu.png" "$guide/images/menu.png" &&
    cmp "$work/guided-unpacked/$name/使い方.html" "$work/guide-packed.html" &&
    cmp "$work/guided-unpacked/$name/guide.html" "$work/guide-packed.html"
} >"$work/guided.log" 2>&1
rc=$?
cat "$work/guided.log"
result $rc "a guide with Japanese names: it twice and its pictures in images/, names whole in the zip and the sums"

# 5. Guides the script must refuse, leaving no package behind.
refused() {
  local label=$1 html=$2 dir=$work/refused-$3
  mkdir -p "$dir/guide"
  printf '%s\n' "$html" >"$dir/guide/使い方.html"
  printf 'outside' >"$dir/outside.png"
  if PELLOW_GUIDE=$dir/guide/使い方.html pack "$dir/out" >"$dir/log" 2>&1; then
    echo "package: made a package with $label"
    return 1
  fi
  sed 's/^/    /' "$dir/log"
  [ ! -e "$dir/out/$name.zip" ] || { echo "package: a zip was left behind"; return 1; }
}
refused "a missing picture" '<img src="missing.png">' missing
result $? "a guide that shows a missing picture is refused"
refused "a picture outside the guide's folder" '<img src="../outside.png">' outside
result $? "a guide that shows a picture outside its folder is refused"

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
