#!/usr/bin/env bash
# The history dialog (menu 111) over a history file of this month and the
# last, centred with the focus on its list: this month's totals, its
# projection and the budget's use, then passed; 前月 shows the last month's
# total. 料金と予算 opens the tariff and budget dialog, centred: a rule that
# does not parse is refused by its name, with an example, and the focus on
# its box; OK writes the rules and the budget, and the history dialog shows
# the new budget at once, the focus back on its list. CSVを開く opens the history file with the program the
# prefix has for .csv (a marker program). Both dialogs are shot for the
# README (history.png, tariff.png).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin
shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_decorated || pellow_fail "cannot have Wine draw the frames"

hist='接続履歴'
tariff='料金と予算の設定'
marker=${PELLOW_WIN32_BUILD:?}/tests/e2e/marker.exe
cp "$marker" viewer.exe || pellow_fail "cannot copy the marker"
viewer=$(printf 'Z:%s' "${PWD//\//\\}\\viewer.exe")
{
    timeout 60 wine reg add 'HKCR\.csv' /ve /t REG_SZ /d pellowcsv /f &&
        timeout 60 wine reg add 'HKCR\pellowcsv\shell\open\command' /ve /t REG_SZ /d "\"$viewer\" \"%1\"" /f
} </dev/null >>reg.log 2>&1 || pellow_fail "cannot make the marker the .csv program"

# The program reads the local time of the machine it runs on, as date does.
ym=$(date +%Y/%m)
last=$(date -d "$(date +%Y-%m-01) -1 month" +%Y/%m)
today=$(date +%-d)
days=$(date -d "$(date +%Y-%m-01) +1 month -1 day" +%-d)
{
    printf '%s\n' '開始,終了,秒,接続先,料金,理由,コード,受信バイト,送信バイト' \
        "$last/15 10:00:00,$last/15 10:10:00,600,会社,40,切断,,," \
        "$ym/01 00:10:00,$ym/01 00:40:00,1800,会社,100,切断,,1000,100" \
        "$ym/01 21:00:00,$ym/01 21:32:03,1923,\"会社,夜\",50,回線切断,,," \
        "$ym/01 22:00:00,$ym/01 22:00:10,10,会社,1000,切断,,,"
} | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >Pellowdraxim.csv || pellow_fail "cannot write the history"
pellow_settings TimerFlag=0 '[Budget]' 'Month=1000'
pellow_start_program

pellow_command 111 || pellow_fail "cannot post menu command 111"
pellow_driver dlg-wait "$hist" 15000 || pellow_fail "no dialog $hist"
get() { pellow_driver dlg-get "$1" "$2" | tr -d '\r'; }
expect() { # DIALOG ID TEXT WHAT
    local got
    got=$(get "$1" "$2")
    [ "$got" = "$3" ] || pellow_fail "$4 reads '$got', not '$3'"
}
month_text() { printf '%d年%d月' "${1%/*}" "$((10#${1#*/}))"; }
expect "$hist" 1102 "$(month_text "$ym")" "the month"
expect "$hist" 1104 '通話 3件・通話時間 1:02:13・料金 1,150円' "this month's totals"
projection=$(printf '%d' $((1150 * days / today)) | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
expect "$hist" 1105 "今月の見込み 約${projection}円" "the projection"
expect "$hist" 1106 '予算 1,000円を超えています（115%）' "the budget passed"
focus_on() { [ "$(pellow_driver dlg-focus "$1" | tr -d '\r')" = "$2" ]; }
pellow_wait 5 focus_on "$hist" 1103 || pellow_fail "the focus is not on the list: $(pellow_driver dlg-focus "$hist")"
# Centred on the screen, as the message boxes open (a few pixels for the frame).
centred() { # CAPTION
    local x y w h sw sh
    read -r x y w h < <(pellow_driver dlg-rect "$1" | tr -d '\r') || return 1
    read -r sw sh < <(xdotool getdisplaygeometry) || return 1
    [ $(((2 * x + w - sw) * (2 * x + w - sw))) -le 400 ] && [ $(((2 * y + h - sh) * (2 * y + h - sh))) -le 3600 ] ||
        { pellow_log "$1 at $x,$y ${w}x$h on ${sw}x$sh"; return 1; }
}
centred "$hist" || pellow_fail "the history dialog is not centred"
pellow_dialog_shot "$hist" "$shots/history.png" || pellow_fail "no shot of the history dialog"
pellow_log "this month: three calls, 1150 yen, past the budget of 1000"

pellow_driver dlg-press "$hist" 1100 || pellow_fail "cannot press 前月"
expect "$hist" 1102 "$(month_text "$last")" "the last month"
expect "$hist" 1104 '通話 1件・通話時間 0:10:00・料金 40円' "the last month's totals"
expect "$hist" 1105 'この月の合計 40円' "the last month's total"
pellow_driver dlg-press "$hist" 1101 || pellow_fail "cannot press 翌月"
pellow_driver dlg-press "$hist" 1101 || pellow_fail "cannot press 翌月 again"
expect "$hist" 1102 "$(month_text "$ym")" "the month after 翌月 twice"

pellow_driver dlg-press "$hist" 1108 || pellow_fail "cannot press CSVを開く"
opened() { [ -f marker.log ] && grep -q 'Pellowdraxim.csv' marker.log; }
pellow_wait 20 opened || pellow_fail "the history file was not opened: $(cat marker.log 2>/dev/null)"
sed 's/^/    /' marker.log >&2
pellow_log "CSVを開く opened the history with the .csv program"

pellow_driver dlg-press "$hist" 1107 || pellow_fail "cannot press 料金と予算"
pellow_driver dlg-wait "$tariff" 15000 || pellow_fail "no dialog $tariff"
centred "$tariff" || pellow_fail "the tariff dialog is not centred"
expect "$tariff" 1120 1000 "the budget box"
cp Pellowdraxim.ini before.ini
pellow_driver dlg-set "$tariff" 1110 '23:00-08:00,0,60' && pellow_driver dlg-set "$tariff" 1111 '25:00-01:00,5,60' ||
    pellow_fail "cannot type the rules"
pellow_driver dlg-press "$tariff" 1 || pellow_fail "cannot press OK"
box=$(pellow_driver dlg-box-text "$tariff" 10000) || pellow_fail "no box for the bad rule"
box=${box//$'\r'/}
[ "$box" = 'Pellowdraxim
料金の規則 Rule2 は書式が正しくありません。HH:MM-HH:MM,円,秒 または HH:MM-HH:MM,円,秒,曜日 の形で入力してください。
例: 23:00-08:00,10,180（23時から8時まで180秒ごとに10円）' ] ||
    pellow_fail "the box reads '$box'"
pellow_driver dlg-box-press "$tariff" 1 && pellow_driver dlg-box-gone "$tariff" 10000 || pellow_fail "the box stays"
pellow_wait 5 focus_on "$tariff" 1111 || pellow_fail "the focus is not on Rule2's box"
cmp -s before.ini Pellowdraxim.ini || pellow_fail "the refused OK wrote the file"

pellow_driver dlg-set "$tariff" 1111 '08:00-23:00,10,180,月火水木金' && pellow_driver dlg-set "$tariff" 1120 5000 &&
    pellow_driver dlg-check "$tariff" 1121 1 || pellow_fail "cannot mend the fields"
pellow_dialog_shot "$tariff" "$shots/tariff.png" || pellow_fail "no shot of the tariff dialog"
pellow_driver dlg-press "$tariff" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$tariff" 10000 || pellow_fail "OK did not close $tariff"
pellow_setting_is Rule1 '23:00-08:00,0,60' || pellow_fail "Rule1 holds '$(pellow_setting Rule1)'"
pellow_setting_is Rule2 '08:00-23:00,10,180,月火水木金' || pellow_fail "Rule2 holds '$(pellow_setting Rule2)'"
pellow_setting_is Month 5000 || pellow_fail "Month is '$(pellow_setting Month)'"
pellow_setting_is Action 1 || pellow_fail "Action is '$(pellow_setting Action)'"
expect "$hist" 1106 '予算 5,000円のうち 23% を使用' "the budget's use after the change"
pellow_wait 5 focus_on "$hist" 1103 || pellow_fail "the focus is not back on the list: $(pellow_driver dlg-focus "$hist")"
pellow_log "the tariff dialog refused Rule2, then wrote the rules and the budget"

pellow_driver dlg-press "$hist" 2 || pellow_fail "cannot press 閉じる"
pellow_driver dlg-gone "$hist" 10000 || pellow_fail "閉じる did not close the dialog"
