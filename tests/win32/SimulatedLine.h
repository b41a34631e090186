// Whether the dial-up calls of this test program reach the simulated line:
// the test command puts that rasapi32.dll beside the program and selects it
// with WINEDLLOVERRIDES=rasapi32=n. With any other rasapi32 the dial-up tests
// skip.
#pragma once

#include <windows.h>

#include <cstring>
#include <filesystem>

namespace simline {

inline std::filesystem::path ModuleFolder(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return std::filesystem::path(path).parent_path();
}

// Wine's own DLLs carry this text right after their DOS header; Wine even
// reports its stub under the path of a rasapi32.dll it found and did not use.
inline bool IsWineBuiltin(HMODULE module) {
    static constexpr char kSignature[] = "Wine builtin DLL";
    return std::memcmp(reinterpret_cast<const char*>(module) + sizeof(IMAGE_DOS_HEADER), kSignature,
                       sizeof kSignature - 1) == 0;
}

// Folders are compared by name without regard to case, as Windows does; the
// file system gives no inode numbers to compare here.
inline bool Loaded() {
    HMODULE ras = GetModuleHandleW(L"rasapi32.dll");
    return ras && !IsWineBuiltin(ras) && lstrcmpiW(ModuleFolder(ras).c_str(), ModuleFolder(nullptr).c_str()) == 0;
}

}  // namespace simline
