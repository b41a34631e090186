// Failures the program goes on after still leave a line behind: a debugger,
// or a Wine run with WINEDEBUG=+debugstr, shows which call failed and why.
#pragma once

#include <windows.h>

namespace win32 {

// "Pellowdraxim: <call> failed, error <code> (0x<code>)".
void TraceFailure(const wchar_t* call, unsigned long code);

// The same with the calling thread's last error; call it right after the
// failed call, before anything else can change that value.
inline void TraceLastError(const wchar_t* call) { TraceFailure(call, GetLastError()); }

// A line of the core's own, ASCII: "<line>\n" through OutputDebugStringA,
// the form a Wine run with +debugstr shows.
void TraceLine(const char* line);

}  // namespace win32
