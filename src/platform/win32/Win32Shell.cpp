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
