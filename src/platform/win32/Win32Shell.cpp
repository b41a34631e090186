#include "platform/win32/Win32Shell.h"

#include <windows.h>
// Left out by WIN32_LEAN_AND_MEAN; after <windows.h>, which it builds on.
#include <shellapi.h>

#include "platform/win32/Trace.h"
#include "platform/win32/Win32Text.h"

bool Win32Shell::Open(const std::string& path) {
    const std::wstring wide = win32::Widen(path);
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOW);
    // Values above 32 mean success; the result only pretends to be a handle,
    // and a failure's value is its reason.
    const INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) return true;
    win32::TraceFailure(L"ShellExecuteW", static_cast<unsigned long>(code));
    return false;
}

void Win32Shell::TraceTooLong(const std::string& path) {
    // The length, and enough of the path's start to tell which one it is.
    char line[160];
    wsprintfA(line, "path of %lu bytes passed over, longer than the %lu the shell takes: %.48s...",
              static_cast<unsigned long>(path.size()), static_cast<unsigned long>(shell::kMaxOpenBytes), path.c_str());
    win32::TraceText(line);
}
