# shellcheck shell=bash
# The steps the two scenarios of a call history held by another program
# share: the holder that keeps Pellowdraxim.csv open without sharing, and
# what must hold once a hang-up met it. Sourced by those scenarios.

history_hold() {
    [ -f Pellowdraxim.csv ] || : >Pellowdraxim.csv
    pellow_hold Pellowdraxim.csv 150000 "the history file"
}

# After the hang-up that met the held file: the line went down before
# anything was shown, once, with no failure; the notice is a balloon, and
# no box waits for a click.
history_hung_up_first() {
    local pid=$1
    pellow_wait_calls 1 RasHangUpA 5 || pellow_fail "the line was not hung up"
    if pellow_driver msgbox-text 0 >box.txt; then
        sed 's/^/    /' box.txt >&2
        pellow_fail "a box is open at the hang-up"
    fi
    pellow_wait_tip 10 '未接続' || pellow_fail "the tip does not say not connected"
    pellow_read_text balloon-text 15000 balloon.txt || pellow_fail "no balloon about the history"
    [ "$(cat balloon.txt)" = '接続履歴ファイル Pellowdraxim.csv に書き込めないため、接続の記録を保存できませんでした。' ] ||
        pellow_fail "the balloon reads: $(cat balloon.txt)"
    pellow_log "balloon: $(cat balloon.txt)"
    if pellow_driver msgbox-text 2000 >box.txt; then
        sed 's/^/    /' box.txt >&2
        pellow_fail "a box came with the balloon"
    fi
    [ "$(pellow_calls RasHangUpA | wc -l)" = 1 ] || pellow_fail "hung up $(pellow_calls RasHangUpA | wc -l) times"
    [ ! -f Pellowdraxim.log ] || pellow_fail "a failure was logged: $(iconv -f CP932 -t UTF-8 Pellowdraxim.log)"
    kill -0 "$pid" 2>/dev/null || pellow_fail "the program ended"
    [ -f Pellowdraxim.call ] || pellow_fail "the call's line is not kept in the checkpoint"
}
