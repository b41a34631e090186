#!/usr/bin/env bash
# A VPN entry with Parusu=1 and ReDial=1: it is dialled with an empty number,
# so the service reaches the entry's own server address unchanged (no pulse
# letter, no redial digit, no PhoneNumber fallback); a first 800 (the server
# did not answer) is hung up and redialled 15 s later, and the second
# attempt connects. Outside every tariff rule the call costs 0 yen.
# e2e-timeout: 120
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社VPN
Phone=vpn.example.jp
DeviceType=vpn
User=taro
Password=line-secret
[Dial]
Results=800,0
LINE
pellow_settings ReDial=1 ReCount=2 Parusu=1 PhoneNumber=0451112222 TimerFlag=0
pellow_start_program

pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 12 '会社VPN にリダイヤル待機中 1回目' || pellow_fail "no wait before a redial: '$PELLOW_LAST_TIP'"
pellow_wait_tip 25 '会社VPN に接続中.*' || pellow_fail "not connected after the redial: '$PELLOW_LAST_TIP'"
pellow_log "tip: $PELLOW_LAST_TIP"
pellow_wait_dial 2 10 || pellow_fail "the second dial has no outcome"
pellow_journal | awk '$3 ~ /^Ras(DialA|DialEvent|HangUpA)$/' | sed 's/^/    /' >&2
[ "$(pellow_course | tr '\n' ';')" = "dial  800;hangup 0;dial  0;" ] ||
    pellow_fail "the line saw: $(pellow_course | tr '\n' ';')"
# From the 800 told to the redial, on the line's own clock.
wait=$(pellow_journal | awk '$3 == "RasDialEvent" && !told { told = $1 } $3 == "RasDialA" && told { print $1 - told; exit }')
pellow_log "from the 800 to the redial: $wait ms"
if [ "$wait" -lt 14900 ] || [ "$wait" -gt 16500 ]; then pellow_fail "a wait of $wait ms, expected about 15000"; fi
pellow_wait_tip 10 '会社VPN に接続中.*約0円.*' || pellow_fail "the meter does not show 0 yen: $PELLOW_LAST_TIP"
pellow_log "tip: $PELLOW_LAST_TIP"
