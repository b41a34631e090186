#!/usr/bin/env bash
# e2e-timeout: 240
# The history under faults, with the real files:
#   - a checkpoint (Pellowdraxim.call) holding the call the history already
#     has, as a kill between the append and the checkpoint's removal leaves
#     them: two starts later the history still has that call once, and the
#     checkpoint is gone;
#   - a history a spreadsheet saved as UTF-8 is added to in UTF-8;
#   - a disk that fills up in the middle of a call's line (a small tmpfs for
#     the program's folder, where the machine lets this script mount one):
#     the history is cut back to its lines, and once there is room again the
#     next call's end writes the waiting line and its own, each whole, with
#     no fragment joined to either.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

pellow_line <<'LINE'
[Entry1]
Name=会社
Phone=0312345670
User=taro
Password=line-secret
LINE
pellow_settings TimerFlag=0 StartHour=99 StartMin=99 EndHour=99 EndMin=99

header='開始,終了,秒,接続先,料金,理由,コード,受信バイト,送信バイト'
call='2026/12/19 23:00:00,2026/12/19 23:42:00,2520,会社,150,切断,,1000,200'
sjis() { iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
printf '%s\n%s\n' "$header" "$call" | sjis >Pellowdraxim.csv
printf '%s\n' "${call/切断/異常終了}" | sjis >Pellowdraxim.call

for start in 1 2; do
    pellow_start_program
    pid=$PELLOW_PID
    pellow_wait 10 test ! -f Pellowdraxim.call || pellow_fail "start $start: the checkpoint is still there"
    pellow_command 100 || pellow_fail "cannot post Exit"
    pellow_wait_pid 20 "$pid" || pellow_fail "start $start: still running after Exit"
done
[ "$(pellow_history | wc -l)" = 2 ] || { pellow_history >&2; pellow_fail "the call is not in the history once"; }
[ "$(pellow_history | sed -n 2p)" = "$call" ] || pellow_fail "the call's line changed: $(pellow_history | sed -n 2p)"
pellow_log "a checkpoint of a call already written: written once over two starts"

# A history a spreadsheet saved again as UTF-8 with a byte-order mark, one
# line with its times unpadded: a call is added in UTF-8 and the file
# stays one encoding, the line that was there untouched.
{
    printf '\357\273\277%s\r\n' "$header"
    printf '%s\r\n' '2026/12/5 9:03,2026/12/5 9:13,600,会社,70,切断,,,'
} >Pellowdraxim.csv
pellow_start_program
pid=$PELLOW_PID
pellow_tray 515 || pellow_fail "cannot post the double-click"
pellow_wait_tip 30 '会社 に接続中.*' || pellow_fail "the call on the UTF-8 history: not connected"
sleep 2
pellow_tray 515 || pellow_fail "cannot post the double-click to hang up"
utf8_lines() { [ "$(tr -d '\r' <Pellowdraxim.csv | grep -c .)" -ge 3 ]; }
pellow_wait 15 utf8_lines || pellow_fail "no line added to the UTF-8 history"
pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 20 "$pid" || pellow_fail "still running after Exit"
iconv -f UTF-8 -t UTF-8 Pellowdraxim.csv >/dev/null || pellow_fail "the history is no longer UTF-8"
[ "$(head -c 3 Pellowdraxim.csv | od -An -tx1 | tr -d ' ')" = efbbbf ] || pellow_fail "the byte-order mark is gone"
[ "$(tr -d '\r' <Pellowdraxim.csv | sed -n 3p | cut -d, -f4,6)" = 会社,切断 ] ||
    pellow_fail "the added line: $(sed -n 3p Pellowdraxim.csv)"
[ "$(tr -d '\r' <Pellowdraxim.csv | sed -n 2p)" = '2026/12/5 9:03,2026/12/5 9:13,600,会社,70,切断,,,' ] ||
    pellow_fail "the spreadsheet's line changed"
pellow_log "a UTF-8 history: added to in UTF-8"

# A small file system for the program's folder: root only, and only where
# tmpfs may be mounted (not in every container).
small=$PWD/small
mkdir -p "$small"
if ! mount -t tmpfs -o size=256k tmpfs "$small" 2>/dev/null; then
    pellow_log "no small file system can be mounted here: the full disk part is left out"
    exit 0
fi
trap 'pellow_kill_prefix "$WINEPREFIX"; umount "$small" 2>/dev/null' EXIT
cp Pellowdraxim.ini "$small/"
# Lines of earlier calls, so the history's last block has some 40 bytes
# left: a call's line then fits only in part once the disk is full.
{
    printf '%s\n' "$header"
    for i in $(seq 1 200); do printf '%s\n' "$call"; done
} | sjis >"$small/Pellowdraxim.csv"
# Padded with one call of a longer name at a time until 20 to 40 bytes are left.
csv=$small/Pellowdraxim.csv
base=$(printf '%s\n' "${call/会社/}" | sjis | wc -c)
while :; do
    left=$((4096 - $(stat -c %s "$csv") % 4096))
    [ "$left" -ge 20 ] && [ "$left" -le 40 ] && break
    k=$((left - 30 - base))
    { [ "$k" -ge 1 ] && [ "$k" -le 200 ]; } || k=200
    printf '%s\n' "${call/会社/$(head -c "$k" /dev/zero | tr '\0' x)}" | sjis >>"$csv"
done
small_lines() { iconv -f CP932 -t UTF-8 "$csv" | tr -d '\r' | grep -c .; }
before_lines=$(small_lines)
pellow_log "history of $(stat -c %s "$csv") bytes, $before_lines lines"

start_small() {
    (cd "$small" && exec wine ../Pellowdraxim.exe </dev/null >>../wine-small.log 2>&1) &
    PELLOW_PID=$!
    pellow_driver wait-window "$PELLOW_CLASS" "$PELLOW_TITLE" 30000 || pellow_fail "no window within 30 s"
    pellow_driver wait-tray-icons 1 15000 || pellow_fail "no tray icon within 15 s"
}
one_call() {
    pellow_tray 515 || pellow_fail "cannot post the double-click"
    pellow_wait_tip 30 '会社 に接続中.*' || pellow_fail "$1: not connected"
    sleep 2
}

start_small
pid=$PELLOW_PID
one_call "the call on a full disk"
# The disk fills up while the call lasts.
dd if=/dev/zero of="$small/fill" bs=4096 2>/dev/null || true
dd if=/dev/zero of="$small/fill2" bs=1 2>/dev/null || true
size_before=$(stat -c %s "$csv")
hangups=$(pellow_calls RasHangUpA | wc -l)
pellow_tray 515 || pellow_fail "cannot post the double-click to hang up"
# The notice that the history was not saved comes in a balloon.
pellow_read_text balloon-text 15000 balloon.txt || pellow_fail "no balloon about the history"
grep -q 'Pellowdraxim.csv' balloon.txt || pellow_fail "the balloon reads: $(cat balloon.txt)"
pellow_wait_calls $((hangups + 1)) RasHangUpA 20 || pellow_fail "the call on a full disk was not hung up"
[ "$(stat -c %s "$csv")" = "$size_before" ] ||
    pellow_fail "the history was left at $(stat -c %s "$csv") bytes, not cut back to $size_before"

# Room again; the next call's end writes both.
rm -f "$small/fill" "$small/fill2"
one_call "the call with room again"
pellow_tray 515 || pellow_fail "cannot post the double-click to hang up"
pellow_wait 15 eval '[ "$(small_lines)" -ge $((before_lines + 2)) ]' || pellow_fail "the two calls were not written"
pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 20 "$pid" || pellow_fail "still running after Exit"
[ "$(small_lines)" = $((before_lines + 2)) ] || pellow_fail "$(small_lines) lines, not $((before_lines + 2))"
# Every line after the header is a whole call: nine fields and a reason.
bad=$(iconv -f CP932 -t UTF-8 "$small/Pellowdraxim.csv" | tr -d '\r' | sed 1d | grep . |
    awk -F, 'NF != 9 || $6 !~ /^(切断|終了|異常終了)$/' | head -3)
[ -z "$bad" ] || pellow_fail "lines that are no call: $bad"
[ ! -f "$small/Pellowdraxim.csv.bad" ] || pellow_fail "a fragment was left to set aside"
iconv -f CP932 -t UTF-8 "$small/Pellowdraxim.csv" | tail -n 2 | sed 's/^/    /' >&2
pellow_log "a full disk mid-line: cut back, then both calls whole"
