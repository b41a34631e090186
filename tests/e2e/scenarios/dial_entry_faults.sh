#!/usr/bin/env bash
# Faults of the phonebook never dial a wrong number. A counting enumeration
# that fails (610) shows the read-failure notice and the program runs on;
# the next dial tries again. A hand-edited PhoneNumber of 30 digits, the
# number to dial for an entry without its own, is refused with a notice and
# nothing is dialled; once the entry has its own number, that is dialled as
# before. Entry properties that cannot be read (623) are reported as a
# failure of the line: the log's three lines and a message with a headline
# naming RasGetEntryProperties, the watch off in the file, nothing dialled,
# and the program ends.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

digits30=012345678901234567890123456789
pellow_line <<'LINE'
[Entry1]
Name=会社
User=taro
Password=line-secret
[Fail]
RasEnumEntriesA=1:610
LINE
# The watch is on, but its window is never reached (keys at 99, as if missing).
pellow_settings SelectHost=0 TimerFlag=1 StartHour=99 StartMin=99 EndHour=99 EndMin=99 ReDial=0 ReCount=0 \
    Parusu=0 "PhoneNumber=$digits30"
pellow_start_program
pid=$PELLOW_PID

notice() { # TEXT: the notice shows TEXT under the program's name; it is closed
    box=$(pellow_driver msgbox-text 20000) || pellow_fail "no notice within 20 s"
    box=$(printf '%s' "$box" | tr -d '\r')
    [ "$box" = "Pellowdraxim
$1" ] || pellow_fail "the notice reads '$box', not '$1'"
    pellow_driver msgbox-press 1 5000 || pellow_fail "cannot close the notice"
    pellow_driver msgbox-gone 10000 || pellow_fail "the notice stays"
    kill -0 "$pid" 2>/dev/null || pellow_fail "the program ended after the notice"
}

pellow_tray 515 || pellow_fail "cannot post the double-click"
notice 接続先の検出に失敗しました
[ -z "$(pellow_calls RasDialA)" ] || pellow_fail "dialled without a phonebook: $(pellow_calls RasDialA)"
pellow_log "a failed counting call: the read-failure notice, the program runs on"

pellow_tray 515 || pellow_fail "cannot post the second double-click"
notice 設定の電話番号が長すぎるため、ダイヤルしませんでした。接続先の設定で電話番号を確かめてください
[ -z "$(pellow_calls RasDialA)" ] || pellow_fail "the cut number was dialled: $(pellow_calls RasDialA)"
[ "$(pellow_calls RasEnumEntriesA | wc -l)" -ge 3 ] || pellow_fail "the second dial did not read the phonebook again"
pellow_log "a PhoneNumber of 30 digits: refused, nothing dialled"

# The entry gets its own number: the setting plays no part and the dial goes out.
pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_tray 515 || pellow_fail "cannot post the third double-click"
pellow_wait_calls 1 RasDialA 20 || pellow_fail "no dial within 20 s"
case $(pellow_calls RasDialA) in
*" entry=会社 phone=0312345670 user=taro password=<set,ok> "*) ;;
*) pellow_fail "the dial was not the entry's own number: $(pellow_calls RasDialA)" ;;
esac
pellow_wait_dial 1 20 || pellow_fail "the dial has no outcome within 20 s"
[ "$(pellow_dial_result 1)" = 0 ] || pellow_fail "the dial did not connect: $(pellow_dial 1)"
pellow_wait_tip 20 '会社 に接続中(  .*)?' || pellow_fail "the tip is '$PELLOW_LAST_TIP'"
pellow_tray 515 || pellow_fail "cannot post the double-click that hangs up"
pellow_wait_calls 1 RasHangUpA 20 || pellow_fail "the line was not hung up"
pellow_wait_tip 20 '^未接続$' || pellow_fail "the tip is '$PELLOW_LAST_TIP' after the hang-up"
pellow_log "the entry's own number is dialled as before"

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
[Fail]
RasGetEntryPropertiesA=*:623
[Errors]
623=電話帳に接続先が見つかりません (模擬回線)
LINE
pellow_tray 515 || pellow_fail "cannot post the fourth double-click"
pellow_driver msgbox-text 20000 >box.raw || pellow_fail "no message within 20 s"
tr -d '\r' <box.raw >box.txt
sed 's/^/    /' box.txt >&2
[ "$(sed -n 1p box.txt)" = Pellowdraxim ] || pellow_fail "the caption is '$(sed -n 1p box.txt)'"
headline=$(sed -n 2p box.txt)
printf '%s\n' "$headline" |
    grep -Eqx '[0-9]{4}/[ 1][0-9]/[ 1-3][0-9] [ 12][0-9]:[ 1-5][0-9]:[ 1-5][0-9] 接続先情報取得\(RasGetEntryProperties\)に失敗しました' ||
    pellow_fail "headline '$headline'"
printf '%s\n' 'ErrorCode = 623' 'ErrorMessage = 電話帳に接続先が見つかりません (模擬回線)' '' 'ErrorList.htmlを参照してください' >body.txt
tail -n +3 box.txt | cmp -s - body.txt || pellow_fail "the message body differs from the expected one"
iconv -f CP932 -t UTF-8 Pellowdraxim.log | tr -d '\r' >log.txt || pellow_fail "the log is not Shift-JIS"
printf '%s\n' "$headline" 'エラーコード     ---> 623' 'エラー文言       ---> 電話帳に接続先が見つかりません (模擬回線)' >expected-log.txt
cmp -s expected-log.txt log.txt || { sed 's/^/    /' log.txt >&2; pellow_fail "the log differs from the expected three lines"; }
pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
pellow_wait_pid 20 "$pid" || pellow_fail "still running 20 s after the failure was shown"
[ "$(pellow_setting TimerFlag)" = 0 ] || pellow_fail "TimerFlag is '$(pellow_setting TimerFlag)', expected 0"
[ "$(pellow_calls RasDialA | wc -l)" = 1 ] || pellow_fail "dialled without the entry's properties"
if grep -q 'secret' Pellowdraxim.log simras.journal Pellowdraxim.ini 2>/dev/null; then
    pellow_fail "a password shows in the log, the journal or the settings"
fi
pellow_log "unreadable properties: reported, TimerFlag=0, nothing dialled, ended"
