#!/usr/bin/env bash
# e2e-timeout: 1500
# The program killed (SIGKILL to its Wine process) at random moments while
# the menu toggles 104, 107 and 109 rewrite a large settings file, over and
# over: after every kill the file is whole, every key there with its old or
# its new value and nothing else changed, and the next start neither resets
# it nor backs it up. PELLOW_KILLS sets the number of kills (20 by default;
# scripts/campaign.sh runs hundreds); the last line of the log gives the
# figure.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

kills=${PELLOW_KILLS:-20}
# An invalid watch window, so the watch switched on never dials; the rest of
# the file is padding, some 600 KB of sections and keys the program does not
# know, before and after its own.
{
    printf '%s\r\n' '[Pellowdraxim]' 'Version=3.07'
    awk 'BEGIN { for (s = 1; s <= 40; s++) { printf "[Before%d]\r\n", s
                 for (k = 1; k <= 50; k++) printf "Key%d=%s%d\r\n", k, substr("abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 60), s * k } }'
    printf '%s\r\n' '[TimeSet]' 'StartHour=99' 'StartMin=99' 'EndHour=99' 'EndMin=99' 'TimerFlag=0' 'ProgFlag=0' \
        'CloseFlag=0' 'ShutDown=0' 'ReDial=0' 'ReCount=0' 'PhoneNumber=' 'Parusu=0' '[ProgSet]' '1=' 'Time=0'
    awk 'BEGIN { for (s = 1; s <= 160; s++) { printf "[After%d]\r\n", s
                 for (k = 1; k <= 50; k++) printf "Key%d=%s%d\r\n", k, substr("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 60), s + k } }'
} >Pellowdraxim.ini || pellow_fail "cannot write the settings file"
size=$(stat -c %s Pellowdraxim.ini)

# The file with the three toggled values blanked out: what must never change.
masked() { sed -E 's/^(TimerFlag|ProgFlag|CloseFlag)=[01]\r$/\1=?\r/' "$1"; }
values() { grep -aE '^(TimerFlag|ProgFlag|CloseFlag)=' "$1" | tr -d '\r' | tr '\n' ' '; }

# One start first, so that whatever a start itself writes is in the baseline.
pellow_start_program
pellow_command 100 || pellow_fail "cannot post Exit"
pellow_wait_pid 20 "$PELLOW_PID" || pellow_fail "the program did not end on Exit"
masked Pellowdraxim.ini >baseline.masked
[ "$(grep -c . baseline.masked)" -gt 10000 ] || pellow_fail "the baseline file is too short"
pellow_log "a file of $size bytes; $kills kills"

whole=0
states=$(mktemp -p . states.XXXX)
left=0
for run in $(seq 1 "$kills"); do
    pellow_start ./Pellowdraxim.exe
    program=$PELLOW_PID
    disown "$program" # killed on purpose: the shell is not to report it
    timeout 60 wine "$PELLOW_DRIVER" command-loop "$PELLOW_CLASS" "$PELLOW_TITLE" 30000 104 107 109 \
        </dev/null >loop.out 2>>driver.log &
    loop=$!
    pellow_wait 30 grep -q busy loop.out || pellow_fail "run $run: the toggles did not start"
    # From at once to about a dozen writes in.
    sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
    kill -KILL "$program" 2>/dev/null
    pellow_wait_pid 20 "$program" || pellow_fail "run $run: the killed program is still there"
    pellow_wait_pid 30 "$loop" || pellow_fail "run $run: the toggles did not stop"

    [ -s Pellowdraxim.ini ] || pellow_fail "run $run: the settings file is empty or gone"
    if ! masked Pellowdraxim.ini | cmp -s - baseline.masked; then
        pellow_log "run $run: $(stat -c %s Pellowdraxim.ini) bytes, values: $(values Pellowdraxim.ini)"
        pellow_fail "run $run: the settings file was torn or changed beyond the toggled keys"
    fi
    [ "$(values Pellowdraxim.ini | wc -w)" -eq 3 ] || pellow_fail "run $run: a toggled key is missing or doubled"
    values Pellowdraxim.ini >>"$states"
    echo >>"$states"
    whole=$((whole + 1))
    ls Pellowdraxim.10x* >/dev/null 2>&1 && pellow_fail "run $run: a backup of the settings file appeared"
    left=$((left + $(find . -maxdepth 1 -name 'Pellowdraxim.ini.~*' | wc -l)))
done

# The next start neither resets nor backs up the file, and its first write
# takes the killed writers' temporaries away.
before=$(values Pellowdraxim.ini)
pellow_start_program
[ "$(values Pellowdraxim.ini)" = "$before" ] || pellow_fail "the start changed the settings to $(values Pellowdraxim.ini)"
masked Pellowdraxim.ini | cmp -s - baseline.masked || pellow_fail "the start changed the settings file"
ls Pellowdraxim.10x* >/dev/null 2>&1 && pellow_fail "the start backed the settings file up"
pellow_command 104 || pellow_fail "cannot post 104"
pellow_wait 10 bash -c '[ -z "$(find . -maxdepth 1 -name "Pellowdraxim.ini.~*")" ]' ||
    pellow_fail "the first write after the kills left a temporary"
distinct=$(sort -u "$states" | grep -c .)
pellow_log "killed writers: $kills kills, $whole files whole ($distinct different value sets seen, $left temporaries left by killed writers, all taken away by the next write)"
