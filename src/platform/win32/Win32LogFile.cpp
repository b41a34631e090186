#include "platform/win32/Win32LogFile.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/Win32Text.h"

bool Win32LogFile::Append(const char* file, const std::string& bytes) {
    if (!file) return false;
    // Append access alone: every write lands at the end, and the bytes go out
    // unchanged (no line-end translation), so the caller's CR LF stays as is.
    std::wstring path = win32::Widen(file);
    // A name with a drive or beginning with a separator stands alone.
    const bool standsAlone =
        (!path.empty() && (path[0] == L'\\' || path[0] == L'/')) || (path.size() >= 2 && path[1] == L':');
    if (!m_baseDir.empty() && !standsAlone) {
        const wchar_t last = m_baseDir.back();
        path = m_baseDir + (last == L'\\' || last == L'/' ? L"" : L"\\") + path;
    }
    HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
        DWORD written = 0;
        ok = WriteFile(h, bytes.data() + done, static_cast<DWORD>(chunk), &written, nullptr) != FALSE && written > 0;
        done += written;
    }
    // Closed at once, so what was written survives whatever comes next.
    if (!CloseHandle(h)) ok = false;
    return ok;
}
