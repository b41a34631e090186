# shellcheck shell=bash
# The steps the "locked" and "read-only" scenarios share: a settings file
# that refuses every write while the scenario's refuse function holds, and
# takes them again after its accept function; with REFUSE_AT_START=1 it
# refuses from before the program starts. Sourced by those scenarios.
#
# The three switches start at 2, which counts as off: a toggle that the file
# refused still holds in memory (2 becomes 1), so the toggle after the file
# takes writes again writes 0, where a toggle forgotten would write 1.

refused_dialog_save() {
    local dlg='接続完了時起動プログラムの設定'
    pellow_command 108 || pellow_fail "cannot post WM_COMMAND 108"
    pellow_driver dlg-wait "$dlg" 15000 || pellow_fail "no dialog $dlg"
    pellow_driver dlg-press "$dlg" 1 || pellow_fail "cannot press OK"
    if pellow_driver msgbox-text 3000 >box3.txt; then
        sed 's/^/    /' box3.txt >&2
        pellow_fail "the dialog's refused save showed a second notice"
    fi
    pellow_driver dlg-gone "$dlg" 10000 || pellow_fail "OK did not close the dialog"
    pellow_wait 5 grep -qF "settings write failed: [ProgSet] 1" wine-Pellowdraxim.log ||
        pellow_fail "no trace of the dialog's refused write"
    pellow_log "the dialog's refused save was traced, not told again"
}

# The launch-list dialog asked for while the file is held: it does not open
# (it would show empty slots, and its OK write them over the list), a box
# says why; its OK is pressed once the file is free, and nothing is written.
# Lets the file go (accept) on the way.
unreadable_dialog_refused() {
    local dlg='接続完了時起動プログラムの設定'
    printf '%s\n' Pellowdraxim \
        '設定ファイル Pellowdraxim.ini を読み込めないため、設定画面を開けませんでした。ほかのプログラムがファイルを使っていないか確かめてください。' \
        >expected-unreadable.txt
    pellow_command 108 || pellow_fail "cannot post WM_COMMAND 108"
    pellow_read_text msgbox-text 10000 box4.txt || pellow_fail "no box for the dialog over the held file"
    if ! cmp -s expected-unreadable.txt box4.txt; then
        sed 's/^/    /' box4.txt >&2
        pellow_fail "the box is not the one naming the unreadable settings file"
    fi
    # Made hidden, it ends before it is ever shown.
    if pellow_driver dlg-wait "$dlg" 500; then pellow_fail "the dialog opened over the held file"; fi
    accept
    pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press the box's OK"
    pellow_driver msgbox-gone 5000 || pellow_fail "the box stays"
    if pellow_driver dlg-wait "$dlg" 2000; then pellow_fail "the dialog opened after the box"; fi
    pellow_log "the dialog over the held file did not open; the box said why"
}

refused_writes_run() {
    printf '%s\n' Pellowdraxim '設定ファイル Pellowdraxim.ini に書き込めないため、設定の変更を保存できませんでした。' \
        >expected.txt
    pellow_settings 'StartHour=99' 'StartMin=99' 'EndHour=99' 'EndMin=99' TimerFlag=2 ProgFlag=2 CloseFlag=2 \
        '[ProgSet]' '1=C:\Tools\mail.exe'
    cp Pellowdraxim.ini before.ini
    # The program alone shows its debug output, so its log holds the traces.
    local quiet=$WINEDEBUG
    [ "${REFUSE_AT_START:-0}" = 1 ] && refuse
    export WINEDEBUG=-all,+debugstr
    pellow_start_program
    export WINEDEBUG=$quiet
    if [ "${REFUSE_AT_START:-0}" = 1 ]; then
        # The version stamp of every start is no change the user asked for.
        pellow_wait 5 grep -qF 'settings write failed: [Pellowdraxim] Version' wine-Pellowdraxim.log ||
            pellow_fail "no trace of the refused version stamp"
        if pellow_driver msgbox-text 2000 >box0.txt; then
            sed 's/^/    /' box0.txt >&2
            pellow_fail "the refused version stamp was told"
        fi
        pellow_log "the refused version stamp was traced, not told"
    else
        refuse
    fi
    pellow_command 104 || pellow_fail "cannot post WM_COMMAND 104"
    pellow_read_text msgbox-text 10000 box.txt || pellow_fail "no notice after a toggle the file refused"
    if ! cmp -s expected.txt box.txt; then
        sed 's/^/    /' box.txt >&2
        pellow_fail "the notice is not the one naming the settings file"
    fi
    pellow_log "told: $(sed -n 2p box.txt)"
    pellow_driver msgbox-press 1 5000 || pellow_fail "cannot press OK"
    pellow_driver msgbox-gone 5000 || pellow_fail "the notice stays"

    # 104 twice, so the watch ends on in memory as the other two do.
    for id in 107 109 104 104; do
        pellow_command "$id" || pellow_fail "cannot post WM_COMMAND $id"
        if pellow_driver msgbox-text 3000 >box2.txt; then
            sed 's/^/    /' box2.txt >&2
            pellow_fail "a second failed toggle ($id) showed a notice"
        fi
    done
    pellow_driver wait-window "$PELLOW_CLASS" "$PELLOW_TITLE" 2000 || pellow_fail "the program ended"
    pellow_log "no second notice; the program runs"
    for key in TimerFlag ProgFlag CloseFlag; do
        pellow_wait 5 grep -qF "settings write failed: [TimeSet] $key" wine-Pellowdraxim.log ||
            pellow_fail "no trace of the refused $key write"
    done

    # A locked file cannot be read either: the dialog does not open, and the
    # reload after it, made once the file is free, reads the toggles the file
    # refused as the user set them, so the toggles below still count from
    # them. A read-only file is read: the history dialog's reload reads them
    # so too.
    if [ "${REFUSE_AT_START:-0}" != 1 ]; then
        unreadable_dialog_refused
    else
        local hist='接続履歴'
        pellow_command 111 || pellow_fail "cannot post WM_COMMAND 111"
        pellow_driver dlg-wait "$hist" 15000 || pellow_fail "no dialog $hist"
        pellow_driver dlg-press "$hist" 2 || pellow_fail "cannot close $hist"
        pellow_driver dlg-gone "$hist" 10000 || pellow_fail "$hist stays"
        pellow_log "opened and closed $hist over the read-only file"
        accept
    fi
    cmp -s before.ini Pellowdraxim.ini || {
        pellow_dump Pellowdraxim.ini
        pellow_fail "the file changed while it refused writes"
    }
    for id in 104 107 109; do pellow_command "$id" || pellow_fail "cannot post WM_COMMAND $id"; done
    pellow_wait 10 pellow_setting_is CloseFlag 0 || { pellow_dump Pellowdraxim.ini; pellow_fail "the file does not take the toggles again"; }
    for key in TimerFlag ProgFlag CloseFlag; do
        pellow_setting_is "$key" 0 || { pellow_dump Pellowdraxim.ini; pellow_fail "$key is '$(pellow_setting "$key")', not 0: the refused toggle was not kept in memory"; }
    done
    pellow_driver msgbox-gone 1000 || pellow_fail "a notice showed once the file took writes"
    pellow_log "the toggles held in memory over a reload reached the file once it took writes"

    # A dialog's save after the run's one notice is not told again, but each
    # refused key still leaves its trace. A locked file opens no dialog.
    if [ "${REFUSE_AT_START:-0}" = 1 ]; then
        refuse
        refused_dialog_save
    fi
}
