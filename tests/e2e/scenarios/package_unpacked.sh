#!/usr/bin/env bash
# The package as a user gets it: unpacked into a fresh prefix's drive C, the
# program started from its folder with nothing else there (the simulated line
# stands in for the system's dial-up service, in the system folder), a first
# dial that fails: the message sends the user to a document that lies right
# beside the program, as the package brought it.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

[ -f "${PELLOW_PACKAGE:-}" ] || pellow_fail "no package (PELLOW_PACKAGE='${PELLOW_PACKAGE:-}')"
name=$(basename "$PELLOW_PACKAGE" .zip)
app=$WINEPREFIX/drive_c/$name
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$PELLOW_PACKAGE" \
    "$WINEPREFIX/drive_c" || pellow_fail "cannot unpack $PELLOW_PACKAGE"
[ -f "$app/Pellowdraxim.exe" ] || pellow_fail "no $name/Pellowdraxim.exe in the package"
(cd "$app" && sha256sum --quiet -c SHA256SUMS) || pellow_fail "the unpacked files do not match SHA256SUMS"
ls -A "$app" | sort >unpacked.txt
pellow_log "unpacked: $(tr '\n' ' ' <unpacked.txt)"

# The line's scenario and journal stay in this folder; its DLL replaces the
# system's (chosen over Wine's own with rasapi32=n).
cp rasapi32.dll "$WINEPREFIX/drive_c/windows/system32/rasapi32.dll" || pellow_fail "cannot place the simulated line"
export SIMRAS_SCENARIO=$PWD/simras.ini
pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
[Dial]
Results=678
[Errors]
678=相手が応答しません (模擬回線)
LINE

# No settings file: the first start writes one, in the program's folder.
(cd "$app" && exec wine ./Pellowdraxim.exe) </dev/null >>wine-Pellowdraxim.log 2>&1 &
pid=$!
pellow_driver wait-window "$PELLOW_CLASS" "$PELLOW_TITLE" 30000 || pellow_fail "no window $PELLOW_CLASS within 30 s"
pellow_driver wait-tray-icons 1 15000 || pellow_fail "no tray icon within 15 s"
[ -f "$app/Pellowdraxim.ini" ] || pellow_fail "no settings file in the program's folder"

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_driver msgbox-text 20000 >box.raw || pellow_fail "no message within 20 s"
tr -d '\r' <box.raw >box.txt
sed 's/^/    /' box.txt >&2
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "the program did not dial the simulated line"
[ -f "$app/Pellowdraxim.log" ] || pellow_fail "the failure was not logged in the program's folder"

# The document the message names, by the name it gives.
document=$(grep -o '[A-Za-z0-9_.-]*\.html' box.txt | head -n 1)
[ "$document" = ErrorList.html ] || pellow_fail "the message names '$document', expected ErrorList.html"
[ -f "$app/$document" ] || pellow_fail "$document is not beside the program"
cmp -s "$app/$document" "$PELLOW_E2E_DIR/../../docs/ErrorList.html" || pellow_fail "$document differs from the tree's"
pellow_log "the message names $document, and it is beside the program"

pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
pellow_wait_pid 20 "$pid" || pellow_fail "still running 20 s after the failure was shown"
# Only what the program writes was added to its folder.
ls -A "$app" | sort | comm -13 unpacked.txt - >added.txt
printf '%s\n' Pellowdraxim.ini Pellowdraxim.log >expected-added.txt
cmp -s added.txt expected-added.txt || pellow_fail "the program's folder gained: $(tr '\n' ' ' <added.txt)"
pellow_log "ended; its folder holds the package and the settings file and log it wrote"
