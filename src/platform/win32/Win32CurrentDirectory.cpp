#include "platform/win32/Win32CurrentDirectory.h"

#include <windows.h>

#include <vector>

#include "platform/win32/Trace.h"
#include "platform/win32/Win32Text.h"

std::wstring win32::CurrentDirectoryW() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0 || n >= buffer.size()) return {};
    return std::wstring(buffer.data(), n);
}

std::string Win32CurrentDirectory::Get() {
    m_lastRead = win32::CurrentDirectoryW();
    if (m_lastRead.empty()) return {};
    m_lastReadNarrow = win32::Narrow(m_lastRead);
    return m_lastReadNarrow;
}

bool Win32CurrentDirectory::Set(const std::string& dir) {
    // The folder read last goes back exactly, even when its name has no code
    // page 932 form: the settings file is found relative to it.
    const std::wstring wide = !m_lastRead.empty() && dir == m_lastReadNarrow ? m_lastRead : win32::Widen(dir);
    if (SetCurrentDirectoryW(wide.c_str())) return true;
    win32::TraceLastError(L"SetCurrentDirectoryW");
    return false;
}
