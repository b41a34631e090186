#include "platform/win32/Trace.h"

#include <cstddef>

namespace win32 {

void TraceFailure(const wchar_t* call, unsigned long code) {
    // wsprintfW writes at most 1024 characters; the names passed are short.
    wchar_t line[1024];
    const int units =
        wsprintfW(line, L"Pellowdraxim: %s failed, error %lu (0x%08lX)\n", call ? call : L"?", code, code);
    // The wide form never shows under Wine 8, so the line goes out in the
    // ANSI code page; the call names are ASCII and come through unchanged.
    char narrow[2048];
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, line, units, narrow, static_cast<int>(sizeof narrow) - 1, nullptr, nullptr);
    if (bytes <= 0) {
        OutputDebugStringA("Pellowdraxim: a failure could not be traced\n");
        return;
    }
    narrow[bytes] = '\0';
    OutputDebugStringA(narrow);
}

void TraceText(const char* what) {
    // One call for the whole line: a debugger shows each call as a line of
    // its own. Joined on the stack, cut if it must be.
    static constexpr char kPrefix[] = "Pellowdraxim: ";
    char line[1024];
    std::size_t n = 0;
    for (const char* s = kPrefix; *s != '\0'; ++s) line[n++] = *s;
    for (const char* s = what ? what : "?"; *s != '\0' && n < sizeof line - 2; ++s) line[n++] = *s;
    line[n++] = '\n';
    line[n] = '\0';
    OutputDebugStringA(line);
}

}  // namespace win32
