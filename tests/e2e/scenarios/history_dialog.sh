#!/usr/bin/env bash
# The history dialog (menu 111) over a history file of this month and the
# last: this month's totals, its projection and the budget's use; 前月 shows
# the last month's total. 料金と予算 opens the tariff and budget dialog: a
# rule that does not parse is refused by its name with the focus on its box,
# OK writes the rules and the budget, and the history dialog shows the new
# budget at once. CSVを開く opens the history file with the program the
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
        "$ym/01 21:00:00,$ym/01 21:32:03,1923,\"会社,夜\",50,回線切断,,,"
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
expect "$hist" 1104 '2件  1:02:03  150円' "this month's totals"
expect "$hist" 1105 "今月の見込み 約$((150 * days / today))円" "the projection"
expect "$hist" 1106 '予算 1000円のうち 15% を使用' "the budget's use"
pellow_dialog_shot "$hist" "$shots/history.png" || pellow_fail "no shot of the history dialog"
pellow_log "this month: two calls, 150 yen, 15 % of the budget"

pellow_driver dlg-press "$hist" 1100 || pellow_fail "cannot press 前月"
expect "$hist" 1102 "$(month_text "$last")" "the last month"
expect "$hist" 1104 '1件  0:10:00  40円' "the last month's totals"
expect "$hist" 1105 'この月の合計 40円' "the last month's total"
pellow_driver dlg-press "$hist" 1101 || pellow_fail "cannot press 次月"
pellow_driver dlg-press "$hist" 1101 || pellow_fail "cannot press 次月 again"
expect "$hist" 1102 "$(month_text "$ym")" "the month after 次月 twice"

pellow_driver dlg-press "$hist" 1108 || pellow_fail "cannot press CSVを開く"
opened() { [ -f marker.log ] && grep -q 'Pellowdraxim.csv' marker.log; }
pellow_wait 20 opened || pellow_fail "the history file was not opened: $(cat marker.log 2>/dev/null)"
sed 's/^/    /' marker.log >&2
pellow_log "CSVを開く opened the history with the .csv program"

pellow_driver dlg-press "$hist" 1107 || pellow_fail "cannot press 料金と予算"
pellow_driver dlg-wait "$tariff" 15000 || pellow_fail "no dialog $tariff"
expect "$tariff" 1120 1000 "the budget box"
cp Pellowdraxim.ini before.ini
pellow_driver dlg-set "$tariff" 1110 '23:00-08:00,0,60' && pellow_driver dlg-set "$tariff" 1111 '25:00-01:00,5,60' ||
    pellow_fail "cannot type the rules"
pellow_driver dlg-press "$tariff" 1 || pellow_fail "cannot press OK"
box=$(pellow_driver dlg-box-text "$tariff" 10000 | tr -d '\r') || pellow_fail "no box for the bad rule"
[ "$box" = 'Pellowdraxim
料金の規則 Rule2 は書式が正しくありません。HH:MM-HH:MM,円,秒 または HH:MM-HH:MM,円,秒,曜日 の形で入力してください。' ] ||
    pellow_fail "the box reads '$box'"
pellow_driver dlg-box-press "$tariff" 1 && pellow_driver dlg-box-gone "$tariff" 10000 || pellow_fail "the box stays"
focus_on_rule2() { [ "$(pellow_driver dlg-focus "$tariff" | tr -d '\r')" = 1111 ]; }
pellow_wait 5 focus_on_rule2 || pellow_fail "the focus is not on Rule2's box"
cmp -s before.ini Pellowdraxim.ini || pellow_fail "the refused OK wrote the file"

pellow_driver dlg-set "$tariff" 1111 '08:00-23:00,10,180,月火水木金' && pellow_driver dlg-set "$tariff" 1120 500 &&
    pellow_driver dlg-check "$tariff" 1121 1 || pellow_fail "cannot mend the fields"
pellow_dialog_shot "$tariff" "$shots/tariff.png" || pellow_fail "no shot of the tariff dialog"
pellow_driver dlg-press "$tariff" 1 || pellow_fail "cannot press OK"
pellow_driver dlg-gone "$tariff" 10000 || pellow_fail "OK did not close $tariff"
pellow_setting_is Rule1 '23:00-08:00,0,60' || pellow_fail "Rule1 holds '$(pellow_setting Rule1)'"
pellow_setting_is Rule2 '08:00-23:00,10,180,月火水木金' || pellow_fail "Rule2 holds '$(pellow_setting Rule2)'"
pellow_setting_is Month 500 || pellow_fail "Month is '$(pellow_setting Month)'"
pellow_setting_is Action 1 || pellow_fail "Action is '$(pellow_setting Action)'"
expect "$hist" 1106 '予算 500円のうち 30% を使用' "the budget's use after the change"
pellow_log "the tariff dialog refused Rule2, then wrote the rules and the budget"

pellow_driver dlg-press "$hist" 2 || pellow_fail "cannot press 閉じる"
pellow_driver dlg-gone "$hist" 10000 || pellow_fail "閉じる did not close the dialog"
