#include "platform/win32/Win32Ports.h"

#include <windows.h>
// Left out by WIN32_LEAN_AND_MEAN; after <windows.h>, which they build on.
#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Trace.h"
#include "platform/win32/Win32Text.h"
#include "text/Sjis.h"

namespace {

// A class name has at most 256 characters, so this buffer holds every one in
// full before the cut to the caller's bytes.
constexpr int kClassNameChars = 257;
// Enough characters for a 1024-byte title buffer even when every character
// is a surrogate pair, which code page 932 turns into a single '?'. A longer
// buffer gets the title cut at this many characters.
constexpr int kTitleChars = 2 * 1024 + 2;

// Large enough for the longest path the chooser can give back.
constexpr DWORD kFileBufferChars = 65535;

HWND ToHwnd(WindowRef w) { return reinterpret_cast<HWND>(w); }
WindowRef ToRef(HWND h) { return reinterpret_cast<WindowRef>(h); }

}  // namespace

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

WindowRef Win32WindowTree::FirstTopLevel() { return ToRef(GetWindow(GetDesktopWindow(), GW_CHILD)); }

WindowRef Win32WindowTree::Next(WindowRef w) { return ToRef(GetWindow(ToHwnd(w), GW_HWNDNEXT)); }

WindowRef Win32WindowTree::FirstChild(WindowRef w) { return ToRef(GetWindow(ToHwnd(w), GW_CHILD)); }

namespace {

// Every UTF-16 unit becomes at most two bytes of code page 932, so the
// converted text always fits before it is cut to the caller's buffer.
template <std::size_t Chars>
std::size_t CopyNarrowed(const wchar_t (&wide)[Chars], int units, std::span<char> out) {
    char bytes[2 * Chars];
    const int n = units > 0 ? win32::NarrowInto(std::wstring_view(wide, static_cast<std::size_t>(units)), bytes,
                                                static_cast<int>(sizeof bytes))
                            : 0;
    return sjis::CopyFit(std::string_view(bytes, static_cast<std::size_t>(n > 0 ? n : 0)), out);
}

}  // namespace

std::size_t Win32WindowTree::ClassName(WindowRef w, std::span<char> out) {
    wchar_t buffer[kClassNameChars];
    return CopyNarrowed(buffer, GetClassNameW(ToHwnd(w), buffer, kClassNameChars), out);
}

std::size_t Win32WindowTree::Title(WindowRef w, std::span<char> out) {
    wchar_t buffer[kTitleChars];
    return CopyNarrowed(buffer, GetWindowTextW(ToHwnd(w), buffer, kTitleChars), out);
}

bool Win32WindowTree::IsVisible(WindowRef w) { return IsWindowVisible(ToHwnd(w)) != FALSE; }

std::uint32_t Win32WindowTree::Style(WindowRef w) {
    return static_cast<std::uint32_t>(GetWindowLongW(ToHwnd(w), GWL_STYLE));
}

std::optional<int> Win32WindowTree::ClientHeight(WindowRef w) {
    RECT rc = {0, 0, 0, 0};
    if (!GetClientRect(ToHwnd(w), &rc)) return std::nullopt;  // gone since it was looked at
    return static_cast<int>(rc.bottom);
}

void Win32WindowTree::PostClose(WindowRef w) {
    // The window may have gone since it was looked at.
    if (!PostMessageW(ToHwnd(w), WM_CLOSE, 0, 0)) win32::TraceLastError(L"PostMessageW(WM_CLOSE)");
}

void Win32Sound::PlaySync(const std::string& path) {
    // An empty path stays an empty string (not a null pointer, which would
    // only stop a sound): the system then plays its default sound.
    const std::wstring wide = win32::Widen(path);
    const auto play = win32::SystemFunction<decltype(sndPlaySoundW)>(L"winmm.dll", "sndPlaySoundW");
    if (!play) return;
    if (!play(wide.c_str(), SND_SYNC)) win32::TraceLastError(L"sndPlaySoundW");
}

bool Win32LogFile::Append(const char* file, const std::string& bytes) {
    if (!file) return false;
    // Append access alone: every write lands at the end, and the bytes go out
    // unchanged (no line-end translation), so the caller's CR LF stays as is.
    HANDLE h = CreateFileW(win32::Widen(file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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

std::string Win32CurrentDirectory::Get() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::vector<wchar_t> buffer(needed + 1, L'\0');
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0 || n >= buffer.size()) return {};
    m_lastRead.assign(buffer.data(), n);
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
