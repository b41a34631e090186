#!/usr/bin/env bash
# Builds everything and runs every test tier:
#   1. the core's unit tests, natively (CTest);
#   2. the Windows build's own tests under Wine;
#   3. the real program end to end under Wine, headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${PELLOW_BUILD:-$root/build}
exec </dev/null

bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"

echo "== 1. unit tests (native)"
ctest --test-dir "$out/native" --output-on-failure -j"$(nproc 2>/dev/null || echo 2)"

echo "== 2. Windows tests under Wine"
# shellcheck source=../tests/e2e/lib.sh
. "$root/tests/e2e/lib.sh"
pellow_ensure_locale
pellow_wine_env
pellow_home "$out/wine-tests/home"
rm -rf "$out/wine-tests/prefix"
pellow_use_prefix "$out/wine-tests/prefix"
trap 'pellow_kill_prefix "$out/wine-tests/prefix"' EXIT
( cd "$out/wine-tests" && timeout 600 wine "$out/win32/win32_tests.exe" )
if [ -f "$out/win32/tests/e2e/simras/simras_test.exe" ]; then
  ( cd "$out/wine-tests" && timeout 600 wine "$out/win32/tests/e2e/simras/simras_test.exe" )
fi
pellow_kill_prefix "$out/wine-tests/prefix"
trap - EXIT

echo "== 3. end to end under Wine"
rm -rf "$out/e2e"
bash "$root/tests/e2e/run.sh" --build "$out/win32" "$out/e2e"
