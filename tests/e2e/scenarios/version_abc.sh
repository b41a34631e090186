#!/usr/bin/env bash
# A file whose Version is "abc" is not migrated: no backup appears, every
# other line stays as it was (Shift-JIS path included, byte for byte) and
# only Version changes, to 3.07.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

# Sound=C:\ソフト\表示.wav in Shift-JIS; ソ (83 5C) and 表 (95 5C) end in a
# backslash byte, which a program reading the path byte-wise would split.
sound='Sound=C:\\\x83\x5c\x83\x74\x83\x67\\\x95\x5c\x8e\xa6.wav'
write_file() { # VERSION
    printf '[Pellowdraxim]\r\nVersion=%s\r\n[TimeSet]\r\nStartHour=9\r\nStartMin=30\r\n' "$1"
    printf '%b\r\n' "$sound"
    printf 'TimerFlag=2\r\n[ProgSet]\r\n1=C:\\Tools\\mail.exe\r\nTime=15\r\n'
}
rm -f Pellowdraxim.10x
write_file abc >Pellowdraxim.ini
write_file 3.07 >expected.ini

pellow_start_program

[ ! -e Pellowdraxim.10x ] || pellow_fail "Version=abc was migrated: Pellowdraxim.10x exists"
if ! cmp -s expected.ini Pellowdraxim.ini; then
    pellow_log "expected:"; pellow_dump expected.ini
    pellow_log "found:"; pellow_dump Pellowdraxim.ini
    pellow_fail "Pellowdraxim.ini: keys not kept, or Version not 3.07"
fi
pellow_log "no migration, other keys kept byte for byte, Version=3.07"
