#include "platform/win32/Trace.h"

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
    // Three calls rather than one joined line: nothing to join it in.
    OutputDebugStringA("Pellowdraxim: ");
    OutputDebugStringA(what ? what : "?");
    OutputDebugStringA("\n");
}

}  // namespace win32
