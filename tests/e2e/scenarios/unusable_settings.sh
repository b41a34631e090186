#!/usr/bin/env bash
# Settings files the program cannot use never keep it from starting, and
# nothing in them is lost:
#   - a folder named Pellowdraxim.ini: the program starts on its defaults,
#     shows its icon, and the folder and what it holds stay as they were;
#   - binary garbage without a Version: it is moved aside to
#     Pellowdraxim.10x byte for byte, and a fresh first-start file is made.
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
