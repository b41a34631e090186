#!/usr/bin/env bash
# Checks the package (scripts/package.sh) from a built Windows tree, without
# Wine: the package made from the tree as it is, then one with a guide of
# Japanese names and pictures in a subfolder (a stand-in guide made here),
# whose names must come back whole from the zip and from SHA256SUMS, and two
# guides the script must refuse (a missing picture, a picture outside the
# guide's folder). Prints one line per case and "N passed, N failed".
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
if [ -f "$root/docs/使い方.html" ]; then
  # The tree's own guide: what it shows is packed with it.
  while IFS= read -r f; do expect+=(--expect "$f"); done < <(
    python3 - "$package" "$name" <<'EOF_PY'
import sys, zipfile
prefix = sys.argv[2] + "/"
for n in zipfile.ZipFile(sys.argv[1]).namelist():
    rest = n[len(prefix):]
    if rest and not n.endswith("/") and rest not in ("Pellowdraxim.exe", "ErrorList.html", "SHA256SUMS"):
        print(rest)
EOF_PY
  )
  [[ " ${expect[*]} " == *" 使い方.html "* ]] || echo "package: the tree's guide is not in the package"
fi
{ [ -f "$package" ] && check "$package" "${expect[@]}" && sums_check "$package" "$work/plain-unpacked"; } >"$work/tree.log" 2>&1
rc=$?
cat "$work/tree.log"
result $rc "the tree's package: one folder, the stripped program, ErrorList.html, sums, UTF-8 names"

# 2. A guide with a Japanese name and pictures beside it and in a subfolder
#    with a Japanese name; one picture is shown twice, one with a query.
guide=$work/guide
mkdir -p "$guide/画面"
cat >"$guide/使い方.html" <<'EOF_HTML'
<!DOCTYPE html>
<html lang="ja"><head><meta charset="UTF-8"><title>Pellowdraximの使い方</title></head>
<body><p><img src="tray.png" alt="トレイ"> <IMG SRC='画面/設定.png'> <img src="tray.png?v=2"></p>
<p><a href="ErrorList.html">ErrorList.html</a></p></body></html>
EOF_HTML
printf 'tray picture' >"$guide/tray.png"
printf 'settings picture' >"$guide/画面/設定.png"
printf 'not shown' >"$guide/unused.png"
{
  PELLOW_GUIDE=$guide/使い方.html pack "$work/guided" &&
    check "$work/guided/$name.zip" --expect 使い方.html --expect tray.png --expect 画面/設定.png &&
    sums_check "$work/guided/$name.zip" "$work/guided-unpacked" &&
    cmp "$work/guided-unpacked/$name/画面/設定.png" "$guide/画面/設定.png" &&
    cmp "$work/guided-unpacked/$name/使い方.html" "$guide/使い方.html"
} >"$work/guided.log" 2>&1
rc=$?
cat "$work/guided.log"
result $rc "a guide with Japanese names: it and the pictures it shows, names whole in the zip and the sums"

# 3. Guides the script must refuse, leaving no package behind.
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
