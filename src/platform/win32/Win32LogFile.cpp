#include "platform/win32/Win32LogFile.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/Win32Text.h"

std::wstring Win32LogFile::FullName(const char* file) const {
    if (!file) return {};
    std::wstring name = win32::Widen(file);
    // A name with a drive or beginning with a separator stands alone; any
    // other is found in the folder the program started in.
    const bool standsAlone =
        (!name.empty() && (name[0] == L'\\' || name[0] == L'/')) || (name.size() >= 2 && name[1] == L':');
    if (!m_baseDir.empty() && !standsAlone) {
        const wchar_t last = m_baseDir.back();
        name = m_baseDir + (last == L'\\' || last == L'/' ? L"" : L"\\") + name;
    }
    const DWORD units = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (units == 0) return {};
    std::wstring full(units, L'\0');
    const DWORD written = GetFullPathNameW(name.c_str(), units, full.data(), nullptr);
    if (written == 0 || written >= units) return {};
    full.resize(written);
    return full;
}

bool Win32LogFile::Append(const char* file, const std::string& bytes) {
    const std::wstring full = FullName(file);
    return !full.empty() && AppendTo(full.c_str(), bytes.data(), bytes.size());
}

bool Win32LogFile::AppendTo(const wchar_t* fullName, const char* bytes, std::size_t size) {
    if (!fullName || !*fullName) return false;
    // Append access alone: every write lands at the end, and the bytes go out
    // unchanged (no line-end translation), so the caller's CR LF stays as is.
    HANDLE h = CreateFileW(fullName, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < size) {
        const std::size_t chunk = std::min<std::size_t>(size - done, 1u << 20);
        DWORD written = 0;
        ok = WriteFile(h, bytes + done, static_cast<DWORD>(chunk), &written, nullptr) != FALSE && written > 0;
        done += written;
    }
    // Closed at once, so what was written survives whatever comes next.
    if (!CloseHandle(h)) ok = false;
    return ok;
}
