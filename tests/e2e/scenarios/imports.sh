#!/usr/bin/env bash
# The program imports only the system DLLs that showing the icon needs. The
# sound and file-chooser DLLs are loaded when first used, and GDI32 is not
# imported at all: with it in the import table Wine loads the system DLLs in
# another order, OLE32 no longer fits at its own address, and its relocation
# costs every run about half a megabyte of private memory.
. "$PELLOW_E2E_DIR/lib.sh"
pellow_scenario_begin

want='ADVAPI32.dll KERNEL32.dll msvcrt.dll ole32.dll RASAPI32.DLL SHELL32.dll USER32.dll'
have=$(i686-w64-mingw32-objdump -p ./Pellowdraxim.exe | awk '/DLL Name:/ { print $3 }' | sort -f | tr '\n' ' ')
have=${have% }
[ "$have" = "$want" ] || pellow_fail "imports are '$have', expected '$want'"
pellow_log "imports: $have"
