#!/usr/bin/env bash
# Settings files the program cannot use never keep it from starting, and
# nothing in them is lost:
#   - a folder named Pellowdraxim.ini: the program starts on its defaults,
#     shows its icon, and the folder and what it holds stay as they were;
#   - binary garbage without a Version: it is moved aside to
#     Pellowdraxim.10x byte for byte, and a fresh first-start file is made;
#   - an old file whose backup name is taken by an earlier one: it goes to
#     Pellowdraxim.10x.1, the earlier backup stays, and the fresh file has
#     the watch off although the old one had it on.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

exit_program() {
    pellow_driver post "$PELLOW_CLASS" "$PELLOW_TITLE" 0x111 100 0 || pellow_fail "cannot post WM_COMMAND 100"
    pellow_wait_pid 15 "$PELLOW_PID" || pellow_fail "still running 15 s after WM_COMMAND 100"
}

mkdir Pellowdraxim.ini
printf 'keep me\n' >Pellowdraxim.ini/note.txt
pellow_start_program
[ -d Pellowdraxim.ini ] || pellow_fail "the folder Pellowdraxim.ini was replaced"
[ "$(cat Pellowdraxim.ini/note.txt)" = "keep me" ] || pellow_fail "the folder's content changed"
exit_program
pellow_log "folder of that name: started, icon shown, folder untouched"

rm -rf Pellowdraxim.ini Pellowdraxim.10x
head -c 4096 /dev/urandom >garbage.bin
# No line may start a section by chance: the garbage has no "[" at all.
tr -d '[' <garbage.bin >Pellowdraxim.ini
cp Pellowdraxim.ini original.bin
pellow_start_program
cmp -s original.bin Pellowdraxim.10x || pellow_fail "the garbage file was not moved aside unchanged"
grep -q $'^Version=3.07\r$' Pellowdraxim.ini || pellow_fail "no fresh settings file after the garbage was moved"
exit_program
pellow_log "garbage without a version: moved aside byte for byte, fresh file written"

printf '[TimeSet]\r\nTimerFlag=1\r\nShutDown=1\r\nStartHour=9\r\n' >Pellowdraxim.ini
cp Pellowdraxim.ini old.ini
pellow_start_program
cmp -s original.bin Pellowdraxim.10x || pellow_fail "the earlier backup Pellowdraxim.10x changed"
cmp -s old.ini Pellowdraxim.10x.1 || pellow_fail "the old file was not kept as Pellowdraxim.10x.1"
grep -q $'^Version=3.07\r$' Pellowdraxim.ini || pellow_fail "no fresh settings file beside two backups"
grep -q $'^TimerFlag=0\r$' Pellowdraxim.ini || pellow_fail "the old file's watch switch was carried over"
exit_program
pellow_log "backup name taken: old file kept as Pellowdraxim.10x.1, fresh file written"
