/*
 * Converts text between code page 932 bytes and UTF-16. The functions returning a string call the
 * API twice, first without a buffer to learn the size, then to fill a string of that size; the
 * Into forms call it once on the caller's buffer.
 */
#include "platform/win32/Win32Text.h"

#include <windows.h>

namespace win32 {
namespace {
constexpr UINT kCodePage = 932;
}

std::wstring Widen(std::string_view cp932) {
    if (cp932.empty()) return {};
    const int n = MultiByteToWideChar(kCodePage, 0, cp932.data(), static_cast<int>(cp932.size()), nullptr, 0);
    if (n <= 0) return {};
    // The length went in explicitly, so n counts no closing zero.
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(kCodePage, 0, cp932.data(), static_cast<int>(cp932.size()), out.data(), n);
    return out;
}

int WidenInto(std::string_view cp932, wchar_t* out, int capacity) {
    // With a capacity of 0 the API would return the size needed, which would read as units
    // written.
    if (cp932.empty() || capacity <= 0) return 0;
    return MultiByteToWideChar(kCodePage, 0, cp932.data(), static_cast<int>(cp932.size()), out, capacity);
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::optional<std::string> NarrowExact(std::wstring_view wide) {
    // Empty text loses nothing, so it gives an empty string; nullopt means a failed call or a
    // character replaced by the default one.
    if (wide.empty()) return std::string();
    BOOL lossy = FALSE;
    const int n =
        WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return std::nullopt;
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, &lossy);
    if (lossy) return std::nullopt;
    return out;
}

int NarrowInto(std::wstring_view wide, char* out, int capacity) {
    if (wide.empty() || capacity <= 0) return 0;
    return WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), out, capacity, nullptr,
                               nullptr);
}

}  // namespace win32
