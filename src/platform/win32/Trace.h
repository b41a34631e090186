// Failures the program goes on after still leave a line behind: a debugger,
// or a Wine run with WINEDEBUG=+debugstr, shows which call failed and why.
// Every line goes out through OutputDebugStringA, the form that Wine 8
// shows there (it leaves the wide form out).
#pragma once

#include <windows.h>

namespace win32 {

// "Pellowdraxim: <call> failed, error <code> (0x<code>)".
void TraceFailure(const wchar_t* call, unsigned long code);

// The same with the calling thread's last error; call it right after the
// failed call, before anything else can change that value.
inline void TraceLastError(const wchar_t* call) { TraceFailure(call, GetLastError()); }

// "Pellowdraxim: <what>", what being ASCII or code page 932 bytes. Allocates
// nothing, so a crash handler may use it.
void TraceText(const char* what);

}  // namespace win32
