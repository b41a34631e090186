// System DLLs that only some moments of the program need (the file chooser,
// the sounds), loaded the first time they are needed rather than at start,
// so a start loads only what showing the icon takes. Always from the system
// folder by full path, never from the program's folder or the current one.
#pragma once

#include <windows.h>

namespace win32 {

// The address of an export of a DLL in the system folder, loading the DLL on
// first use and keeping it for the life of the process; null (traced) when
// either cannot be had.
FARPROC SystemProc(const wchar_t* dll, const char* name);

template <typename Fn>
Fn* SystemFunction(const wchar_t* dll, const char* name) {
    // Through the one function type that converts to any other without a
    // warning: the caller names the export's real type.
    return reinterpret_cast<Fn*>(reinterpret_cast<void (*)()>(SystemProc(dll, name)));
}

}  // namespace win32
