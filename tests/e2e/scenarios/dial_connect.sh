#!/usr/bin/env bash
# A left double-click on the icon dials the selected entry and connects. The
# line is asked for the second entry (SelectHost 1) with its own number, the
# pulse prefix and the first dial's digit; the tip names the entry and counts
# the meter; the icon turns into the online one. The tip with the meter is
# shot for the README (tip-meter.png).
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

shots=${PELLOW_SCREENSHOT_DIR:-$PWD}
mkdir -p "$shots"
pellow_line <<'LINE'
[Entry1]
Name=自宅
Phone=0451234567
User=hanako
Password=other-secret
[Entry2]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_settings SelectHost=1 Parusu=1 ReDial=1 ReCount=3 TimerFlag=0
pellow_start_program

pellow_icon_shot offline.png || pellow_fail "no shot of the icon"
pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_calls 1 RasDialA 20 || pellow_fail "no dial within 20 s"
dial=$(pellow_calls RasDialA)
pellow_log "dial: $dial"
case $dial in
*" entry=会社 phone=P03123456700 user=taro password=<set,ok> domain= "*) ;;
*) pellow_fail "the dial is not 会社 at P03123456700 with its stored credentials" ;;
esac
pellow_wait_dial 1 20 || pellow_fail "the dial has no outcome within 20 s"
[ "$(pellow_dial_result 1)" = 0 ] || pellow_fail "the dial did not connect: $(pellow_dial 1)"
if grep -q 'secret' simras.journal simras.state Pellowdraxim.ini 2>/dev/null; then
    pellow_fail "a password shows in the journal, the line's state or the settings"
fi

meter='会社 に接続中  0時間 0分[ 0-9]{2}秒経過  約10円'
pellow_wait_tip 20 "$meter" || pellow_fail "the tip never showed the entry and the meter"
first=$PELLOW_LAST_TIP
pellow_log "tip: $first"
counted() {
    pellow_tip_matches "$meter" && [ "$PELLOW_LAST_TIP" != "$first" ]
}
pellow_wait 15 counted || pellow_fail "the meter does not count: still '$PELLOW_LAST_TIP'"
pellow_log "tip later: $PELLOW_LAST_TIP"

online_drawn() { pellow_icon_shot online.png && pellow_pngs_differ offline.png online.png; }
pellow_wait 10 online_drawn || pellow_fail "the icon looks the same as before the connect"
pellow_log "the icon changed from the offline one"

pellow_tip_shot "$shots/tip-meter.png" || pellow_fail "no shot of the tip"
pellow_log "wrote $shots/tip-meter.png"
[ "$(pellow_calls RasHangUpA | wc -l)" = 0 ] || pellow_fail "the line was hung up"
