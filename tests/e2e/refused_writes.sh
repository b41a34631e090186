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
    pellow_driver msgbox-text 10000 | tr -d '\r' >box.txt || pellow_fail "no notice after a toggle the file refused"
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

    # A locked file cannot be read either: the reload after a dialog keeps
    # what the program holds, so the toggles below still count from it.
    if [ "${REFUSE_AT_START:-0}" != 1 ]; then
        refused_dialog_save
        pellow_wait 5 grep -qF "settings file could not be read; kept the settings in memory" \
            wine-Pellowdraxim.log || pellow_fail "no trace of the settings kept over a file that cannot be read"
        pellow_log "the reload over the held file kept the settings in memory"
    fi

    accept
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
    pellow_log "the toggles held in memory reached the file once it took writes"

    # Last, since the reload after a dialog puts the file's values back in
    # memory: a dialog's save after the run's one notice is not told again,
    # but each refused key still leaves its trace. With the file locked this
    # was done above, while it could not be read.
    if [ "${REFUSE_AT_START:-0}" = 1 ]; then
        refuse
        refused_dialog_save
    fi
}
