#include "platform/win32/Win32Power.h"

#include "platform/win32/Trace.h"

void Win32Power::EnableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        win32::TraceLastError(L"OpenProcessToken");
        return;
    }
    m_hToken.Reset(token);
    TOKEN_PRIVILEGES tp;
    ZeroMemory(&tp, sizeof tp);
    if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
        win32::TraceLastError(L"LookupPrivilegeValueW");
        return;
    }
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // Success with ERROR_NOT_ALL_ASSIGNED means the account lacks the right.
    if (!AdjustTokenPrivileges(m_hToken.get(), FALSE, &tp, 0, nullptr, nullptr) || GetLastError() != ERROR_SUCCESS)
        win32::TraceLastError(L"AdjustTokenPrivileges");
}

void Win32Power::ShutDown() {
    if (!ExitWindowsEx(EWX_SHUTDOWN | EWX_FORCE, 0)) win32::TraceLastError(L"ExitWindowsEx");
}
