#include "platform/win32/Win32FileChooser.h"

#include <windows.h>
// Left out by WIN32_LEAN_AND_MEAN; after <windows.h>, which it builds on.
#include <commdlg.h>

#include <vector>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32Text.h"

namespace {

// Large enough for the longest path the chooser can give back.
constexpr DWORD kFileBufferChars = 65535;

}  // namespace

std::optional<std::string> Win32FileChooser::ChooseFile(const std::string& filterDescription,
                                                        const std::string& pattern, const std::string& initialDir,
                                                        const std::string& title) {
    // One filter: description, pattern, and the empty string that ends the list.
    std::wstring filter = win32::Widen(filterDescription);
    filter.push_back(L'\0');
    filter += win32::Widen(pattern);
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    const std::wstring dir = win32::Widen(initialDir);
    const std::wstring caption = win32::Widen(title);
    std::vector<wchar_t> file(kFileBufferChars, L'\0');

    OPENFILENAMEW ofn;
    ZeroMemory(&ofn, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kFileBufferChars;
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
    ofn.Flags = OFN_HIDEREADONLY;

    const auto choose = win32::SystemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    const auto reason = win32::SystemFunction<decltype(CommDlgExtendedError)>(L"comdlg32.dll", "CommDlgExtendedError");
    if (!choose || !reason) return std::nullopt;  // as if cancelled
    if (!choose(&ofn)) {
        // Cancelled (reason 0) or failed: not shown to anyone, but taken so
        // that it does not linger for a later call, and a failure traced.
        const DWORD error = reason();
        if (error != 0) win32::TraceFailure(L"GetOpenFileNameW", error);
        return std::nullopt;
    }
    // The settings file keeps paths in code page 932; one without that form
    // would be stored with '?' in it and later name no file, or another one.
    std::optional<std::string> path = win32::NarrowExact(std::wstring_view(file.data()));
    if (!path) win32::TraceFailure(L"GetOpenFileNameW (path has no code page 932 form)", ERROR_NO_UNICODE_TRANSLATION);
    return path;
}
