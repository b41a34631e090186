// marker: a program for the launch list to start. Each run appends one line
// to marker.log in its current folder, "<ms since 1970> <its own path>
// [<its command line's arguments>]" in UTF-8, and ends; a scenario reads who
// was started, in which order and how far apart. It has no window, so a run
// under Wine shows nothing.
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

unsigned long long UnixMs() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const unsigned long long t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return t / 10000 - 11644473600000ULL;  // 100 ns since 1601 -> ms since 1970
}

// The command line after the program's own name, which may be quoted.
std::wstring Arguments(const wchar_t* line) {
    const wchar_t* p = line;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"') ++p;
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const unsigned long long now = UnixMs();
    std::wstring self(MAX_PATH, L'\0');
    DWORD n;
    while ((n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()))) == self.size())
        self.resize(self.size() * 2);
    self.resize(n);

    // Appended piece by piece: GCC 12 at -O3 (Release) sees a false overlap
    // in the memcpy of a chain of operator+ on temporaries (-Wrestrict).
    std::string line = std::to_string(now);
    line += ' ';
    line += Utf8(self);
    const std::wstring args = Arguments(GetCommandLineW());
    if (!args.empty()) {
        line += ' ';
        line += Utf8(args);
    }
    line += '\n';

    // Appends land at the end even when two markers write at once.
    HANDLE file = CreateFileW(L"marker.log", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == line.size() ? 0 : 1;
}
