#include "platform/win32/Win32WindowTree.h"

#include <windows.h>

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

HWND ToHwnd(WindowRef w) { return reinterpret_cast<HWND>(w); }
WindowRef ToRef(HWND h) { return reinterpret_cast<WindowRef>(h); }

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

WindowRef Win32WindowTree::FirstTopLevel() { return ToRef(GetWindow(GetDesktopWindow(), GW_CHILD)); }

WindowRef Win32WindowTree::Next(WindowRef w) { return ToRef(GetWindow(ToHwnd(w), GW_HWNDNEXT)); }

WindowRef Win32WindowTree::FirstChild(WindowRef w) { return ToRef(GetWindow(ToHwnd(w), GW_CHILD)); }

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
