#!/usr/bin/env bash
# The About box (menu 101): a click on its banner opens the support page
# through the shell's handler for https addresses (a marker program stands
# in for the browser), and the box stays open for a second click; OK closes
# it. The box is shot for the README (about.png).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin
shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_decorated || pellow_fail "cannot have Wine draw the frames"

dlg='Pellowdraximのﾊﾞｰｼﾞｮﾝ情報'
page='https://support.example.com/pellowdraxim/'
marker=${PELLOW_WIN32_BUILD:?}/tests/e2e/marker.exe
cp "$marker" browser.exe || pellow_fail "cannot copy the marker"
browser=$(printf 'Z:%s' "${PWD//\//\\}\\browser.exe")
timeout 60 wine reg add 'HKCR\https\shell\open\command' /ve /t REG_SZ /d "\"$browser\" \"%1\"" /f \
    </dev/null >>reg.log 2>&1 || pellow_fail "cannot make the marker the browser"
pellow_settings TimerFlag=0
pellow_start_program

pellow_command 101 || pellow_fail "cannot post menu command 101"
pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no About box"
[ ! -e marker.log ] || pellow_fail "the page opened before the click"
pellow_dialog_shot "$dlg" "$shots/about.png" || pellow_fail "no shot of the box"
opened() { [ -f marker.log ] && [ "$(grep -c -F "$page" marker.log)" -ge "$1" ]; }
pellow_driver dlg-press "$dlg" 1033 || pellow_fail "cannot click the banner"
pellow_wait 20 opened 1 || pellow_fail "the banner did not open $page: $(cat marker.log 2>/dev/null)"
pellow_driver dlg-wait "$dlg" 1000 || pellow_fail "the box closed with the click"
pellow_driver dlg-press "$dlg" 1033 || pellow_fail "cannot click the banner again"
pellow_wait 20 opened 2 || pellow_fail "the second click did not open the page again"
sed 's/^/    /' marker.log >&2
pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close the box"
pellow_log "the banner opened the page twice; OK closed the box"
