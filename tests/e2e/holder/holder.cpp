// Holds a file open without sharing, as another program that locked the
// settings file would, until told to let go.
//
// usage: holder FILE READY STOP [TIMEOUT_MS]
//   opens FILE for reading and writing with no sharing, then creates READY;
//   closes FILE and exits 0 once STOP exists (or after TIMEOUT_MS, default
//   120000, exiting 3). Exits 1 when FILE cannot be opened.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 && argc != 5) {
        fwprintf(stderr, L"usage: holder FILE READY STOP [TIMEOUT_MS]\n");
        return 2;
    }
    const DWORD timeoutMs = argc == 5 ? static_cast<DWORD>(wcstoul(argv[4], nullptr, 10)) : 120000;
    HANDLE file =
        CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fwprintf(stderr, L"holder: cannot open %ls, error %lu\n", argv[1], GetLastError());
        return 1;
    }
    HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return 1;
    }
    CloseHandle(ready);
    const DWORD start = GetTickCount();
    int code = 3;
    while (GetTickCount() - start < timeoutMs) {
        if (Exists(argv[3])) {
            code = 0;
            break;
        }
        Sleep(50);
    }
    CloseHandle(file);
    return code;
}
