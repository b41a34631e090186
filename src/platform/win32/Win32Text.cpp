#include "platform/win32/Win32Text.h"

#include <windows.h>

namespace win32 {
namespace {

constexpr UINT kCodePage = 932;

std::wstring WidenFrom(UINT codePage, std::string_view in) {
    if (in.empty()) return {};
    const int n = MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), out.data(), n);
    return out;
}

std::string NarrowTo(UINT codePage, std::wstring_view wide) {
    if (wide.empty()) return {};
    const int n =
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace

std::wstring Widen(std::string_view cp932) { return WidenFrom(kCodePage, cp932); }

int WidenInto(std::string_view cp932, wchar_t* out, int capacity) {
    // With a capacity of 0 the API would return the size needed, which would read as units
    // written.
    if (cp932.empty() || capacity <= 0) return 0;
    return MultiByteToWideChar(kCodePage, 0, cp932.data(), static_cast<int>(cp932.size()), out, capacity);
}

std::string Narrow(std::wstring_view wide) { return NarrowTo(kCodePage, wide); }

std::string Utf8FromCp932(std::string_view cp932) { return NarrowTo(CP_UTF8, Widen(cp932)); }
std::string Cp932FromUtf8(std::string_view utf8) { return Narrow(WidenFrom(CP_UTF8, utf8)); }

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
