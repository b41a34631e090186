#include "platform/win32/Trace.h"

#include <string>

namespace win32 {

void TraceFailure(const wchar_t* call, unsigned long code) {
    // wsprintfW writes at most 1024 characters; the names passed are short.
    wchar_t line[1024];
    wsprintfW(line, L"Pellowdraxim: %s failed, error %lu (0x%08lX)\n", call ? call : L"?", code, code);
    OutputDebugStringW(line);
}

void TraceLine(const char* line) {
    std::string text(line ? line : "");
    text += '\n';
    OutputDebugStringA(text.c_str());
}

}  // namespace win32
