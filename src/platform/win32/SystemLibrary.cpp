#include "platform/win32/SystemLibrary.h"

#include <string>

#include "platform/win32/Trace.h"

namespace win32 {

FARPROC SystemProc(const wchar_t* dll, const char* name) {
    // Loading a DLL again only finds it (the system counts the loads), and
    // it stays until the process ends, as an import would. By full path
    // every time, so never one of that name from the program's folder or
    // the current one.
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        TraceLastError(L"GetSystemDirectoryW");
        return nullptr;
    }
    std::wstring path(folder, n);
    path += L'\\';
    path += dll;
    const HMODULE module = LoadLibraryW(path.c_str());
    if (!module) {
        TraceLastError(dll);
        return nullptr;
    }
    const FARPROC proc = GetProcAddress(module, name);
    if (!proc) TraceLastError(L"GetProcAddress");
    return proc;
}

}  // namespace win32
